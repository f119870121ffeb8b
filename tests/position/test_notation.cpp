// Coordinate text, user moves and algebraic moves of EPD records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "control/control_state.h"
#include "control/game_control.h"
#include "position/gamerecord.h"
#include "position/notation.h"
#include "position/position.h"
#include "support/position_fixture.h"
#include "support/test_position_setup.h"

namespace {

// Two entry points are tested on this fixture. TryUserMove reads coordinate text and plays the
// move, returning 1, or returns 0 and leaves the game alone. ParseSanMove reads algebraic text and
// only returns a move word, so the board stays as Setup left it.
class Notation : public PositionTest {
protected:
    // ParseSanMove on a copy of the text, with its output captured.
    Move Parse(const char* text, int legalFirst, std::string* output = nullptr) {
        // The parser cuts check signs off in place, so a string literal cannot be handed to it.
        // The copy holds 15 characters and the terminator, which bounds the texts a test may pass.
        char copy[16];
        std::strcpy(copy, text);
        // Only one capture of standard output can be open at a time, so it is closed right after
        // the call, before any assertion can leave the test.
        testing::internal::CaptureStdout();
        const Move move = ParseSanMove(copy, legalFirst);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output) *output = printed;
        return move;
    }
};

std::string Text(Move move) {
    char buffer[MoveTextSize];
    MoveToText(buffer, move);
    // The returned string copies the characters before the local buffer goes away.
    return buffer;
}

// The words are built by hand and no position is set up, so the text must come from the word
// alone. Promotion letters are capitals for both colours, and a word with either square at 0 gives
// ####.
TEST(MoveText, CoordinateTexts) {
    struct Row {
        Move move;
        const char* text;
    } const rows[] = {
        {MakeMoveWord(E1, G1, Empty, MoveCastling), "e1g1"},
        {MakeMoveWord(E8, C8, Empty, MoveCastling), "e8c8"},
        {MakeMoveWord(B7, A8, BlackRook, PromotionFlags(WhiteKnight)), "b7a8N"},
        {MakeMoveWord(E2, E1, Empty, PromotionFlags(BlackQueen)), "e2e1Q"},
        {MakeMoveWord(G7, H8, WhiteRook, PromotionFlags(BlackBishop)), "g7h8B"},
        {MakeMoveWord(A7, A8, Empty, PromotionFlags(WhiteRook)), "a7a8R"},
        {MakeMoveWord(E2, E4, Empty, MoveDoublePush), "e2e4"},
        {MakeMoveWord(E5, D6, BlackPawn, MoveEnPassant), "e5d6"},
        {MakeMoveWord(H1, A8, Empty, 0), "h1a8"},
        {0, "####"},
        {MakeMoveWord(0, E4, Empty, 0), "####"},
        {MakeMoveWord(E2, 0, Empty, 0), "####"},
    };
    for (const Row& row : rows) EXPECT_EQ(Text(row.move), row.text);
}

// The equals sign is optional and the letter may be in either case. A missing letter, a king or an
// unknown letter refuses the move instead of falling back to a queen.
TEST_F(Notation, PromotionSpellings) {
    struct Row {
        const char* word;
        int played;
        PieceCode onE8;
    } const rows[] = {
        {"e7e8=Q", 1, WhiteQueen}, {"e7e8Q", 1, WhiteQueen}, {"e7e8q", 1, WhiteQueen},
        {"e7e8=n", 1, WhiteKnight}, {"e7e8r", 1, WhiteRook},  {"e7e8", 0, Empty},
        {"e7e8=", 0, Empty},        {"e7e8=K", 0, Empty},     {"e7e8x", 0, Empty},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        // An accepted word changes the game, so every row starts from a fresh position.
        Setup("8/4P3/8/8/8/8/k7/4K3 w - -");
        EXPECT_EQ(TryUserMove(row.word), row.played);
        EXPECT_EQ(pos.board[E8].piece, row.onE8);
        // The side to move and the ply counter advance only with a played move; after a refusal
        // both are still 0.
        EXPECT_EQ(pos.sideToMove, row.played ? 1 : 0);
        EXPECT_EQ(gamePly, row.played);
    }
}

TEST_F(Notation, UserMovesThatNameNoLegalMove) {
    Setup("4r2k/8/8/8/8/8/4N3/4K3 w - -");
    // One setup serves all the words, because a refused word must leave nothing behind. The hash
    // lock would reveal a trial move that was not fully undone.
    const HashLock lockBefore = pos.hashLock;
    // The knight is pinned; the king may not step onto the rook's file.
    const char* refused[] = {"e2c3", "e2g1", "e1e2", "e2e4", "hello", "", "e1d1=Q", "E1D1"};
    for (const char* word : refused) {
        SCOPED_TRACE(word);
        EXPECT_EQ(TryUserMove(word), 0);
        EXPECT_EQ(pos.sideToMove, 0);
        EXPECT_EQ(gamePly, 0);
        EXPECT_EQ(pos.hashLock, lockBefore);
        EXPECT_EQ(pos.board[E2].piece, WhiteKnight);
    }
    // The same king step in plain lower case is legal, so "e1d1=Q" and "E1D1" were refused for
    // their spelling alone.
    EXPECT_EQ(TryUserMove("e1d1"), 1);
    EXPECT_EQ(pos.board[D1].piece, WhiteKing);
}

TEST_F(Notation, OverlongWordsAreRefused) {
    Setup("8/4P3/8/8/8/8/k7/4K3 w - -");
    // Cut to the buffer, these would still read as the promotion.
    const std::string words[] = {"e7e8=Q" + std::string(6, 'x'), "e7e8=Q" + std::string(30, 'x'),
                                 "e7e8Q" + std::string(93, 'q')};
    for (const std::string& word : words) {
        // The lengths are 12, 36 and 98 characters. Twelve is the first length refused, so the
        // limit is tested from directly above.
        EXPECT_EQ(TryUserMove(word.c_str()), 0);
        EXPECT_EQ(pos.board[E7].piece, WhitePawn);
    }
    // Eleven characters still fit; after "=" the word ends.
    EXPECT_EQ(TryUserMove("e7e8=Qxxxxx"), 1);
    EXPECT_EQ(pos.board[E8].piece, WhiteQueen);
}

TEST_F(Notation, NoMovesAfterAResult) {
    for (int result : {0, 1, 2}) {
        Setup(InitialPositionFen);
        // Set after Setup, so that nothing done while building the position can overwrite it.
        gameResult = result;
        EXPECT_EQ(TryUserMove("e2e4"), 0);
        EXPECT_EQ(pos.board[E2].piece, WhitePawn);
    }
    // The board is still the initial position, since all three attempts were refused; only the
    // result stood in the way of e2e4.
    gameResult = GameInProgress;
    EXPECT_EQ(TryUserMove("e2e4"), 1);
}

// The side to move in each FEN decides whose move the text means: the same O-O gives e1g1 for
// White and e8g8 for Black.
TEST_F(Notation, AlgebraicMovesFound) {
    struct Row {
        const char* fen;
        const char* text;
        Square from, to;
        // Zero asks for nothing, so such a row checks the two squares only.
        uint32_t flags;  // bits of the move word that must be set
    } const rows[] = {
        // Two knights reach d2 from different files, two reach f2 from one file.
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "Nbd2", B1, D2, 0},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "Nfd2", F3, D2, 0},
        {"4k3/8/8/8/8/3N4/8/3NK3 w - -", "N1f2", D1, F2, 0},
        {"4k3/8/8/8/8/3N4/8/3NK3 w - -", "N3f2", D3, F2, 0},
        // Check and mate signs are not part of the text.
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "Qh5", D1, H5, 0},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "Qh5+", D1, H5, 0},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "Qh5#", D1, H5, 0},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "Nc3", B1, C3, 0},
        // Pawns: pushes, captures, en passant with and without "ep", promotions.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", E5, D6, MoveEnPassant},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6ep", E5, D6, MoveEnPassant},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e6", E5, E6, 0},
        {"5n2/4P2k/8/8/8/8/8/4K3 w - -", "e8=Q", E7, E8, PromotionFlags(WhiteQueen)},
        {"5n2/4P2k/8/8/8/8/8/4K3 w - -", "exf8=N", E7, F8, PromotionFlags(WhiteKnight)},
        {"4k3/8/8/8/8/8/3p4/K3R3 b - -", "dxe1=Q+", D2, E1, PromotionFlags(BlackQueen)},
        {"4k3/8/8/8/8/8/3p4/K3R3 b - -", "d1=R", D2, D1, PromotionFlags(BlackRook)},
        // Castling on both wings and for both sides.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", E1, G1, MoveCastling},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O-O", E1, C1, MoveCastling},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O", E8, G8, MoveCastling},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O-O", E8, C8, MoveCastling},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "Rxa1+", A8, A1, 0},
        // A pinned knight leaves the other one the only legal Nd2.
        {"4k3/8/8/3b4/8/5N2/8/1N5K w - -", "Nd2", B1, D2, 0},
        // Only pseudo-legal: found by the second pass over all generated moves.
        {"4k3/8/8/3b4/8/5N2/8/1N5K w - -", "Nfd2", F3, D2, 0},
        {"4k3/8/8/3b4/8/5N2/8/1N5K w - -", "Nbd2", B1, D2, 0},
        {"4r2k/8/8/8/8/8/4N3/4K3 w - -", "Nc3", E2, C3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fen) + " " + row.text);
        Setup(row.fen);
        std::string output;
        // With 1 the legal moves are searched first. In the position with the bishop on d5, the f3
        // knight is pinned against h1, so "Nd2" finds one legal knight, b1. "Nfd2" fits no legal
        // move and is found only when the illegal ones are searched too.
        const Move move = Parse(row.text, 1, &output);
        // A text that is not recognized prints a message, so silence shows that the move was found
        // without the error path.
        EXPECT_EQ(output, "");
        EXPECT_EQ(FromSquareOf(move), row.from);
        EXPECT_EQ(ToSquareOf(move), row.to);
        // Other bits of the word, such as the captured man, are masked out and do not matter here.
        EXPECT_EQ(static_cast<uint32_t>(move) & row.flags, row.flags);
    }
}

TEST_F(Notation, CheckSignsAreRemovedFromTheText) {
    Setup("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
    // An array, not a pointer to a literal, because the parser shortens the text itself. Parse
    // would hide this effect, as it works on a copy.
    char text[] = "Qh5+";
    ParseSanMove(text, 1);
    EXPECT_STREQ(text, "Qh5");
}

// "Nc6" and "e5" would suit Black but White is to move, and O-O is blocked by the bishop and
// knight. An ambiguous text is treated like an unknown one: no candidate is picked.
TEST_F(Notation, UnknownAlgebraicMoveReportsAndShowsBoard) {
    struct Row {
        const char* fen;
        const char* text;
    } const rows[] = {
        {InitialPositionFen, "Nc6"},
        {InitialPositionFen, "e5"},
        {InitialPositionFen, "O-O"},
        {InitialPositionFen, ""},
        // Both knights reach d2, so the bare text names neither.
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "Nd2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Setup(row.fen);
        std::string output;
        const Move move = Parse(row.text, 1, &output);
        // A from square of 0 is how the caller learns that no move was found.
        EXPECT_EQ(FromSquareOf(move), 0);
        const std::string line = std::string("Error recognizing move - ") + row.text + "\n";
        // Only the start of the output is compared, so the drawing of the board may change without
        // breaking this test.
        EXPECT_EQ(output.compare(0, line.size(), line), 0) << output;
        EXPECT_GT(output.size(), line.size());  // the board follows
    }
}

TEST_F(Notation, LegalFilterLeavesThePositionAlone) {
    Setup("4r2k/8/8/8/8/8/4N3/4K3 w - -");
    const HashLock lock = pos.hashLock;
    const int balance = pos.materialBalance;
    // Finding Kd1 must not play it: the king has to be on e1 afterwards. The pinned knight gives
    // the legality filter moves to reject, and those must leave no trace either.
    Parse("Kd1", 1);
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.materialBalance, balance);
    EXPECT_EQ(pos.board[E2].piece, WhiteKnight);
    EXPECT_EQ(pos.board[E1].piece, WhiteKing);
}

}  // namespace
