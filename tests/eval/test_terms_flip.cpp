// Colour symmetry: each term, and the whole evaluation, gives the negated
// value for the position with the colours exchanged.
#include "eval/endgame.h"
#include "eval/king_safety.h"
#include "eval/terms_fixture.h"

namespace {

using FlipTest = EvalPiecesTest;

// Feeds each table position to Terms twice, once as written and once through FlipFen with the
// other side to move, and compares the two TermValues records field by field. Terms loads the
// position into global state, sets the root castling rights in evalState, then calls the terms one
// after another and copies further results out of evalState on the way. Signed scores must come
// back negated, per-colour amounts must change places, and the endgame verdict passes through
// Mirrored. A second test pins the initial position to zero.
struct FlipCase {
    const char* fen;
    int whiteCastled, blackCastled;
    // Given apart from the FEN because the two may differ: the fifth entry has no castling rights
    // in its FEN, yet 1 for White and 2 for Black here.
    int rootRightsWhite, rootRightsBlack;
};

// Positions free of the deliberately one-sided rules (rook-pawn corner tests,
// the light-corner table of bishop and knight against king).
const FlipCase flipCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0, 2, 2},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 0, 0, 1, 1},
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -", 0, 1, 2, 2},
    {"2kr3r/ppp2ppp/2n5/3q4/3P4/2P2N2/P4PPP/R2Q1RK1 w - -", 1, 1, 2, 2},
    {"2kr3r/ppp2ppp/2n5/3q4/3P4/2P2N2/P4PPP/R2Q1RK1 b - -", 1, 1, 1, 2},
    {"r4rk1/1R3ppp/p7/2pN4/8/1P4P1/P4PBP/3R2K1 w - -", 1, 1, 0, 0},
    {"6k1/5ppp/8/3B4/8/8/5PPP/3b2K1 w - -", 1, 1, 0, 0},
    {"r3k2r/pppq1ppp/2n1bn2/3pp3/1b1PP3/2N1BN2/PPPQ1PPP/R3KB1R b KQkq -", 0, 0, 2, 2},
    {"r2q1rk1/pp3ppp/2p1b3/3nN3/3P4/8/PP2BPPP/R2Q1RK1 w - -", 1, 1, 2, 2},
    {"6k1/QR3ppp/8/8/8/8/5PPP/6K1 w - -", 1, 1, 0, 0},
    {"r1b2rk1/ppq2pbp/2np1np1/4p3/2P1P3/2N1BP2/PP1QN1PP/R3KB1R w KQ -", 0, 1, 2, 1},
    {"1k1r3r/pbpq1pp1/1p2pn1p/8/1b1P4/2NBPN2/PPQ2PPP/2KR3R w - -", 1, 0, 0, 2},
    {"8/5k2/8/3P4/8/8/1K6/8 w - -", 0, 0, 0, 0},
    {"8/5k2/8/3P4/8/8/1K6/8 b - -", 0, 0, 0, 0},
    {"8/2p2k2/8/3P4/8/8/1K4p1/8 w - -", 0, 0, 0, 0},
    {"4k3/8/8/8/8/8/8/R3K3 w Q -", 0, 0, 1, 0},
    {"8/8/3k4/8/8/4K3/8/2BN4 w - -", 0, 0, 0, 0},
    {"8/8/3k4/8/3r4/4K3/8/8 w - -", 0, 0, 0, 0},
    {"r5k1/5ppp/8/8/8/8/5PPP/1R4K1 w - -", 1, 1, 0, 0},
    {"6k1/1q3ppp/8/8/8/8/PPPPPP2/1Q4K1 w - -", 1, 1, 0, 0},
    {"3r2k1/pp3pp1/2p4p/8/3N4/2P3P1/PP3P1P/3R2K1 b - -", 1, 1, 0, 0},
    {"r3r1k1/1b3ppp/p3n3/1p2N3/3B4/P5P1/1P3PBP/R3R1K1 w - -", 1, 1, 0, 0},
};

struct TermValues {
    Score kingSafety, centralisation, castlingWhite, castlingBlack, backRanks, pieces, attack, mopUp,
        evaluation;
    // Amounts held per colour, so the flip exchanges the two fields without changing their sign.
    int32_t whiteDanger, blackDanger, whiteTropismSum, blackTropismSum;
    WinRestriction restriction;
};

// The flag exchanges only the per-colour inputs of c; the caller must pass fen and side already
// flipped. An entry ending in 0, 1, 2, 1 is loaded flipped with castled flags 1, 0 and root rights
// 1 for White, 2 for Black.
TermValues Terms(const std::string& fen, int side, const FlipCase& c, bool flipped) {
    LoadPosition(fen, flipped ? c.blackCastled : c.whiteCastled, flipped ? c.whiteCastled : c.blackCastled);
    evalState.rootCastlingRightsWhite = flipped ? c.rootRightsBlack : c.rootRightsWhite;
    evalState.rootCastlingRightsBlack = flipped ? c.rootRightsWhite : c.rootRightsBlack;
    TermValues v{};
    v.kingSafety = EvaluateKingSafety();
    // Copied at once, since evalState is shared and a later call could overwrite it.
    v.whiteDanger = evalState.whiteKingDanger;
    v.blackDanger = evalState.blackKingDanger;
    v.centralisation = EvaluateKingCentralisation();
    v.castlingWhite = EvaluateCastlingWhite();
    v.castlingBlack = EvaluateCastlingBlack();
    v.backRanks = EvaluateBackRanks();
    v.pieces = EvaluatePieces();
    v.whiteTropismSum = evalState.whiteTropism;
    v.blackTropismSum = evalState.blackTropism;
    v.attack = EvaluateKingAttack();
    v.mopUp = EvaluateMopUp();
    v.restriction = RecognizeEndgame(side);
    // The widest window used here, so that the bounds are themselves symmetric and leave room for
    // the full score.
    v.evaluation = Evaluate(side, -32767, 32767);
    return v;
}

// Only the two one-sided verdicts change places; any other value names no single colour and must
// match as it is.
WinRestriction Mirrored(WinRestriction r) {
    if (r == WhiteCannotWin) return BlackCannotWin;
    if (r == BlackCannotWin) return WhiteCannotWin;
    return r;
}

TEST_F(FlipTest, EveryTermIsColourSymmetric) {
    for (const FlipCase& c : flipCases) {
        // With blanks on both sides, the letter can match only the side-to-move field, not a
        // bishop in the board field.
        const int side = std::string(c.fen).find(" b ") != std::string::npos ? 1 : 0;
        const std::string flippedFen = FlipFen(c.fen);
        const TermValues a = Terms(c.fen, side, c, false);
        const TermValues b = Terms(flippedFen, 1 - side, c, true);
        SCOPED_TRACE(std::string(c.fen) + "  <->  " + flippedFen);
        EXPECT_EQ(a.kingSafety, -b.kingSafety);
        EXPECT_EQ(a.whiteDanger, b.blackDanger);
        EXPECT_EQ(a.blackDanger, b.whiteDanger);
        EXPECT_EQ(a.centralisation, -b.centralisation);
        // The castling terms are both negated and crossed: White's value must reappear, with the
        // opposite sign, as Black's.
        EXPECT_EQ(a.castlingWhite, -b.castlingBlack);
        EXPECT_EQ(a.castlingBlack, -b.castlingWhite);
        EXPECT_EQ(a.backRanks, -b.backRanks);
        EXPECT_EQ(a.pieces, -b.pieces);
        EXPECT_EQ(a.whiteTropismSum, b.blackTropismSum);
        EXPECT_EQ(a.blackTropismSum, b.whiteTropismSum);
        EXPECT_EQ(a.attack, -b.attack);
        EXPECT_EQ(a.mopUp, -b.mopUp);
        EXPECT_EQ(a.restriction, Mirrored(b.restriction));
        // Negation holds only for a score counted from one fixed colour; a score relative to the
        // side to move would come out equal, as the side is exchanged too.
        EXPECT_EQ(a.evaluation, -b.evaluation);
    }
}

TEST_F(FlipTest, InitialPositionEvaluatesToZero) {
    for (int rights = 0; rights <= 2; ++rights)
        for (int side = 0; side <= 1; ++side) {
            LoadPosition(InitialPositionFen);
            // Set after loading so that the load cannot overwrite it, and alike for both colours
            // to keep the position symmetric.
            evalState.rootCastlingRightsWhite = evalState.rootCastlingRightsBlack = rights;
            EXPECT_EQ(Evaluate(side, -32767, 32767), 0) << "rights " << rights << " side " << side;
        }
}

}  // namespace
