// Piece placement: knights and outposts, bishops, rooks, queens and the
// tropism sums they feed.
#include "eval/eval_common.h"
#include "eval/terms_fixture.h"

namespace {

using PiecesTest = EvalPiecesTest;

struct Case {
    const char* fen;
    int expected;
};

// Checks a White routine on each case and its Black twin on the mirrored case.
void CheckTwins(const Case* cases, size_t count, Score (*white)(), Score (*black)()) {
    for (size_t i = 0; i < count; ++i) {
        LoadPosition(cases[i].fen);
        EXPECT_EQ(white(), cases[i].expected) << cases[i].fen;
        const std::string flipped = FlipFen(cases[i].fen);
        LoadPosition(flipped);
        EXPECT_EQ(black(), -cases[i].expected) << flipped;
    }
}

TEST_F(PiecesTest, TablesLaidOutLikeTheBoard) {
    EXPECT_EQ(KnightTable[G6], 3);
    EXPECT_EQ(KnightTable[B6], 2);
    EXPECT_EQ(KnightTable[A8], -16);
    EXPECT_EQ(KnightOutpost[D5], 20);
    EXPECT_EQ(KnightOutpost[E3], 6);
    EXPECT_EQ(KnightOutpost[B5], 0);
    EXPECT_EQ(BishopTable[B2], 2);
    EXPECT_EQ(BishopTable[H1], -16);
    EXPECT_EQ(QueenTable[A7], -15);
    EXPECT_EQ(QueenTable[B3], -10);
    for (int rank = 0; rank < 8; ++rank) EXPECT_EQ(RookTable[21 + 10 * rank + 3], 6);
}

TEST_F(PiecesTest, KnightOutposts) {
    const Case cases[] = {
        // d5 with one supporting pawn, no enemy minor to challenge it: 6 + 20 + 20.
        {"7k/8/8/3N4/2P5/8/8/K7 w - -", 46},
        // A Black knight could: the single support gives half.
        {"n6k/8/8/3N4/2P5/8/8/K7 w - -", 36},
        // Two supports give the full amount again.
        {"n6k/8/8/3N4/2P1P3/8/8/K7 w - -", 46},
        // A Black bishop on the knight's colour (a8 is light, like d5) ...
        {"b6k/8/8/3N4/2P5/8/8/K7 w - -", 36},
        // ... but one on the other colour cannot.
        {"1b5k/8/8/3N4/2P5/8/8/K7 w - -", 46},
        // Unsupported outpost.
        {"7k/8/8/3N4/8/8/8/K7 w - -", 26},
        // A Black pawn on c6 can drive it away: no outpost.
        {"7k/8/2p5/3N4/2P5/8/8/K7 w - -", 6},
        // So can one on e7 (the e-file neighbours d5, two ranks up).
        {"7k/4p3/8/3N4/2P5/8/8/K7 w - -", 6},
        // e6 in front of a Black pawn on e7: 6 + 8 + 12.
        {"7k/4p3/4N3/8/8/8/8/K7 w - -", 26},
        {"7k/8/4N3/8/8/8/8/K7 w - -", 14},
        // Off the outpost squares only the table counts.
        {"7k/8/8/1N6/2P5/8/8/K7 w - -", 2},
    };
    CheckTwins(cases, sizeof(cases) / sizeof(cases[0]), EvaluateKnightsWhite, EvaluateKnightsBlack);
}

TEST_F(PiecesTest, KnightAndBishopTropism) {
    LoadPosition("7k/8/8/8/8/8/8/K5NB w - -");  // g1 and h1: six and seven steps from h8
    EvaluatePieces();
    EXPECT_EQ(evalState.whiteTropism, 0);
    LoadPosition("7k/8/5N2/6B1/8/8/8/K7 w - -");  // f6 two steps, g5 three steps
    EvaluatePieces();
    EXPECT_EQ(evalState.whiteTropism, 3 + 2);
    EXPECT_EQ(evalState.blackTropism, 0);
}

TEST_F(PiecesTest, BishopColourPairAndFianchetto) {
    const Case cases[] = {
        // One light bishop, five White pawns on light squares, a rook so that
        // the bishop-against-knights bonus is out: -20.
        {"4k3/8/8/8/2B5/1P1P1P1P/P7/R3K3 w - -", -20},
        // Without the rook (weight 3 < 7, no Black bishop, pawns on both wings): +30.
        {"4k3/8/8/8/2B5/1P1P1P1P/P7/4K3 w - -", 10},
        // A dark bishop with the same pawns: none of them on its colour.
        {"4k3/8/8/8/3B4/1P1P1P1P/P7/R3K3 w - -", 0},
        // Pawns on one wing only: no bonus.
        {"4k3/8/8/8/2B5/5P1P/8/4K3 w - -", -8 + 0},
        // The pair.
        {"4k3/8/8/8/2BB4/8/8/4K3 w - -", 25},
        // Middlegame fianchetto: king g1, pawn g3, bishop g2 (and the pair).
        {"rnbqkbnr/pppppppp/8/8/8/6P1/PPPPPPBP/RNBQ1RK1 w kq -", 35},
        // The same in the endgame (Black's pieces gone): no fianchetto.
        {"4k3/pppppppp/8/8/8/6P1/PPPPPPBP/RNBQ1RK1 w - -", 25},
        // Queenside fianchetto with one dark... b2 is dark: bishop b2, pawn b3, king b1.
        {"rnbqkbnr/pppppppp/8/8/8/1P6/PBPPPPPP/1KRQ1BNR w kq -", 25 + 10},
        // No pawn on g3: no fianchetto.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPBP/RNBQ1RK1 w kq -", 25},
    };
    CheckTwins(cases, sizeof(cases) / sizeof(cases[0]), EvaluateBishopPairWhite, EvaluateBishopPairBlack);
}

TEST_F(PiecesTest, Rooks) {
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/K2R4 w - -", 6 + 24},           // pawnless file
        {"7k/3p4/8/8/8/8/8/K2R4 w - -", 6 + 5},          // only a Black pawn on the file
        {"7k/p7/8/8/8/8/P7/RN5K w - -", -20},            // boxed in the corner
        {"7k/p7/8/8/8/8/P7/R6K w - -", 0},
        {"7k/8/8/8/8/8/P7/R6K w - -", 20},               // behind the passed a-pawn
        // Two rooks on the seventh, Black king on the eighth: 30 + 30 + 16.
        {"6k1/2R2R2/8/8/8/8/8/K7 w - -", 28 + 28 + 76},
        {"8/2R2R2/8/7k/8/8/8/K7 w - -", 28 + 28},
        {"6k1/2R1BR2/8/8/8/8/8/K7 w - -", 28 + 28 + 60},  // a bishop between them
        // Behind its own passed pawn, a knight in between: +20.
        {"7k/8/8/4P3/8/4N3/8/K3R3 w - -", 6 + 20},
        {"7k/8/8/4P3/8/4P3/8/K3R3 w - -", 6},            // another pawn in between
        // Behind the enemy's passed pawn.
        {"4R3/8/7k/8/8/4p3/8/K7 w - -", 6 + 5 + 20},
        // In front of its own passed pawn: nothing for the pawn.
        {"7k/8/4R3/4P3/8/8/8/K7 w - -", 6},
    };
    CheckTwins(cases, sizeof(cases) / sizeof(cases[0]), EvaluateRooksWhite, EvaluateRooksBlack);
}

TEST_F(PiecesTest, RookTropismUsesOpenFiles) {
    // Rook on the pawnless f-file, Black king g8: RookFileTropism[1] = 3 beats
    // RookTropism[distance 7] = 0.
    LoadPosition("6k1/8/8/8/8/8/8/K4R2 w - -");
    EvaluatePieces();
    EXPECT_EQ(evalState.whiteTropism, 3);
    // A White pawn in front closes the file for the tropism.
    LoadPosition("6k1/8/8/8/8/5P2/8/K4R2 w - -");
    EvaluatePieces();
    EXPECT_EQ(evalState.whiteTropism, 0);
}

TEST_F(PiecesTest, Queens) {
    const Case cases[] = {
        {"6k1/8/8/8/8/8/8/K2Q4 w - -", 0},
        {"6k1/8/8/8/3Q4/8/8/K7 w - -", 12},
        // On the seventh beside a rook with the Black king on the eighth: +10 once.
        {"6k1/Q1R5/8/8/8/8/8/K7 w - -", -15 + 10},
        {"6k1/QNR5/8/8/8/8/8/K7 w - -", -15},
        {"6k1/QRR5/8/8/8/8/8/K7 w - -", -15 + 10},
    };
    CheckTwins(cases, sizeof(cases) / sizeof(cases[0]), EvaluateQueensWhite, EvaluateQueensBlack);
}

TEST_F(PiecesTest, QueenRewardsTheMoreExposedKing) {
    LoadPosition("6k1/8/8/8/8/8/8/K2Q4 w - -");
    evalState.whiteKingDanger = 5;
    evalState.blackKingDanger = 10;
    EXPECT_EQ(EvaluateQueensWhite(), 30);
    evalState.blackKingDanger = 9;
    EXPECT_EQ(EvaluateQueensWhite(), 0);
}

TEST_F(PiecesTest, FarWingQueenTropismFloor) {
    // Two queens on a3 and b3, far from the king on h8, six White pawns: each
    // takes 8 off the tropism, which stops at -8.
    LoadPosition("7k/8/8/8/8/QQ6/PPPPPP2/6K1 w - -");
    EvaluatePieces();
    EXPECT_EQ(evalState.whiteTropism, -8);
    // With four pawns the queens keep their (zero) tropism.
    LoadPosition("7k/8/8/8/8/QQ6/PPPP4/6K1 w - -");
    EvaluatePieces();
    EXPECT_EQ(evalState.whiteTropism, 0);
    // Queen b3 alone with six pawns: -8 exactly.
    LoadPosition("7k/8/8/8/8/1Q6/PPPPPP2/6K1 w - -");
    EvaluatePieces();
    EXPECT_EQ(evalState.whiteTropism, -8);
}

TEST_F(PiecesTest, EvaluatePiecesResetsTropism) {
    LoadPosition("7k/8/5N2/6B1/8/8/8/K7 w - -");
    evalState.whiteTropism = 99;
    evalState.blackTropism = 99;
    EvaluatePieces();
    EXPECT_EQ(evalState.whiteTropism, 5);
    EXPECT_EQ(evalState.blackTropism, 0);
}

}  // namespace
