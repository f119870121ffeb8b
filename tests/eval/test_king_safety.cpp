// King safety: middlegame danger, endgame centralisation, castling and
// development, back ranks and the king attack.
#include "eval/king_safety.h"
#include "eval/terms_fixture.h"

namespace {

using KingSafetyTest = EvalPiecesTest;

TEST_F(KingSafetyTest, TablesFollowTheirRules) {
    for (int t = -8; t <= 119; ++t) {
        int expected;
        if (t < 0) {
            static const int negative[8] = {-25, -25, -20, -20, -15, -15, -10, -5};
            expected = negative[t + 8];
        } else if (t < 8) {
            static const int low[8] = {0, 2, 5, 10, 12, 16, 20, 25};
            expected = low[t];
        } else if (t <= 26) {
            expected = 30 + 5 * (t - 8);
        } else {
            expected = 125;
        }
        EXPECT_EQ(KingAttackTable[t + KingAttackOffset], expected) << "tropism " << t;
    }
    for (int i = 0; i < 64; ++i) {
        int w = 16 + (i > 2 ? (i - 2) / 2 : 0);
        EXPECT_EQ(KingDangerWeight[i], w > 32 ? 32 : w) << i;
    }
    EXPECT_EQ(KingDangerTable[6], 54);
    EXPECT_EQ(KingDangerTable[23], 127);
    for (int i = 24; i < 64; ++i) EXPECT_EQ(KingDangerTable[i], 128);
    // Board layout: rank 8 first, frame zero.
    EXPECT_EQ(KingSquareDanger[G1], 0);
    EXPECT_EQ(KingSquareDanger[A1], 1);
    EXPECT_EQ(KingSquareDanger[E8], 8);
    EXPECT_EQ(KingEndgameBoth[A8], -50);
    EXPECT_EQ(KingEndgameKingside[G7], 0);
    EXPECT_EQ(KingEndgameKingside[H7], -10);
    EXPECT_EQ(KingEndgameQueenside[H8], -90);
    EXPECT_EQ(KingSquareDanger[A8 - 1], 0);
}

TEST_F(KingSafetyTest, InitialPositionIsBalanced) {
    LoadPosition(InitialPositionFen);
    EXPECT_EQ(EvaluateKingSafety(), 0);
    EXPECT_EQ(evalState.whiteKingDanger, 3);
    EXPECT_EQ(evalState.blackKingDanger, 3);
}

TEST_F(KingSafetyTest, HoleOnG2WithEnemyBishopOnF3) {
    // Castled king on g1, pawns f2 g3 h2, both castling rights gone.
    const char* bishopOnF3 = "rn2k1nr/pppq1ppp/8/8/8/5bP1/PPPPPP1P/RNBQ1RK1 w - -";
    const char* bishopOnA6 = "rn2k1nr/pppq1ppp/b7/8/8/6P1/PPPPPP1P/RNBQ1RK1 w - -";
    const char* noQueen = "rn2k1nr/ppp2ppp/8/8/8/5bP1/PPPPPP1P/RNBQ1RK1 w - -";
    LoadPosition(bishopOnA6);
    EvaluateKingSafety();
    const int base = evalState.whiteKingDanger;
    LoadPosition(bishopOnF3);
    EvaluateKingSafety();
    EXPECT_EQ(evalState.whiteKingDanger, base + 3);
    // Without a Black queen the hole does not count and White's danger halves.
    LoadPosition(noQueen);
    EvaluateKingSafety();
    EXPECT_EQ(evalState.whiteKingDanger, base >> 1);
}

TEST_F(KingSafetyTest, DangerByCastlingState) {
    LoadPosition("r3k3/ppp2ppp/8/8/8/8/PPP2PPP/R3K2R w KQ -");
    EvaluateKingSafety();
    // Both wings possible: 3 on e1, plus 2 and 4 for the pawnless d- and e-files.
    EXPECT_EQ(evalState.whiteKingDanger, (3 + 2 + 4) >> 1);  // Black has no queen: halved
    LoadPosition("q3k3/ppp2ppp/8/8/8/8/PPP2PPP/R3K2R w KQ -");
    EvaluateKingSafety();
    EXPECT_EQ(evalState.whiteKingDanger, 3 + 2 + 4);
    // Only kingside castling left: half the kingside shelter is added.
    LoadPosition("q3k3/ppp2ppp/8/8/8/8/PPP2P2/R3K2R w K -");
    const int kingsideShelter = evalState.currentPawnEntry->whiteKingsideShelter;
    EvaluateKingSafety();
    EXPECT_EQ(evalState.whiteKingDanger, 3 + (kingsideShelter >> 1) + 2 + 4);
    // Both wings gone, king on e1: the full kingside shelter and the e-file amounts.
    LoadPosition("q3k3/ppp2ppp/8/8/8/8/PPP2P2/R3K2R w - -");
    EvaluateKingSafety();
    EXPECT_EQ(evalState.whiteKingDanger, 3 + kingsideShelter + 2 + 4);
    // Both wings gone, king on d1: queenside shelter and the c-, d-, e-file amounts.
    LoadPosition("q3k3/ppp2ppp/8/8/8/8/PPP2P2/R2K3R w - -");
    const int queensideShelter = evalState.currentPawnEntry->whiteQueensideShelter;
    EvaluateKingSafety();
    EXPECT_EQ(evalState.whiteKingDanger, 3 + queensideShelter + 0 + 4 + 2);
}

TEST_F(KingSafetyTest, EndgameCentralisationByPawnWings) {
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"k7/p7/8/8/3K4/8/7P/8 w - -", 30 - (-50)},   // both wings: d4 30, a8 mirrored to a1 -50
        {"k7/7p/8/8/3K4/8/7P/8 w - -", -10 - (-90)},  // kingside only
        {"k7/p7/8/8/3K4/8/P7/8 w - -", 30 - (-30)},   // queenside only
        {"k7/8/8/8/3K4/8/8/8 w - -", 0},              // no pawns
        {"8/p7/4k3/8/8/4K3/7P/8 w - -", 0},           // mirror squares
    };
    for (const Case& c : cases) {
        LoadPosition(c.fen);
        EXPECT_EQ(EvaluateKingCentralisation(), c.expected) << c.fen;
    }
}

TEST_F(KingSafetyTest, CastlingTerms) {
    struct Case {
        const char* fen;
        int castled, rootRights, expected;
    };
    const Case cases[] = {
        // Both rights, not castled: the wing is undecided.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 2, -24},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 1, -24},
        // c-pawn blocked by the knight on c3 in a closed d5 centre.
        {"rnbqkbnr/ppp1pppp/8/3p4/3P4/2N5/PPP1PPPP/R1BQKBNR w KQkq -", 0, 1, -6 - 24},
        // ... not when Black also has a pawn on e5.
        {"rnbqkbnr/ppp2ppp/8/3pp3/3P4/2N5/PPP1PPPP/R1BQKBNR w KQkq -", 0, 1, -24},
        // d2 and e2 pawns behind pieces, queen off d1.
        {"rnbqkbnr/pppppppp/8/8/8/3BN3/PPPPPPPP/R3K2R w KQkq -", 0, 1, -12 - 12 - 12 - 24},
        // Castled kingside with a weaker kingside shelter (3 vs 0): KingDangerTable[6].
        {"4k3/pppppppp/8/8/6P1/8/PPPPPP1P/6K1 w - -", 1, 2, -54},
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/6K1 w - -", 1, 2, 0},
        // Castled queenside: own wing is the better one, nothing.
        {"4k3/pppppppp/8/8/6P1/8/PPPPPP1P/2K5 w - -", 1, 2, 0},
        // Only one root right: the shelter comparison is skipped.
        {"4k3/pppppppp/8/8/6P1/8/PPPPPP1P/6K1 w - -", 1, 1, 0},
        // Both rights lost without castling: -20 and -20 per Black queen.
        {"4k3/8/8/8/8/8/8/4K3 w - -", 0, 1, -20},
        {"3qk3/8/8/8/8/8/8/4K3 w - -", 0, 1, -40},
        {"3qk3/8/8/8/8/8/8/q3K3 w - -", 0, 2, -60},
    };
    for (const Case& c : cases) {
        LoadPosition(c.fen, c.castled, 0);
        evalState.rootCastlingRightsWhite = c.rootRights;
        EXPECT_EQ(EvaluateCastlingWhite(), c.expected) << c.fen;
        // The Black twin sees the mirrored position with the opposite sign.
        LoadPosition(FlipFen(c.fen), 0, c.castled);
        evalState.rootCastlingRightsBlack = c.rootRights;
        EXPECT_EQ(EvaluateCastlingBlack(), -c.expected) << FlipFen(c.fen);
    }
}

TEST_F(KingSafetyTest, BackRanks) {
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"6k1/8/8/8/8/8/8/6KR w - -", -30},     // rook shut in on h1
        {"6k1/8/8/8/8/8/8/5RK1 w - -", 0},      // f1 is on the other side of the king
        {"6k1/8/8/8/8/8/7R/6K1 w - -", -30},    // rook on h2
        {"6k1/8/8/8/8/8/7R/7K w - -", -30},     // king in the corner, rook on h2
        {"6k1/8/8/8/8/8/5PPP/6K1 w - -", -12},  // no luft
        {"6k1/8/8/8/8/8/5PPP/6KR w - -", -42},
        {"6k1/8/8/8/8/8/8/RK6 w - -", -30},     // queenside corner
        {"6k1/8/8/8/8/8/R7/2K5 w - -", -30},    // rook on a2
        {"6k1/8/8/8/8/8/8/R2K4 w - -", 0},      // d1 is not a corner square
        {"6kr/5ppp/8/8/8/8/8/6K1 w - -", 42},   // the Black twins
        {"rk6/8/8/8/8/8/8/6K1 w - -", 30},
        {"6k1/8/8/8/8/8/5PPP/5K2 w - -", 0},    // pawns not in front of the king
    };
    for (const Case& c : cases) {
        LoadPosition(c.fen);
        EXPECT_EQ(EvaluateBackRanks(), c.expected) << c.fen;
        LoadPosition(FlipFen(c.fen));
        EXPECT_EQ(EvaluateBackRanks(), -c.expected) << FlipFen(c.fen);
    }
}

TEST_F(KingSafetyTest, KingAttackWeighsTropismByDanger) {
    evalState.whiteTropism = 10;
    evalState.blackTropism = 0;
    evalState.whiteKingDanger = 0;
    evalState.blackKingDanger = 20;
    EXPECT_EQ(EvaluateKingAttack(), 62);  // 40 x 25 >> 4
    evalState.whiteTropism = 0;
    evalState.blackTropism = 10;
    evalState.whiteKingDanger = 20;
    evalState.blackKingDanger = 0;
    EXPECT_EQ(EvaluateKingAttack(), -62);
    // Each product is shifted on its own: 5 x 17 >> 4 = 5, 2 x 17 >> 4 = 2.
    evalState.whiteTropism = 2;
    evalState.blackTropism = 1;
    evalState.whiteKingDanger = 4;
    evalState.blackKingDanger = 4;
    EXPECT_EQ(EvaluateKingAttack(), 5 - 2);
    // The floor of the tropism sum: -25 at weight 16.
    evalState.whiteTropism = -8;
    evalState.blackTropism = 0;
    evalState.whiteKingDanger = evalState.blackKingDanger = 0;
    EXPECT_EQ(EvaluateKingAttack(), -25);
}

}  // namespace
