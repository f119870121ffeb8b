// Colour symmetry of the search: a position and its colour-flipped twin,
// each searched from cleared tables to the same depth, must
// choose the mirrored move with the same score from the side to move's view.
// This guards the one body that serves both twins of the root, tree and
// quiescence searches. Node counts are not compared: Black's capture
// generator keeps White's offset order, and the hash keys put the two
// positions in different table slots, so the trees differ in shape.
// The positions keep pieces on both sides and the kings in the centre or
// castled on their own side, away from the evaluation's deliberately
// asymmetric terms.
#include "search/search_fixture.h"
#include "search/search_limits.h"

#include <string>

#include "eval/eval_common.h"

namespace {

struct FlipCase {
    const char* fen;
    int depth;
};

struct RootResult {
    Move move;
    Score score;  // side to move's view
    std::string line;
};

}  // namespace

class SearchFlipTest : public SearchTest {
protected:
    // Searches fen from cleared tables, as the fixture's start does.
    RootResult SearchFrom(const std::string& fen, int depth) {
        SearchTest::SetUp();
        Setup(fen.c_str());
        NoDeadlineAndNoInput();
        searchLimits.depth = depth;
        RootResult r;
        r.move = RootSearch();
        r.score = thisThread.rootScore;
        r.line = Text(r.move);
        return r;
    }
};

TEST_F(SearchFlipTest, FlippedPositionGivesMirroredMoveAndSameScore) {
    const FlipCase cases[] = {
        // Open game, castling rights on both sides.
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -", 6},
        // Many captures and both sides able to castle.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5},
        // Promotions on both wings, Black to move.
        {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -", 5},
        // Rook ending.
        {"8/3k4/4R3/1p1r1p2/p4P2/P1K1P3/1P6/8 w - -", 8},
        // Mate in two: the mate score and its distance.
        {"1r5k/6pp/8/8/8/8/4RPPP/4R1K1 w - -", 4},
        // En passant available at the root.
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6", 6},
        // The side to move is in check.
        {"rnb1kbnr/pppp1ppp/8/4p3/4P2q/5P2/PPPP2PP/RNBQKBNR w KQkq -", 6},
    };
    for (const FlipCase& c : cases) {
        const RootResult original = SearchFrom(c.fen, c.depth);
        const std::string flippedFen = FlipFen(c.fen);
        const RootResult flipped = SearchFrom(flippedFen, c.depth);
        ASSERT_NE(original.move, 0) << c.fen;
        EXPECT_EQ(FromSquareOf(flipped.move), MirrorSquare[FromSquareOf(original.move)])
            << c.fen << ": " << original.line << " against " << flipped.line;
        EXPECT_EQ(ToSquareOf(flipped.move), MirrorSquare[ToSquareOf(original.move)])
            << c.fen << ": " << original.line << " against " << flipped.line;
        EXPECT_EQ(flipped.score, original.score) << c.fen << " and " << flippedFen;
    }
}
