#include "search/search_fixture.h"

#include "eval/evaluate.h"

class QuiesceTest : public SearchTest {};

struct WindowCase {
    int lowOffset, highOffset;  // window relative to the static evaluation
    int resultOffset;
};

// No capture or promotion: stand pat, fail-hard on the window.
TEST_F(QuiesceTest, QuietPositionStandsPat) {
    Setup("4k3/pppp4/8/8/8/8/PPPP4/4K3 w - -");
    const Score e = Evaluate(0, -MateScore, MateScore);
    const WindowCase white[] = {{-10, 10, 0}, {5, 50, 5}, {-50, 0, 0}, {-50, -5, -5}};
    for (const WindowCase& c : white) {
        thisThread.pvTable[1][0] = MakeMoveWord(E2, E4, Empty, 0);
        EXPECT_EQ(QuiesceWhite(1, e + c.lowOffset, e + c.highOffset), e + c.resultOffset) << c.lowOffset;
        EXPECT_EQ(thisThread.pvTable[1][0], 0);
    }
    EXPECT_EQ(thisThread.quiescenceNodes, 0u);

    Setup("4k3/pppp4/8/8/8/8/PPPP4/4K3 b - -");
    const Score b = Evaluate(1, -MateScore, MateScore);
    // Black lowers beta: equal to alpha returns alpha at once.
    const WindowCase black[] = {{-10, 10, 0}, {5, 50, 5}, {0, 50, 0}, {-50, -5, -5}};
    for (const WindowCase& c : black)
        EXPECT_EQ(QuiesceBlack(1, b + c.lowOffset, b + c.highOffset), b + c.resultOffset) << c.lowOffset;
}

TEST_F(QuiesceTest, BeyondPlySeventyTheRawEvaluationIsReturned) {
    Setup("4k3/8/8/3n4/4P3/8/8/4K3 w - -");
    const Score e = Evaluate(0, -MateScore, MateScore);
    EXPECT_EQ(QuiesceWhite(71, e + 500, e + 600), e);
    EXPECT_EQ(QuiesceBlack(71, e - 600, e - 500), Evaluate(1, -MateScore, MateScore));
    EXPECT_EQ(thisThread.quiescenceNodes, 0u);
}

TEST_F(QuiesceTest, WinningCaptureIsResolvedAndBecomesTheLine) {
    Setup("r3k3/pppp4/8/3n4/4P3/8/PPPP4/R3K3 w - -");
    const Score before = Evaluate(0, -MateScore, MateScore);
    const Score v = QuiesceWhite(1, -MateScore, MateScore);
    EXPECT_GT(v, before + 200);
    EXPECT_EQ(thisThread.pvTable[1][0], MakeMoveWord(E4, D5, BlackKnight, 0));
    EXPECT_EQ(thisThread.pvTable[1][1], 0);
    EXPECT_GE(thisThread.quiescenceNodes, 1u);
    // The position is as before.
    EXPECT_EQ(pos.board[D5].piece, BlackKnight);
    EXPECT_EQ(pos.board[E4].piece, WhitePawn);
}

// Only captures that can close the gap to alpha, less 100, are generated.
TEST_F(QuiesceTest, ThresholdLeavesOutSmallCaptures) {
    Setup("4k3/8/8/3p4/4P3/8/8/4K3 w - -");
    const Score e = Evaluate(0, -MateScore, MateScore);
    EXPECT_EQ(QuiesceWhite(1, e + 250, e + 500), e + 250);
    EXPECT_EQ(generator.captureThreshold, 150);
    EXPECT_EQ(thisThread.quiescenceNodes, 0u);
    // When the stand-pat score raises alpha, the threshold is -100.
    QuiesceWhite(1, e - 500, e + 500);
    EXPECT_GE(thisThread.quiescenceNodes, 1u);
}

// The searches do not read the side to move, so a position with the side
// not to move in check serves as one where that king can be taken.
TEST_F(QuiesceTest, KingCaptureAnswersTheIllegalLine) {
    Setup("4k3/8/8/8/8/8/8/4RK2 b - -");
    Score e = Evaluate(0, -MateScore, MateScore);
    EXPECT_EQ(QuiesceWhite(2, e - 10, e + 10), MateScore);
    Setup("4rk2/8/8/8/8/8/8/4K3 w - -");
    e = Evaluate(1, -MateScore, MateScore);
    EXPECT_EQ(QuiesceBlack(2, e - 10, e + 10), -MateScore);
    // A promotion is picked before the king capture and may already cut.
    Setup("4k3/P7/8/8/8/8/8/4RK2 b - -");
    e = Evaluate(0, -MateScore, MateScore);
    EXPECT_EQ(QuiesceWhite(2, e - 10, e + 50), e + 50);
    EXPECT_EQ(thisThread.pvTable[2][0], MakeMoveWord(A7, A8, Empty, PromotionFlags(WhiteQueen)));
}
