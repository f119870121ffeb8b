// The game record: en-passant square, repetitions, the fifty-move count,
// undo, the game-end lines and a game longer than the record.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "control/control_state.h"
#include "control/game_control.h"
#include "position/gamerecord.h"
#include "position/makemove.h"
#include "position/notation.h"
#include "position/position.h"
#include "search/perft.h"
#include "support/position_fixture.h"
#include "support/test_position_setup.h"

namespace {

class GameRecord : public PositionTest {
protected:
    // Plays one user move (it must be accepted) and returns what was printed.
    static std::string Play(const char* word) {
        // Capture ends before the result is checked, so a failure message still reaches the
        // console instead of landing in the returned text.
        testing::internal::CaptureStdout();
        const int played = TryUserMove(word);
        const std::string output = testing::internal::GetCapturedStdout();
        // EXPECT and not ASSERT, because gtest's fatal assertions work only in functions that
        // return void. After a refused move the line therefore plays on.
        EXPECT_EQ(played, 1) << word;
        return output;
    }

    // Plays the moves of a space-separated line; returns the last move's output.
    static std::string PlayLine(const std::string& line) {
        std::istringstream in(line);
        // output is overwritten by each move, so text printed by earlier moves of the line is
        // dropped; an empty line plays nothing and gives an empty string.
        std::string word, output;
        while (in >> word) output = Play(word.c_str());
        return output;
    }

    static std::string Undo() {
        testing::internal::CaptureStdout();
        UndoLastMove();
        return testing::internal::GetCapturedStdout();
    }
};

const char* const ThreefoldLine = "1/2-1/2 {Draw by threefold repetition}\n";
const char* const FiftyMovesLine = "1/2-1/2 {Draw by 50 moves rule}\n";
const char* const MaterialLine = "1/2-1/2 {Draw by insufficient material}\n";

TEST_F(GameRecord, EnPassantSquareLastsOneMove) {
    Setup(InitialPositionFen);
    Play("e2e4");
    EXPECT_EQ(pos.epSquare, E3);
    // The number pins the board layout as well as the name: rows are ten cells apart with a8 at
    // 21, so e3 lies five rows down and four files across, 21 + 50 + 4 = 75.
    EXPECT_EQ(pos.epSquare, 75);
    Play("e7e6");
    EXPECT_EQ(pos.epSquare, 0);
    Play("d2d3");
    EXPECT_EQ(pos.epSquare, 0);
    Play("d7d5");
    EXPECT_EQ(pos.epSquare, D6);
    EXPECT_EQ(pos.lastMove, MakeMoveWord(D7, D5, Empty, MoveDoublePush));
    EXPECT_EQ(pos.previousMove, MakeMoveWord(D2, D3, Empty, 0));
    EXPECT_EQ(gamePly, 4);
    EXPECT_EQ(gameMoves[0], MakeMoveWord(E2, E4, Empty, MoveDoublePush));
}

TEST_F(GameRecord, ThreefoldRepetitionOfKnightMoves) {
    Setup(InitialPositionFen);
    const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
    engineSide = 1;
    // The initial position itself was never stored, so returning to it twice
    // is not yet a threefold repetition.
    for (const char* move : moves) EXPECT_EQ(Play(move), "") << move;
    EXPECT_EQ(engineSide, 1);
    // The placement after Nf3 arises at plies 1, 5 and 9, so this ninth move makes the third
    // stored copy, while the initial placement was stored just twice, at plies 4 and 8.
    EXPECT_EQ(Play("g1f3"), ThreefoldLine);
    EXPECT_EQ(engineSide, ForceMode);
}

TEST_F(GameRecord, RepetitionSeenAfterARootMove) {
    Setup(InitialPositionFen);
    EXPECT_EQ(RepeatsGamePosition(), 0);  // nothing stored
    Play("e2e4");
    // A pawn move starts a new run, and its own position is the first entry, hence 1 and not 0.
    // The five knight moves below bring it to 6.
    EXPECT_EQ(reversibleCount, 1);
    EXPECT_EQ(RepeatsGamePosition(), 0);
    PlayLine("g8f6 g1f3 f6g8 f3g1 g8f6");
    ASSERT_EQ(reversibleCount, 6);
    // White's Nf3 now brings back the placement after the first Nf3.
    EXPECT_EQ(RepeatsGamePosition(), 0);
    // The move is made with MakeWhite and not played as a game move, the way a root move is tried.
    // The placement then matches the third position of the run, with both knights out.
    const Move knightOut = MakeMoveWord(G1, F3, Empty, 0);
    ASSERT_EQ(MakeWhite(pos.sideInCheck, knightOut), 1);
    EXPECT_EQ(RepeatsGamePosition(), 1);
    UnmakeWhite(knightOut);
    const Move otherKnight = MakeMoveWord(B1, C3, Empty, 0);
    ASSERT_EQ(MakeWhite(pos.sideInCheck, otherKnight), 1);
    EXPECT_EQ(RepeatsGamePosition(), 0);
    UnmakeWhite(otherKnight);
}

TEST_F(GameRecord, FiftyMovesAfterTheLastCapture) {
    Setup("4k3/8/8/8/8/8/r7/R3K3 w - -");
    // The rook capture is irreversible, so the run restarts with this position as its first entry.
    Play("a1a2");
    EXPECT_EQ(reversibleCount, 1);
    const char* cycle[] = {"e8d8", "a2b2", "d8e8", "b2a2"};
    std::string output;
    for (int ply = 1; ply <= 100; ++ply) {
        output = Play(cycle[(ply - 1) % 4]);
        // The loop searches for the fifty-move line instead of asking for silence, because the
        // four-ply cycle gives a threefold repetition from ply 8 on.
        if (ply < 100) {
            EXPECT_EQ(output.find(FiftyMovesLine), std::string::npos) << ply;
        }
    }
    // The position after the capture counts as 1 and the 100 plies add to it. So the rule fires at
    // 101 entries, which is 50 moves by each side.
    EXPECT_EQ(reversibleCount, 101);
    // The same position has now come up 26 times, at plies 0, 4 and so on to 100, yet the
    // fifty-move line must stand alone with no threefold line beside it.
    EXPECT_EQ(output, FiftyMovesLine);
    EXPECT_EQ(engineSide, ForceMode);
}

TEST_F(GameRecord, ReversibleRunLongerThanTheStore) {
    // Force mode lets a user play on past the fifty-move line; the store keeps
    // the latest positions and repetitions are still seen.
    Setup("4k3/8/8/8/8/8/8/R3K3 w - -");
    const char* cycle[] = {"a1b1", "e8d8", "b1a1", "d8e8"};
    // locks[n] holds the hash lock after n plies, with the starting position at index 0, so undo
    // can be checked against the exact position it should reach.
    std::vector<HashLock> locks{pos.hashLock};
    for (int ply = 0; ply < 2 * MaxSnapshots + 48; ++ply) {
        const std::string output = Play(cycle[ply % 4]);
        locks.push_back(pos.hashLock);
        ASSERT_LE(reversibleCount, MaxSnapshots);
        if (reversibleCount > 100) {
            EXPECT_EQ(output, FiftyMovesLine) << ply;
        }
    }
    EXPECT_EQ(reversibleCount, MaxSnapshots);
    // White to move; Ra1-b1 returns to a stored placement.
    ASSERT_EQ(pos.sideToMove, 0);
    // The loop length is even for any MaxSnapshots, so White is to move, but the rook is back on
    // a1 only if that length divides by four. The assertion guards this before a1b1 is built by
    // hand.
    ASSERT_EQ(pos.board[A1].piece, WhiteRook);
    const Move rookMove = MakeMoveWord(A1, B1, Empty, 0);
    ASSERT_EQ(MakeWhite(pos.sideInCheck, rookMove), 1);
    EXPECT_EQ(RepeatsGamePosition(), 1);
    UnmakeWhite(rookMove);
    // Undo walks back through the run.
    for (int back = 1; back <= 10; ++back) {
        EXPECT_EQ(Undo(), "");
        EXPECT_EQ(pos.hashLock, locks[locks.size() - 1 - back]);
    }
    // Undo lowers the count by one per ply even from a full store; positions pushed out earlier do
    // not come back.
    EXPECT_EQ(reversibleCount, MaxSnapshots - 10);
}

TEST_F(GameRecord, GameLongerThanTheRecordKeepsTheLatestPlies) {
    Setup(InitialPositionFen);
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8"};
    // A hundred plies past the limit make the record drop its oldest moves, so the move with ply
    // index 100 becomes gameMoves[0]. Since 100 % 8 is 4, that entry must read b1c3.
    const int plies = MaxGamePlies + 100;
    std::vector<HashLock> locks{pos.hashLock};
    for (int ply = 0; ply < plies; ++ply) {
        Play(cycle[ply % 8]);
        locks.push_back(pos.hashLock);
        ASSERT_LE(gamePly, MaxGamePlies);
    }
    EXPECT_EQ(gamePly, MaxGamePlies);
    char text[MoveTextSize];
    MoveToText(text, gameMoves[MaxGamePlies - 1]);
    EXPECT_STREQ(text, cycle[(plies - 1) % 8]);
    MoveToText(text, gameMoves[0]);
    EXPECT_STREQ(text, cycle[(plies - MaxGamePlies) % 8]);
    for (int back = 1; back <= MaxGamePlies; ++back) {
        ASSERT_EQ(Undo(), "") << back;
        ASSERT_EQ(pos.hashLock, locks[plies - back]) << back;
        ASSERT_EQ(pos.sideToMove, (plies - back) % 2);
    }
    // The record is now empty, though the game began 100 plies earlier; a further undo must report
    // that and leave the position as it stands.
    EXPECT_EQ(Undo(), "Error undo: no moves\n");
    EXPECT_EQ(pos.hashLock, locks[plies - MaxGamePlies]);
    // The game goes on from there.
    Play(cycle[(plies - MaxGamePlies) % 8]);
    EXPECT_EQ(gamePly, 1);
}

TEST_F(GameRecord, UndoWithNoMoves) {
    Setup(InitialPositionFen);
    engineSide = 1;
    const HashLock lock = pos.hashLock;
    EXPECT_EQ(Undo(), "Error undo: no moves\n");
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.sideToMove, 0);
    EXPECT_EQ(engineSide, 1);
}

TEST_F(GameRecord, UndoAcrossCastling) {
    Setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    const HashLock lock = pos.hashLock;
    const HashKey key = pos.hashKey;
    Play("e1g1");
    EXPECT_EQ(pos.board[G1].piece, WhiteKing);
    EXPECT_EQ(pos.board[F1].piece, WhiteRook);
    EXPECT_EQ(pos.whiteCastled, 1);
    EXPECT_NE(pos.whiteKingsideBlock, 0);
    EXPECT_NE(pos.whiteQueensideBlock, 0);
    const HashLock lockAfterWhite = pos.hashLock;
    Play("e8c8");
    EXPECT_EQ(pos.board[C8].piece, BlackKing);
    EXPECT_EQ(pos.board[D8].piece, BlackRook);
    EXPECT_EQ(pos.blackCastled, 1);

    EXPECT_EQ(Undo(), "");
    EXPECT_EQ(pos.sideToMove, 1);
    EXPECT_EQ(pos.board[E8].piece, BlackKing);
    EXPECT_EQ(pos.board[A8].piece, BlackRook);
    EXPECT_EQ(pos.board[C8].piece, Empty);
    EXPECT_EQ(pos.board[D8].piece, Empty);
    EXPECT_EQ(pos.blackCastled, 0);
    EXPECT_EQ(pos.blackKingsideBlock, 0);
    EXPECT_EQ(pos.blackQueensideBlock, 0);
    EXPECT_EQ(pos.hashLock, lockAfterWhite);
    EXPECT_EQ(pos.lastMove, MakeMoveWord(E1, G1, Empty, MoveCastling));

    EXPECT_EQ(Undo(), "");
    EXPECT_EQ(pos.sideToMove, 0);
    EXPECT_EQ(pos.board[E1].piece, WhiteKing);
    EXPECT_EQ(pos.board[H1].piece, WhiteRook);
    EXPECT_EQ(pos.board[F1].piece, Empty);
    EXPECT_EQ(pos.board[G1].piece, Empty);
    EXPECT_EQ(pos.whiteCastled, 0);
    EXPECT_EQ(pos.whiteKingsideBlock, 0);
    EXPECT_EQ(pos.whiteQueensideBlock, 0);
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.hashKey, key);
    EXPECT_EQ(gamePly, 0);
    // Castling is available again.
    Play("e1c1");
    EXPECT_EQ(pos.board[D1].piece, WhiteRook);
}

TEST_F(GameRecord, UndoRestoresCountersMovedByPlainRoutines) {
    // No castling rights: the plain routines make the moves, the full ones
    // take them back, and the record puts the counters right.
    Setup("r3k2r/8/8/8/8/8/8/R3K2R w - -");
    PlayLine("h1h4 e8d8");
    Undo();
    Undo();
    // A missing right starts its counter at 1. Another value here would mean an undo had
    // subtracted a step that was never added, and 0 would even grant a right.
    EXPECT_EQ(pos.whiteKingsideBlock, 1);
    EXPECT_EQ(pos.whiteQueensideBlock, 1);
    EXPECT_EQ(pos.blackKingsideBlock, 1);
    EXPECT_EQ(pos.blackQueensideBlock, 1);
    EXPECT_EQ(pos.board[H1].piece, WhiteRook);
    EXPECT_EQ(pos.board[E8].piece, BlackKing);
}

// An undo that brings a castling right back must bring back the routines
// that handle castling: with the no-castling ones left in the slots, perft
// counts e1g1 through the attacked f1.
TEST_F(GameRecord, UndoThatRestoresCastlingRightsRechoosesTheMakeRoutines) {
    Setup("4k3/8/8/8/8/8/5r2/4K2R w K -");
    perftNodes = 0;
    PerftWhite(1, pos.epSquare, pos.sideInCheck);
    // Eleven is nine rook moves (f1, g1 and h2 to h8) plus Kd1 and Kxf2. Counting castling through
    // f1, which the rook on f2 attacks, would give twelve.
    ASSERT_EQ(perftNodes, 11u);
    PlayLine("h1h2 f2f3");
    Undo();
    Undo();
    ASSERT_EQ(pos.whiteKingsideBlock, 0);
    perftNodes = 0;
    PerftWhite(1, pos.epSquare, pos.sideInCheck);
    EXPECT_EQ(perftNodes, 11u);
}

TEST_F(GameRecord, UndoRestoresEnPassantCheckAndPeriodCount) {
    Setup(InitialPositionFen);
    control.levelMovesPerPeriod = 40;
    control.movesLeftInPeriod = 40;
    PlayLine("e2e4 e7e5");
    EXPECT_EQ(control.movesLeftInPeriod, 39);
    Undo();
    EXPECT_EQ(control.movesLeftInPeriod, 40);
    EXPECT_EQ(pos.epSquare, E3);
    EXPECT_EQ(pos.sideToMove, 1);
    Undo();
    EXPECT_EQ(control.movesLeftInPeriod, 40);  // White's move does not count
    EXPECT_EQ(pos.epSquare, 0);

    PlayLine("e2e4 f7f6 d2d4 g7g5 d1h5");
    EXPECT_EQ(pos.sideInCheck, 1);
    Undo();
    EXPECT_EQ(pos.sideInCheck, 0);
    EXPECT_EQ(pos.sideToMove, 0);
    // g7g5 was a pawn move, so the run held one entry before Qh5 made it two.
    EXPECT_EQ(reversibleCount, 1);
}

TEST_F(GameRecord, GameEndLines) {
    struct Row {
        const char* fen;
        const char* moves;
        // Text printed by the last move of the line. Stalemate and material are judged separately,
        // so the fourth row, a stalemate with a lone bishop, expects both lines.
        const char* output;
    } const rows[] = {
        {InitialPositionFen, "f2f3 e7e5 g2g4 d8h4", "0-1 {Black mates}\n"},
        {InitialPositionFen, "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", "1-0 {White mates}\n"},
        {"7k/8/6K1/8/8/8/8/5Q2 w - -", "f1f7", "1/2-1/2 {Stalemate}\n"},
        {"k7/8/2K5/8/5B2/8/8/8 w - -", "c6b6",
         "1/2-1/2 {Stalemate}\n1/2-1/2 {Draw by insufficient material}\n"},
        {"4k3/8/8/8/8/8/8/2B1K3 w - -", "c1d2", MaterialLine},
        {"4k3/8/8/8/8/r7/8/1N2K3 w - -", "b1a3", MaterialLine},
        {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1d2", MaterialLine},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "b1c3", ""},
        {"4k3/2b5/8/8/8/8/8/2B1K3 w - -", "c1d2", ""},
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", "e1d1", ""},
        {"4k3/8/8/8/8/8/3p4/4K3 w - -", "e1e2", ""},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - -", "a1a8", "1-0 {White mates}\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fen) + " " + row.moves);
        Setup(row.fen);
        engineSide = 1;
        EXPECT_EQ(PlayLine(row.moves), row.output);
        EXPECT_EQ(engineSide, row.output[0] ? 2 : 1);
    }
}

TEST_F(GameRecord, GameEndIsSilentWhilePondering) {
    const char* positions[] = {
        "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -",  // mated
        "7k/5Q2/6K1/8/8/8/8/8 b - -",                                 // stalemate
        "4k3/8/8/8/8/8/8/2B1K3 b - -",                                // material
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        Setup(fen);
        engineSide = 0;
        pondering = true;
        testing::internal::CaptureStdout();
        // CheckGameEnd is called directly, as these positions are already over for the side to
        // move. While pondering it prints nothing but still switches to force mode.
        CheckGameEnd();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(engineSide, ForceMode);
        pondering = false;
        // engineSide is reset so that the second check has to set ForceMode itself and cannot
        // inherit it from the first.
        engineSide = 0;
        testing::internal::CaptureStdout();
        CheckGameEnd();
        EXPECT_NE(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(engineSide, ForceMode);
    }
}

}  // namespace
