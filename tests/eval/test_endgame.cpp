// Endgame knowledge: the recognizer, the mop-up term and opposite-coloured
// bishops, alone and through Evaluate.
#include "eval/endgame.h"
#include "eval/terms_fixture.h"

namespace {

using EndgameTest = EvalPiecesTest;

TEST_F(EndgameTest, TablesLaidOutLikeTheBoard) {
    EXPECT_EQ(KbnDarkCorner[A1], 100);
    EXPECT_EQ(KbnDarkCorner[H8], 100);
    EXPECT_EQ(KbnDarkCorner[A8], 30);
    EXPECT_EQ(KbnLightCorner[A8], 100);
    EXPECT_EQ(KbnLightCorner[H1], 100);
    EXPECT_EQ(KbnLightCorner[D4], 40);
    EXPECT_EQ(KbnLightCorner[D5], 40);
    EXPECT_EQ(LoneKingEdge[D4], 40);
    EXPECT_EQ(LoneKingEdge[B7], 80);
    EXPECT_EQ(LoneKingEdge[C1], 93);
}

struct RecognizerCase {
    const char* fen;
    int side;
    WinRestriction expected;
};

TEST_F(EndgameTest, Recognizer) {
    const RecognizerCase cases[] = {
        // Wrong bishop: the light bishop does not control h8 and the king is there.
        {"7k/8/8/4K2P/4B3/8/8/8 w - -", 0, EndgameDraw},
        // The dark bishop controls h8.
        {"7k/8/8/4K2P/3B4/8/8/8 w - -", 0, WinRestrictionNone},
        // Bare rook pawn with the defending king in the corner.
        {"7k/8/8/7P/8/8/8/K7 w - -", 0, EndgameDraw},
        {"7k/8/8/7P/8/8/8/K7 w - -", 1, EndgameDraw},
        // Pawns on both rook files: no ruling.
        {"7k/8/8/7P/P7/8/8/K7 w - -", 0, WinRestrictionNone},
        // The defending king far away: no draw.
        {"k7/8/8/7P/8/8/8/6K1 w - -", 0, WinRestrictionNone},
        // A pawn that is not a rook pawn: no ruling at all.
        {"7k/8/8/6P1/8/8/8/K7 w - -", 0, WinRestrictionNone},
        // Bishop and knight with a pawn always keep winning chances.
        {"7k/8/8/8/8/8/P7/KBN5 w - -", 0, WinRestrictionNone},
        // Material that cannot win.
        {"7k/8/8/8/8/8/8/KNN5 w - -", 0, BlackCannotWin},      // two knights: White may win
        {"k7/8/8/8/8/8/8/KR3n2 w - -", 0, WhiteCannotWin},     // rook against knight
        {"k7/8/8/8/8/8/8/KN3b2 w - -", 0, WhiteCannotWin},     // knight against bishop
        {"k7/8/8/8/8/8/8/KBN2b2 w - -", 0, WhiteCannotWin},    // two minors against one
        {"kr6/n7/8/8/8/8/P7/KR6 w - -", 0, BlackCannotWin},    // rook and knight against rook and pawn
        {"8/8/8/4k3/8/4P3/4K3/r6R w - -", 0, WinRestrictionNone},  // rook and pawn against rook
        {"7k/8/8/8/8/8/8/K7 w - -", 0, WhiteCannotWin},        // bare kings
        // Black's rook pawn: the light bishop controls h1.
        {"k7/8/8/8/7p/8/8/3K1b2 w - -", 0, WinRestrictionNone},
        // Black's corner test counts White's tempo as written: Kd1 four steps
        // from h1, the pawn three: drawn with White to move, not with Black.
        {"k7/8/8/8/7p/8/8/3K4 w - -", 0, EndgameDraw},
        {"k7/8/8/8/7p/8/8/3K4 b - -", 1, WinRestrictionNone},
        // A dark bishop does not help Black's h-pawn either.
        {"k7/8/8/8/7p/8/8/3Kb3 w - -", 0, EndgameDraw},
        // a-pawn with the dark bishop, which does not control a8.
        {"k7/8/P7/8/8/8/8/4B1K1 w - -", 0, EndgameDraw},
        // ... the light one does.
        {"k7/8/P7/8/8/8/8/5BK1 w - -", 0, WinRestrictionNone},
    };
    for (const RecognizerCase& c : cases) {
        LoadPosition(c.fen);
        EXPECT_EQ(RecognizeEndgame(c.side), c.expected) << c.fen << " side " << c.side;
    }
}

TEST_F(EndgameTest, MopUp) {
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        // Dark bishop, Black king on h8: KbnDarkCorner 100 + 45 - 15 x 7.
        {"7k/8/8/8/8/8/8/K1BN4 w - -", 100 + 45 - 105},
        // Light bishop: h8 is the wrong corner.
        {"7k/8/8/8/8/8/8/KB1N4 w - -", 30 + 45 - 105},
        // Rook against king: the lone king's edge table.
        {"k7/2K5/8/8/8/8/8/7R w - -", 100 + 45 - 30},
        // Black's bishop and knight: the table of Black's bishop colour at White's king.
        {"k1bn4/8/8/8/8/8/8/7K w - -", -100 - 45 + 105},
        // Equal material: only the corner term, here none.
        {"k7/8/8/8/8/8/8/KN3b2 w - -", 0},
        {"7k/8/8/8/8/8/8/K7 w - -", 0},
    };
    for (const Case& c : cases) {
        LoadPosition(c.fen);
        EXPECT_EQ(EvaluateMopUp(), c.expected) << c.fen;
    }
}

TEST_F(EndgameTest, EvaluateAppliesRulings) {
    struct Case {
        const char* fen;
        int side;
        int expected;
    };
    const Case cases[] = {
        {"7k/8/8/4K2P/4B3/8/8/8 w - -", 0, 0},
        // Drawn whatever the material: three h-pawns and the wrong bishop.
        {"7k/8/7P/4K2P/4B2P/8/8/8 w - -", 0, 0},
        {"7k/8/8/7P/8/8/8/K7 w - -", 0, 0},
        {"k7/2K5/8/8/8/8/8/7R w - -", 0, 552 + 100 + 45 - 30},
        {"k7/8/8/8/8/8/8/KR3n2 w - -", 0, 0},
        {"7k/8/8/8/8/8/8/KNN5 w - -", 0, 660 + 100 + 45 - 105},
        {"7k/8/8/8/8/8/8/K7 w - -", 0, 0},
    };
    for (const Case& c : cases) {
        LoadPosition(c.fen);
        EXPECT_EQ(Evaluate(c.side, -32767, 32767), c.expected) << c.fen;
    }
    // With the dark bishop the full evaluation runs: clearly better for White.
    LoadPosition("7k/8/8/4K2P/3B4/8/8/8 w - -");
    EXPECT_GT(Evaluate(0, -32767, 32767), 300);
}

TEST_F(EndgameTest, OppositeColouredBishops) {
    // Bishops c1 (dark) and d5 (light), one pawn up: a quarter of the score.
    LoadPosition("4k3/pp6/8/3b4/8/8/PPP5/2B1K3 w - -");
    ASSERT_EQ(pos.materialBalance, 99);
    EXPECT_EQ(ScaleOppositeBishops(100), 25);
    EXPECT_EQ(ScaleOppositeBishops(-101), -26);  // arithmetic shift: the floor
    // Same-coloured bishops: unchanged.
    LoadPosition("4k3/pp6/8/2b5/8/8/PPP5/2B1K3 w - -");
    EXPECT_EQ(ScaleOppositeBishops(100), 100);
    // Three pawns up: halved.
    LoadPosition("4k3/pp6/8/3b4/8/8/PPPPP3/2B1K3 w - -");
    ASSERT_EQ(pos.materialBalance, 297);
    EXPECT_EQ(ScaleOppositeBishops(301), 150);
    EXPECT_EQ(ScaleOppositeBishops(-301), -151);
    // With a rook each, three pawns up: only the positional part is halved.
    LoadPosition("r3k3/pp6/8/3b4/8/8/PPPPP3/2B1K2R w - -");
    EXPECT_EQ(ScaleOppositeBishops(400), 297 + 51);
    EXPECT_EQ(ScaleOppositeBishops(200), 297 - 49);
    // With a rook each and a one-pawn difference: unchanged.
    LoadPosition("r3k3/pp6/8/3b4/8/8/PPP5/2B1K2R w - -");
    EXPECT_EQ(ScaleOppositeBishops(200), 200);
    // Too much material (a queen each): unchanged.
    LoadPosition("q3k3/pp6/8/3b4/8/8/PPP5/2B1K2Q w - -");
    EXPECT_EQ(ScaleOppositeBishops(200), 200);
}

}  // namespace
