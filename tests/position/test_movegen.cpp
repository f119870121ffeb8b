// Static exchange values, the generators' order and scores, and their edge
// cases: castling, en passant, promotions, the capture threshold.
#include <gtest/gtest.h>

#include <cstring>

#include "position/see.h"
#include "support/moves_helpers.h"

namespace {

// Gives only the two squares and a promotion letter. Captures, castling and en passant leave no
// mark in the text, so tests that care about those read the move word itself.
std::string MoveText(Move m) {
    std::string t = SquareText(FromSquareOf(m)) + SquareText(ToSquareOf(m));
    // The & 7 drops the colour bit of the piece code: a white queen (4) and a black one (12) both
    // pick the letter at index 4, q.
    if (IsPromotion(m)) t += "pnbrqk"[PromotionPieceOf(m) & 7];
    return t;
}

// Must run before any generator or exchange call, as those read the global position. A failed
// ASSERT here ends only this helper, not the test that called it.
void Place(const char* fen) {
    InitForTests();
    ASSERT_TRUE(SetupForTests(fen)) << fen;
    // Quiet moves and castling add their history entry to the score, so both tables are zeroed to
    // keep entries of an earlier test out of the expected numbers. A test that wants history sets
    // it after Place.
    std::memset(generator.historyWhite, 0, sizeof generator.historyWhite);
    std::memset(generator.historyBlack, 0, sizeof generator.historyBlack);
}

// The side is chosen by the argument, not by pos.sideToMove, so a test can list either side's
// moves from one position. A nonzero inCheck suppresses castling, and an ep of 0 suppresses en
// passant.
std::vector<MoveEntry> Generate(int side, int inCheck, Square ep) {
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = side == 0 ? GenerateMovesWhite(list, inCheck, ep) : GenerateMovesBlack(list, inCheck, ep);
    // The generator returns the address just past its last entry, so list and end bound the
    // result; with no moves they are equal and the vector is empty.
    return std::vector<MoveEntry>(list, end);
}

std::vector<MoveEntry> GenerateCaptures(int side, int threshold) {
    // The threshold lives in the shared generator object and stays there after the call, so it is
    // set anew each time. Tests that want every capture pass -20000, far below the worst value in
    // the exchange table, 99 - 10000 = -9901.
    generator.captureThreshold = threshold;
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = side == 0 ? GenerateCapturesWhite(list) : GenerateCapturesBlack(list);
    return std::vector<MoveEntry>(list, end);
}

// Keeps the generated order, so comparing the string checks order and content at once. Square 0
// lies off the playing squares, which lets it stand for "no filter".
std::string Texts(const std::vector<MoveEntry>& moves, Square onlyFrom = 0) {
    std::string t;
    for (const MoveEntry& e : moves) {
        if (onlyFrom && FromSquareOf(e.move) != onlyFrom) continue;
        if (!t.empty()) t += ' ';
        t += MoveText(e.move);
    }
    return t;
}

// Returns the first match, which for a promotion is just one of the four moves sharing the same
// squares. The pointer leads into the vector passed in: with a temporary it is valid only until
// the end of that full expression.
const MoveEntry* Find(const std::vector<MoveEntry>& moves, Square from, Square to) {
    for (const MoveEntry& e : moves)
        if (FromSquareOf(e.move) == from && ToSquareOf(e.move) == to) return &e;
    return nullptr;
}

// ---- Static exchange ------------------------------------------------------------------
struct ExchangeCase {
    const char* fen;
    Square from, to;
    // The balance from the capturing side's view: the first victim counts plus, the man lost in
    // return minus. Either side may stop when going on would cost it more.
    int value;
    const char* why;
};

// The men count 99, 330, 330, 552, 999 and 10000. With rook d2 and queen d1 against rook d5 and
// bishop e6, the line runs 552 - 552 + 330 = 330. Add a queen on f7 and White's queen would be
// lost for the bishop, so White stops after the first two captures, at 0.
TEST(StaticExchange, Values) {
    const ExchangeCase cases[] = {
        {"4k3/8/8/3p4/8/8/8/3QK3 w - -", D1, D5, 99, "undefended pawn"},
        {"4k3/8/8/8/8/8/3p4/4K3 w - -", E1, D2, 99, "king takes an undefended pawn"},
        {"4k3/8/8/8/8/4p3/3p4/4K3 w - -", E1, D2, 99 - 10000, "king takes a defended pawn"},
        {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - -", E3, D5, 99 - 330, "knight takes a pawn defended by a pawn"},
        {"3rk3/8/8/3r4/8/8/8/3RK3 w - -", D1, D5, 0, "rook takes a rook defended by a rook"},
        {"3rk3/8/8/3r4/8/8/3R4/3QK3 w - -", D2, D5, 552, "the queen behind the rook attacks at once"},
        {"4k3/8/4b3/3r4/8/8/3R4/3QK3 w - -", D2, D5, 330, "the bishop gives up after the queen retakes"},
        {"4k3/5q2/4b3/3r4/8/8/3R4/3QK3 w - -", D2, D5, 0, "the queen behind the bishop joins later"},
        {"3N3k/2P5/8/8/7q/8/K7/3r4 b - -", H4, D8, 330 - 999 + 99, "a pawn retaking on the last rank is a pawn"},
        {"4k3/8/8/8/8/8/8/R3K3 w - -", A1, A5, 0, "empty target, no defender"},
        {"4k3/8/8/1p6/8/8/8/R3K3 w - -", A1, A4, -552, "empty target, defended"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", E4, D5, 99, "pawn takes an undefended pawn"},
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - -", E4, D5, 0, "pawn takes a pawn defended by a pawn"},
        {"4k3/8/8/3p4/4P3/8/B7/4K3 w - -", E4, D5, 99, "bishop a2 backs the pawn up"},
        {"4k3/8/8/3q4/8/2N5/8/4K3 w - -", C3, D5, 999, "knight takes an undefended queen"},
        {"4k3/4r3/8/4q3/8/8/8/4RK2 w - -", E1, E5, 999 - 552, "rook takes a queen defended by a rook"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", E1, E2, 0, "nothing anywhere"},
        // Black captures, the balance for Black.
        {"3qk3/8/8/3R4/8/8/3r4/4K3 b - -", D2, D5, 552, "black rook with the queen behind"},
        {"4k3/3n4/8/4P3/3P4/8/8/4K3 b - -", D7, E5, 99 - 330, "black knight takes a pawn defended by a pawn"},
        {"4k3/8/8/8/4p3/3P4/8/4K3 b - -", E4, D3, 99, "black pawn takes an undefended pawn"},
        {"3rk3/8/8/8/8/8/3P4/4K3 b - -", D8, D2, 99 - 552, "black rook takes a pawn the king defends"},
    };
    for (const ExchangeCase& c : cases) {
        Place(c.fen);
        // The exchange must only read the position. The state is taken before the call and
        // compared after it, so a man lifted off and not put back would show up here.
        const PositionState before = PositionState::Capture();
        const int value = pos.sideToMove == 0 ? StaticExchangeWhite(c.from, c.to) : StaticExchangeBlack(c.from, c.to);
        EXPECT_EQ(value, c.value) << c.fen << ": " << c.why;
        EXPECT_TRUE(PositionState::Capture() == before) << c.fen;
    }
}

// ---- Full generators ---------------------------------------------------------------------
TEST(GenerateMoves, InitialPositionOrder) {
    Place(InitialPositionFen);
    // The h-pawn comes first and the a-pawn last, each with its single step before its double
    // step; the knights follow, g1 before b1. A change in how the piece lists are walked shows up
    // here.
    const std::vector<MoveEntry> moves = Generate(0, 0, 0);
    EXPECT_EQ(Texts(moves),
              "h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4 "
              "g1f3 g1h3 b1a3 b1c3");
    for (const MoveEntry& e : moves) EXPECT_EQ(e.score, 0);
    EXPECT_TRUE(IsDoublePush(moves[1].move));
    EXPECT_FALSE(IsDoublePush(moves[0].move));

    Place("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    // Black's knight offsets are White's negated: g1f3 is -21 and g8h6 is +21, then g1h3 is -19
    // and g8f6 is +19.
    EXPECT_EQ(Texts(Generate(1, 0, 0)),
              "h7h6 h7h5 g7g6 g7g5 f7f6 f7f5 e7e6 e7e5 d7d6 d7d5 c7c6 c7c5 b7b6 b7b5 a7a6 a7a5 "
              "g8h6 g8f6 b8c6 b8a6");
}

TEST(GenerateMoves, DirectionOrderOfBothColours) {
    // White queen: -11, -9, -10, -1, +9, +11, +1, +10.
    Place("4K3/8/2nnn3/2nQn3/2nnn3/8/8/4k3 w - -");
    // Enemy knights on all eight neighbours stop each slide after one capture, so every direction
    // gives exactly one move and the text spells out the order of the offsets.
    EXPECT_EQ(Texts(Generate(0, 0, 0), D5), "d5c6 d5e6 d5d6 d5c5 d5c4 d5e4 d5e5 d5d4");
    // Black queen, the mirror: +11, +9, +10, +1, -9, -11, -1, -10.
    Place("4k3/8/2NNN3/2NqN3/2NNN3/8/8/4K3 b - -");
    EXPECT_EQ(Texts(Generate(1, 1, 0), D5), "d5e4 d5c4 d5d4 d5e5 d5e6 d5c6 d5c5 d5d6");
    // The capture generators visit the same offsets for both colours.
    EXPECT_EQ(Texts(GenerateCaptures(1, -20000), D5), "d5c6 d5e6 d5c4 d5e4 d5d6 d5c5 d5e5 d5d4");
    Place("4K3/8/2nnn3/2nQn3/2nnn3/8/8/4k3 w - -");
    // Diagonals come first here, then the straight lines, unlike in the full generator. The low
    // threshold is needed because taking a defended knight with the queen is worth 330 - 999 =
    // -669.
    EXPECT_EQ(Texts(GenerateCaptures(0, -20000), D5), "d5c6 d5e6 d5c4 d5e4 d5d6 d5c5 d5e5 d5d4");
    // Knights, slides and the king.
    Place("4k3/8/8/8/8/8/6P1/R3K1N1 w - -");
    // Pawn, knight, rook, king. The rook runs each line to its end before turning, and stops at d1
    // in front of its own king.
    EXPECT_EQ(Texts(Generate(0, 0, 0)),
              "g2g3 g2g4 g1f3 g1h3 g1e2 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1 "
              "e1f1 e1d1 e1f2 e1e2 e1d2");
}

TEST(GenerateMoves, Castling) {
    Place("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    // Castling scores are a fixed base plus history: 10000 + 7 for the short side and 5000 + 3 for
    // the long side. Different history values show that each move reads its own entry.
    generator.historyWhite[E1][G1] = 7;
    generator.historyWhite[E1][C1] = 3;
    std::vector<MoveEntry> moves = Generate(0, 0, 0);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[0].move, MakeMoveWord(E1, G1, Empty, MoveCastling));
    EXPECT_EQ(moves[0].score, 10007);
    EXPECT_EQ(moves[1].move, MakeMoveWord(E1, C1, Empty, MoveCastling));
    EXPECT_EQ(moves[1].score, 5003);
    // Castling sets the top bit of the move word, so a signed word below zero marks it.
    EXPECT_LT(moves[0].move, 0);
    // Same position and rights, but with the in-check argument set, so castling must vanish for
    // that reason alone.
    moves = Generate(0, 1, 0);
    for (const MoveEntry& e : moves) EXPECT_FALSE(IsCastling(e.move));

    moves = Generate(1, 0, 0);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[0].move, MakeMoveWord(E8, G8, Empty, MoveCastling));
    EXPECT_EQ(moves[1].move, MakeMoveWord(E8, C8, Empty, MoveCastling));
    // Black's history table is still zero, so the bare base remains; White's entries must not leak
    // in.
    EXPECT_EQ(moves[1].score, 5000);

    // Squares between king and rook must be empty: b1 counts for the long castling.
    Place("rn2k1nr/8/8/8/8/8/8/RN2K1NR w KQkq -");
    // A king cannot otherwise go two files, so finding e1g1 or e1c1 anywhere in the text would
    // mean castling.
    EXPECT_EQ(Texts(Generate(0, 0, 0)).find("e1g1"), std::string::npos);
    EXPECT_EQ(Texts(Generate(0, 0, 0)).find("e1c1"), std::string::npos);
    EXPECT_EQ(Texts(Generate(1, 0, 0)).find("e8c8"), std::string::npos);
    // Without the right, no castling.
    Place("r3k2r/8/8/8/8/8/8/R3K2R w Qk -");
    // Castling moves lead the list, so the first four characters show which wing is left when the
    // other right is missing.
    EXPECT_EQ(Texts(Generate(0, 0, 0)).substr(0, 4), "e1c1");
    EXPECT_EQ(Texts(Generate(1, 0, 0)).substr(0, 4), "e8g8");
}

TEST(GenerateMoves, Promotions) {
    Place("r3k3/1P6/8/8/8/8/8/4K3 w - -");
    std::vector<MoveEntry> moves = Generate(0, 0, 0);
    ASSERT_GE(moves.size(), 8u);
    // A capturing promotion starts at 6500000 and a quiet one at 6000000. The piece adds 3 for a
    // queen down to 0 for a knight, which keeps the four moves apart in that order.
    const int32_t scores[8] = {6500003, 6500002, 6500001, 6500000, 6000003, 6000002, 6000001, 6000000};
    // The top byte is 0x10 for a promotion plus the piece code: queen 4 gives 0x14, knight 1 gives
    // 0x11.
    const uint32_t tops[8] = {0x14, 0x13, 0x12, 0x11, 0x14, 0x13, 0x12, 0x11};
    EXPECT_EQ(Texts(std::vector<MoveEntry>(moves.begin(), moves.begin() + 8)),
              "b7a8q b7a8r b7a8b b7a8n b7b8q b7b8r b7b8b b7b8n");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(moves[i].score, scores[i]) << i;
        EXPECT_EQ(static_cast<uint32_t>(moves[i].move) >> 24, tops[i]) << i;
        EXPECT_EQ(CapturedPieceOf(moves[i].move), i < 4 ? BlackRook : Empty) << i;
    }
    EXPECT_EQ(Texts(GenerateCaptures(0, 0), B7), "b7a8q b7b8q");
    // The capture generator makes only the queen, so the 3 that ranks it above the other pieces is
    // not added.
    EXPECT_EQ(GenerateCaptures(0, 0)[0].score, 6500000);
    EXPECT_EQ(GenerateCaptures(0, 100000)[1].score, 6000000);  // no threshold on promotions

    Place("4k3/8/8/8/8/8/1p6/R3K3 b - -");
    moves = Generate(1, 0, 0);
    EXPECT_EQ(Texts(moves, B2), "b2a1q b2a1r b2a1b b2a1n b2b1q b2b1r b2b1b b2b1n");
    // Black piece codes are 8 higher: the queen is 0x10 + 12 = 0x1C and the knight 0x10 + 9 =
    // 0x19.
    EXPECT_EQ(static_cast<uint32_t>(moves[0].move) >> 24, 0x1Cu);
    EXPECT_EQ(static_cast<uint32_t>(moves[3].move) >> 24, 0x19u);
    EXPECT_EQ(Texts(GenerateCaptures(1, 0), B2), "b2a1q b2b1q");

    // Blocked and nothing to take: nothing at all, in either generator.
    Place("1n2k3/1P6/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(Texts(Generate(0, 0, 0), B7), "");
    EXPECT_EQ(Texts(GenerateCaptures(0, -20000), B7), "");
}

TEST(GenerateMoves, EnPassant) {
    Place("4k3/8/8/2PpP3/8/8/8/4K3 w - d6");
    std::vector<MoveEntry> moves = Generate(0, 0, pos.epSquare);
    ASSERT_GE(moves.size(), 2u);
    // e5 (d6 + 11) comes after c5 (d6 + 9).
    EXPECT_EQ(moves[0].move, MakeMoveWord(C5, D6, BlackPawn, MoveEnPassant));
    EXPECT_EQ(moves[1].move, MakeMoveWord(E5, D6, BlackPawn, MoveEnPassant));
    // The en passant flag stands alone in the top byte, with no promotion bits beside it.
    EXPECT_EQ(static_cast<uint32_t>(moves[1].move) >> 24, 0x40u);
    EXPECT_EQ(moves[0].score, 2000098);
    // Four pawn moves (c6, cxd6, e6, exd6) and five king moves make 9, so both en passant captures
    // are also legal when played.
    EXPECT_EQ(PerftOfGame(1), 9u);
    // Without the target square no en passant.
    moves = Generate(0, 0, 0);
    for (const MoveEntry& e : moves) EXPECT_FALSE(IsEnPassant(e.move));
    // Not in the capture generators.
    for (const MoveEntry& e : GenerateCaptures(0, -20000)) EXPECT_FALSE(IsEnPassant(e.move));

    Place("4k3/8/8/8/3pP3/8/8/4K3 b - e3");
    moves = Generate(1, 0, pos.epSquare);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0].move, MakeMoveWord(D4, E3, BlackPawn, MoveEnPassant));  // code 8 for both colours
}

TEST(GenerateMoves, CaptureScores) {
    Place("4k3/8/2p5/3p4/8/4N3/8/4K3 w - -");
    generator.historyWhite[E3][C4] = 12;
    std::vector<MoveEntry> moves = Generate(0, 0, 0);
    const MoveEntry* knight = Find(moves, E3, D5);
    ASSERT_NE(knight, nullptr);
    // A losing capture keeps its bare exchange value, 99 - 330 = -231, without the 2000000 base.
    EXPECT_EQ(knight->score, -231);  // below quiet moves with history
    EXPECT_EQ(Find(moves, E3, C4)->score, 12);
    Place("4k3/8/2p5/3p4/4P3/8/8/4K3 w - -");
    moves = Generate(0, 0, 0);
    const MoveEntry* pawn = Find(moves, E4, D5);
    ASSERT_NE(pawn, nullptr);
    // An even trade, 99 - 99 = 0, still gets the base, so zero belongs with the winning captures.
    EXPECT_EQ(pawn->score, 2000000);
    EXPECT_EQ(CapturedPieceOf(pawn->move), BlackPawn);

    Place("4k3/8/8/3q4/8/2N5/8/4K3 w - -");
    EXPECT_EQ(Find(Generate(0, 0, 0), C3, D5)->score, 2000000 + 999);
}

TEST(GenerateCaptures, Threshold) {
    // Bishop 330 is below 400: dropped. Rook 552 defended (exchange 0): dropped.
    Place("4k3/3r4/8/3r4/8/8/8/1b1RK3 w - -");
    EXPECT_EQ(Texts(GenerateCaptures(0, 400)), "");
    // The comparison includes equality: the defended rook's exchange value of 0 passes a threshold
    // of 0.
    EXPECT_EQ(Texts(GenerateCaptures(0, 0)), "d1d5 d1b1");
    // Undefended rook: 552 >= 400, kept with the exchange value as score.
    Place("4k3/8/8/3r4/8/8/8/1b1RK3 w - -");
    std::vector<MoveEntry> captures = GenerateCaptures(0, 400);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(MoveText(captures[0].move), "d1d5");
    EXPECT_EQ(captures[0].score, 552);
    // Pawns are judged on the exchange value alone.
    Place("4k3/8/8/3p4/4P3/8/8/4K3 w - -");
    EXPECT_EQ(Texts(GenerateCaptures(0, 99)), "e4d5");
    EXPECT_EQ(Texts(GenerateCaptures(0, 100)), "");
    // The enemy king is a capture like any other.
    Place("4k3/8/8/8/8/8/8/4K2R w - -");
    const Move up = MakeMoveWord(H1, H8, Empty, 0);
    ASSERT_EQ(MakeWhite(0, up), 1);  // White to move again, for the test
    // With the rook on h8, the slide over g8 and f8 ends on the king.
    EXPECT_EQ(Texts(GenerateCaptures(0, 0)), "h8e8");
    // Needs the same move word that was made, as the rook is taken back by it.
    UnmakeWhite(up);
}

TEST(GenerateMoves, NoQuietMovesInCaptureList) {
    for (const PerftRecord& r : ReadPerftFile()) {
        Place(r.fen.c_str());
        // The low threshold lets losing captures through as well, so the check covers the longest
        // list this generator gives.
        for (const MoveEntry& e : GenerateCaptures(pos.sideToMove, -20000)) {
            // A pawn pushed to the last rank is the one move allowed without a captured man, and
            // only when it becomes a queen of the moving side.
            EXPECT_TRUE(CapturedPieceOf(e.move) != Empty || PromotionPieceOf(e.move) == (pos.sideToMove ? BlackQueen : WhiteQueen))
                << r.fen << " " << MoveText(e.move);
        }
    }
}

}  // namespace
