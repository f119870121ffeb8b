// Position state after set-up: lists, sums, keys, rights, the EPD fields, and
// the refusal of lines the engine cannot play from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/control_state.h"
#include "control/game_control.h"
#include "position/gamerecord.h"
#include "position/position.h"
#include "position/setup.h"
#include "support/test_position_setup.h"

namespace {

// Drives the engine's global position state through set-up strings and checks the result against
// values recomputed independently from the board. Most cases load a line with SetupForTests or
// SetupFromString and then read pos and the game globals directly, so an earlier load is visible
// to whatever runs next. The fixture therefore calls InitForTests before each of its tests, and
// the plain TEST cases reset what they need themselves. ExpectConsistent and ExpectKeysFromBoard
// hold the shared invariants, while Snapshot freezes the state so that a refused line can be shown
// to have changed nothing.
class Setup : public ::testing::Test {
protected:
    void SetUp() override { InitForTests(); }
};

// The list back-index invariant, the king words, and the sums recomputed from the board.
void ExpectConsistent() {
    // The board is the reference here: these totals are built from it alone and only at the end
    // compared with what set-up stored.
    int balance = 0, whiteWeight = 0, blackWeight = 0, men = 0;
    for (Square s = 21; s <= 98; ++s) {
        const int p = pos.board[s].piece;
        // The range 21 to 98 also crosses edge cells, which have file 0. They must still hold
        // OffBoard, since a piece written there would lie outside the board yet inside the array.
        if (FileOf[s] == 0) {
            EXPECT_EQ(p, OffBoard) << s;
            continue;
        }
        if (p == Empty) continue;
        // A king's list has no count: its word 0 is the king's square itself, and its slot is 0.
        // Kings therefore skip the checks below and enter neither the men count nor the sums.
        if (p == WhiteKing || p == BlackKing) {
            EXPECT_EQ(pos.pieceLists[p][0], s);
            EXPECT_EQ(pos.board[s].listSlot, 0);
            continue;
        }
        // Board and list must point at each other: the cell names a slot, and that slot must name
        // the cell. Slot 0 holds the count, so a man's slot runs from 1 to that count.
        EXPECT_EQ(pos.pieceLists[p][pos.board[s].listSlot], s) << "square " << s;
        EXPECT_GE(pos.board[s].listSlot, 1);
        EXPECT_LE(pos.board[s].listSlot, pos.pieceLists[p][0]);
        ++men;
        // Codes below 6 are White's and add, the others are Black's and subtract, so the balance
        // is seen from White's side whoever is to move.
        balance += p < 6 ? PieceValue[p] : -PieceValue[p];
        // Pawns count in the material balance but not in the piece weights.
        if (p != WhitePawn && p < 6) whiteWeight += PieceWeight[p];
        if (p != BlackPawn && p > 7) blackWeight += PieceWeight[p];
    }
    int listed = 0;
    // The pass in the other direction: every listed square must hold a man of that list's kind.
    // The two king codes are left out because their word 0 is a square and would be taken for a
    // count.
    for (int p : {0, 1, 2, 3, 4, 8, 9, 10, 11, 12}) {
        listed += pos.pieceLists[p][0];
        for (int i = 1; i <= pos.pieceLists[p][0]; ++i) EXPECT_EQ(pos.board[pos.pieceLists[p][i]].piece, p);
    }
    // Equal totals close the gap between the two passes. A list holding the same square twice
    // would pass the loop above, but would make listed one larger than men.
    EXPECT_EQ(listed, men);
    EXPECT_EQ(pos.menCount, men);
    EXPECT_EQ(pos.materialBalance, balance);
    EXPECT_EQ(pos.whitePieceWeight, whiteWeight);
    EXPECT_EQ(pos.blackPieceWeight, blackWeight);
    EXPECT_EQ(pos.board[pos.whiteKingSquare()].piece, WhiteKing);
    EXPECT_EQ(pos.board[pos.blackKingSquare()].piece, BlackKing);
}

// The three keys from the board alone, by their definition.
void ExpectKeysFromBoard() {
    // Each key starts at zero and takes one XOR per occupied square, kings included. Side to move,
    // castling rights and en-passant square do not enter, so positions differing only in those
    // share their keys.
    HashKey key = 0;
    HashLock lock = 0;
    PawnKey pawns = 0;
    for (Square s = 21; s <= 98; ++s) {
        const int p = pos.board[s].piece;
        if (FileOf[s] == 0 || p == Empty) continue;
        key ^= IndexKeyTable[p][s];
        lock ^= LockKeyTable[p][s];
        // The pawn key draws on the same table as the lock, restricted to pawns; without pawns it
        // is 0.
        if (p == WhitePawn || p == BlackPawn) pawns ^= LockKeyTable[p][s];
    }
    EXPECT_EQ(pos.hashKey, key);
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.pawnKey, pawns);
    // The key must fit the index width. XOR of numbers below a power of two stays below it, so a
    // failure points at a table entry with too high a bit.
    EXPECT_LT(pos.hashKey, 1u << TestIndexBits);
}

// No line is loaded here: the state examined is the one InitForTests leaves. The men count is 30,
// not 32, because kings are not counted.
TEST_F(Setup, InitialPosition) {
    EXPECT_EQ(pos.sideToMove, 0);
    EXPECT_EQ(pos.epSquare, 0);
    EXPECT_EQ(pos.materialBalance, 0);
    EXPECT_EQ(pos.whitePieceWeight, 31);
    EXPECT_EQ(pos.blackPieceWeight, 31);
    EXPECT_EQ(pos.menCount, 30);
    EXPECT_EQ(pos.whiteKingSquare(), E1);
    EXPECT_EQ(pos.blackKingSquare(), E8);
    EXPECT_EQ(pos.whiteKingsideBlock, 0);
    EXPECT_EQ(pos.whiteQueensideBlock, 0);
    EXPECT_EQ(pos.blackKingsideBlock, 0);
    EXPECT_EQ(pos.blackQueensideBlock, 0);
    EXPECT_EQ(gamePly, 0);
    EXPECT_EQ(gameResult, GameInProgress);
    EXPECT_EQ(engineSide, ForceMode);
    // Men enter their lists in reading order.
    ASSERT_EQ(pos.pieceLists[WhitePawn][0], 8);
    ASSERT_EQ(pos.pieceLists[BlackPawn][0], 8);
    // List entries start at slot 1, hence i + 1. Neighbouring files have neighbouring square
    // numbers, so A2 + 3 is d2 and belongs in slot 4.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pos.pieceLists[WhitePawn][i + 1], A2 + i);
        EXPECT_EQ(pos.pieceLists[BlackPawn][i + 1], A7 + i);
    }
    EXPECT_EQ(pos.pieceLists[BlackRook][1], A8);
    EXPECT_EQ(pos.pieceLists[BlackRook][2], H8);
    ExpectConsistent();
    ExpectKeysFromBoard();
}

struct FenCase {
    const char* fen;
    int side;
    // Zero means the right is held and 1 that it is not: "Kq" gives wk 0, wq 1, bk 1, bq 0.
    int wk, wq, bk, bq;  // castling counters
    // Zero stands for no en-passant square; it cannot be mistaken for a real one, as board squares
    // start at 21.
    Square ep;
};

// The table also fixes that the side letter may be upper case, and that a right survives only with
// king and rook at home. With White's rook on g1 instead of h1, "KQkq" loses just K; with the king
// on d1 it loses both K and Q.
TEST_F(Setup, SideRightsAndEnPassantFields) {
    const FenCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - e3", 1, 1, 1, 1, 1, E3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq -", 0, 0, 1, 1, 0, 0},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR B KQkq e3 0 3", 1, 0, 0, 0, 0, E3},
        {"rnbqkbnr/pp1ppppp/8/2pP4/8/8/PPP1PPPP/RNBQKBNR W KQkq c6", 0, 0, 0, 0, 0, C6},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 12 40", 0, 0, 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w  -", 0, 1, 1, 1, 1, 0},  // empty castling field
        // Rights the placement contradicts are dropped.
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq -", 0, 1, 0, 0, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq -", 0, 1, 1, 0, 0, 0},
        {"1r2k2r/8/8/8/8/8/8/R3K2R b KQkq -", 1, 0, 0, 0, 1, 0},
        {"r6r/4k3/8/8/8/8/8/R3K2R w KQkq -", 0, 0, 0, 1, 1, 0},
    };
    for (const FenCase& c : cases) {
        SCOPED_TRACE(c.fen);
        // A fatal check, because after a refusal the expectations below would be reading the
        // position of the case before.
        ASSERT_TRUE(SetupForTests(c.fen));
        EXPECT_EQ(pos.sideToMove, c.side);
        EXPECT_EQ(pos.whiteKingsideBlock, c.wk);
        EXPECT_EQ(pos.whiteQueensideBlock, c.wq);
        EXPECT_EQ(pos.blackKingsideBlock, c.bk);
        EXPECT_EQ(pos.blackQueensideBlock, c.bq);
        EXPECT_EQ(pos.epSquare, c.ep);
        // The trailing counters of a line are not taken over: "12 40" still leaves both the ply
        // and the reversible count at 0.
        EXPECT_EQ(gamePly, 0);
        EXPECT_EQ(reversibleCount, 0);
        EXPECT_EQ(epdBestMoveCount, 0);
        ExpectConsistent();
        ExpectKeysFromBoard();
    }
}

// Only an inner rank may be short; a short last rank is among the refused lines further down.
TEST_F(Setup, ShortRankIsFilledWithEmptySquares) {
    // Rank 7 "3p" leaves e7..h7 empty although pawns stood there before.
    ASSERT_TRUE(SetupForTests("rnbqkbnr/3p/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
    EXPECT_EQ(pos.board[D7].piece, BlackPawn);
    for (Square s : {A7, B7, C7, E7, F7, G7, H7}) EXPECT_EQ(pos.board[s].piece, Empty) << s;
    EXPECT_EQ(pos.pieceLists[BlackPawn][0], 1);
    // White keeps eight pawns against one and the pieces are equal, so the balance is 8 - 1 = 7
    // pawns of 99 each.
    EXPECT_EQ(pos.materialBalance, 7 * 99);
    ExpectConsistent();
    ExpectKeysFromBoard();
}

TEST_F(Setup, KeysOfAPositionNotReachedByMoves) {
    ASSERT_TRUE(SetupForTests("2r3k1/1q3pp1/p3p2p/1p1bP3/3B4/P1Q4P/1P3PP1/3R2K1 b - -"));
    ExpectConsistent();
    ExpectKeysFromBoard();
    EXPECT_EQ(pos.menCount, 18);
}

// The best moves are kept as text without their check and mate signs, and without a test of
// legality: Black is stalemated here, yet both king moves are stored. The semicolon ends the list,
// so the id field adds nothing.
TEST_F(Setup, EpdBestMovesAreStoredAndTheGameEndTestRuns) {
    ::testing::internal::CaptureStdout();
    SetupFromString("7k/5Q2/6K1/8/8/8/8/8 b - - bm Kh7+ Kg8#; id \"stale\";");
    std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(epdBestMoveCount, 2);
    EXPECT_STREQ(epdMoveTexts[0], "Kh7");
    EXPECT_STREQ(epdMoveTexts[1], "Kg8");
    EXPECT_NE(out.find("1/2-1/2 {Stalemate}"), std::string::npos) << out;

    // The same position without "bm": no game-end test, nothing printed.
    ::testing::internal::CaptureStdout();
    SetupFromString("7k/5Q2/6K1/8/8/8/8/8 b - -");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The set-up before left a count of 2, so 0 shows that a line without the field clears the old
    // moves.
    EXPECT_EQ(epdBestMoveCount, 0);
}

// Starting from 7 moves left out of 40 makes the effect visible: the field must refill the period
// to 40.
TEST_F(Setup, BestMoveFieldSetsMovesLeftInPeriod) {
    control.levelMovesPerPeriod = 40;
    control.movesLeftInPeriod = 7;
    ::testing::internal::CaptureStdout();
    SetupFromString("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(control.movesLeftInPeriod, 40);
    EXPECT_EQ(epdBestMoveCount, 1);
    // The control state is global and would otherwise carry a 40-move period into later tests. The
    // checks above are non-fatal, so this line is reached even when one of them fails.
    control.levelMovesPerPeriod = control.movesLeftInPeriod = 0;
}

struct TokenCase {
    const char* list;
    std::vector<std::string> words;
};

// Calls the tokenizer directly with the text that follows "bm". Storage is capped at ten words of
// nine characters: "Rabcdefghijk" is kept as "Rabcdefgh", and the cut-off "ijk" does not become a
// word of its own.
TEST(EpdMoveTokens, Words) {
    const TokenCase cases[] = {
        {" Qd1+ Qe2;", {"Qd1", "Qe2"}},
        {"Nf3", {"Nf3"}},
        {" ; Nf3", {}},
        {" e8=Q+ O-O-O#;", {"e8=Q", "O-O-O"}},
        {" e4, d4!? c4", {"e4", "d4", "c4"}},                   // other marks separate words
        {" Rabcdefghijk Nf3;", {"Rabcdefgh", "Nf3"}},            // cut to 9, read whole
        {" a1 a2 a3 a4 a5 a6 a7 a8 b1 b2 b3 b4;", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "b1", "b2"}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.list);
        // The reader appends at this global count, so it has to be cleared for each case.
        epdBestMoveCount = 0;
        int position = 0;
        int stored = 0;
        // The reader moves position forward through the reference and returns false when the list
        // is over.
        while (ReadEpdMoveToken(c.list, position)) {
            // Bounds the loop, so a reader that stopped advancing would fail here instead of
            // hanging the run.
            ASSERT_LT(++stored, 20);
            ASSERT_LE(position, static_cast<int>(std::strlen(c.list)));
        }
        // Fatal, since a larger count would make the loop below read past the end of c.words.
        ASSERT_EQ(epdBestMoveCount, static_cast<int>(c.words.size()));
        for (int i = 0; i < epdBestMoveCount; ++i) EXPECT_EQ(epdMoveTexts[i], c.words[i]);
    }
}

// Everything a refused line must leave exactly as it was.
struct Snapshot {
    BoardCell cells[120];
    int32_t lists[14][MaxMenPerList + 1];
    int32_t counters[4];
    int32_t sums[4];
    uint32_t keys[3];
    int side, ep, check, ply, reversible, engineSide, result;

    // Copies the globals byte for byte. The copy sizes come from the source arrays, so cells and
    // lists must keep the same dimensions as those in pos.
    static Snapshot Take() {
        Snapshot s;
        std::memcpy(s.cells, pos.board, sizeof pos.board);
        std::memcpy(s.lists, pos.pieceLists, sizeof pos.pieceLists);
        int32_t c[4] = {pos.whiteKingsideBlock, pos.whiteQueensideBlock, pos.blackKingsideBlock, pos.blackQueensideBlock};
        std::memcpy(s.counters, c, sizeof c);
        int32_t m[4] = {pos.materialBalance, pos.whitePieceWeight, pos.blackPieceWeight, pos.menCount};
        std::memcpy(s.sums, m, sizeof m);
        uint32_t k[3] = {pos.hashKey, pos.hashLock, pos.pawnKey};
        std::memcpy(s.keys, k, sizeof k);
        s.side = pos.sideToMove; s.ep = pos.epSquare; s.check = pos.sideInCheck; s.ply = gamePly;
        // The :: is needed for engineSide, because the plain name would mean the member of this
        // struct.
        s.reversible = reversibleCount; s.engineSide = ::engineSide; s.result = ::gameResult;
        return s;
    }
    bool operator==(const Snapshot& o) const {
        return std::memcmp(cells, o.cells, sizeof cells) == 0 && std::memcmp(lists, o.lists, sizeof lists) == 0 &&
               std::memcmp(counters, o.counters, sizeof counters) == 0 && std::memcmp(sums, o.sums, sizeof sums) == 0 &&
               std::memcmp(keys, o.keys, sizeof keys) == 0 && side == o.side && ep == o.ep && check == o.check &&
               ply == o.ply && reversible == o.reversible && engineSide == o.engineSide && result == o.result;
    }
};

// Each line is tried against a game in progress, so a set-up that wrote part of the position
// before finding the error would be caught by the snapshot comparison.
TEST_F(Setup, LinesThatBreakTheFormAreRefusedAndChangeNothing) {
    const char* bad[] = {
        "",
        "   ",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",    // unknown letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN? w KQkq -",    // '?' is no man
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN. w KQkq -",    // '.' is no man
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",             // seven ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",  // nine ranks
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",   // nine files
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",    // digit past the h-file
        "rnbqkbnr/pppppppp/44p/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // man past the h-file
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq -",     // short last rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -",   // long last rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",             // no side to move
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",           // no castling field
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",      // no en-passant field
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq ",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",    // bad side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR white KQkq -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9",   // bad en-passant field
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e33",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4", // wrong rank
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3", // rank of the wrong side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e6",   // no pawn passed there
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -",      // no Black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq -",      // no White king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w kq -",      // two White kings
        "kk6/8/8/8/8/8/8/K7 w - -",                                 // two Black kings
        "k7/8/8/8/8/NNNNNNNN/NNN5/K7 w - -",                        // eleven knights
        "k7/8/8/8/8/QQQQQQQQ/QPP5/K7 w - -",                        // nine queens and two pawns
        "k7/pppppppp/p7/8/8/8/8/K7 w - -",                          // nine pawns
        "P3k3/8/8/8/8/8/8/4K3 w - -",                               // pawn on the last rank
        "4k3/8/8/8/8/8/8/p3K3 b - -",                               // pawn on the first rank
        "4k3/8/8/8/8/8/4R3/4K3 w - -",                              // White could take the king
        "4k3/3P4/8/8/8/8/8/4K3 w - -",
        "4k3/8/8/8/8/3n4/8/4K3 b - -",                              // Black could take the king
        "4k3/8/8/8/8/8/8/4K3 w - - bm",                             // (good line, see below)
    };
    // The last line is good; every other one must be refused.
    const int count = static_cast<int>(sizeof bad / sizeof bad[0]);
    for (int i = 0; i < count; ++i) {
        const char* fen = bad[i];
        SCOPED_TRACE(fen);
        // A clean start for each line keeps one failing case from spoiling the next.
        InitForTests();
        // Start from a position with a game in progress and a distinctive state.
        ASSERT_TRUE(SetupForTests("r3k2r/ppp1qppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQq d6"));
        // These come after the set-up, which itself zeroes the ply and the reversible count.
        // Non-zero values make a stray reset show up in the comparison.
        engineSide = 1;
        gameResult = 2;
        gamePly = 5;
        reversibleCount = 3;
        const Snapshot before = Snapshot::Take();
        ::testing::internal::CaptureStdout();
        SetupFromString(fen);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The good line is only checked for the absence of "Error", since its "bm" field may bring
        // output from the game-end test.
        if (i == count - 1) {
            EXPECT_EQ(out.find("Error"), std::string::npos) << out;
            continue;
        }
        // The checker must agree with the loader by returning a reason. It runs before the second
        // snapshot, so it too is shown to leave the state alone.
        EXPECT_TRUE(CheckSetupString(fen) != nullptr);
        // Searching backwards from index 0 can match only at the start, so this tests that the
        // output begins with "Error".
        EXPECT_EQ(out.rfind("Error", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_TRUE(Snapshot::Take() == before);
    }
}

TEST_F(Setup, DisplayMarksAManWhoseListDisagrees) {
    ::testing::internal::CaptureStdout();
    DisplayBoard();
    std::string out = ::testing::internal::GetCapturedStdout();
    // Two tabs, eight letters each followed by a space, and the newline make 2 + 16 + 1 = 19
    // characters.
    EXPECT_EQ(out.substr(0, 19), "\t\tr n b q k b n r \n");
    EXPECT_EQ(out.find('+'), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 8);

    // The cell of e2 still names its slot, but the slot now names e3. The display must put a plus
    // before the fifth pawn of that rank, the one on the e-file.
    pos.pieceLists[WhitePawn][pos.board[E2].listSlot] = E3;  // a corrupted list word
    ::testing::internal::CaptureStdout();
    DisplayBoard();
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\t\tP P P P +P P P P \n"), std::string::npos) << out;
}

}  // namespace

namespace {

// With White to move, the rook on e1 already attacks the king on e8, so the ordinary helper
// refuses the line and the other accepts it. Black's mirrored case is accepted too, but a missing
// king is still refused.
TEST(SetupForTestsHelper, AnySideHandsTheMoveToASideThatCanTakeTheKing) {
    InitForTests();
    EXPECT_FALSE(SetupForTests("4k3/8/8/8/8/8/8/4RK2 w - -"));
    ASSERT_TRUE(SetupForTestsAnySide("4k3/8/8/8/8/8/8/4RK2 w - -"));
    EXPECT_EQ(pos.sideToMove, 0);
    EXPECT_EQ(pos.board[E1].piece, WhiteRook);
    EXPECT_EQ(pos.sideInCheck, 0);
    ASSERT_TRUE(SetupForTestsAnySide("4rk2/8/8/8/8/8/8/4K3 b - -"));
    EXPECT_EQ(pos.sideToMove, 1);
    EXPECT_FALSE(SetupForTestsAnySide("4k3/8/8/8/8/8/8/8 w - -"));
}

}  // namespace
