#include "control/game_control.h"
#include "search/search_fixture.h"

#include <unistd.h>

#include <regex>
#include <string>

#include "control/timeman.h"
#include "position/gamerecord.h"
#include "signature_positions.h"
#include "support/input_reset.h"
#include "support/stdin_pipe.h"

class RootSearchTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        // The searches below end by their own rules.
        NoDeadlineAndNoInput();
        searchLimits.depth = 30;
    }
};

struct MateCase {
    const char* fen;
    Square to;        // destination of the mating move
    Score score;      // side to move's view
    int depth;        // iteration that finds it and stops
};

// A found mate ends a game search at the end of the iteration that found it.
TEST_F(RootSearchTest, FindsMatesAtTheirDepth) {
    const MateCase cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", A8, 32766, 1},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - -", A1, 32766, 1},
        {"1r5k/6pp/8/8/8/8/4RPPP/4R1K1 w - -", E8, 32764, 2},
        {"4r1k1/4rppp/8/8/8/8/6PP/1R5K b - -", E1, 32764, 2},
    };
    for (const MateCase& c : cases) {
        Setup(c.fen);
        thisThread.lastIterationScore = 0;
        const Move m = RootSearch();
        EXPECT_EQ(ToSquareOf(m), c.to) << c.fen;
        EXPECT_EQ(thisThread.rootScore, c.score) << c.fen;
        EXPECT_EQ(thisThread.rootDepth, c.depth) << c.fen;
        EXPECT_EQ(PrincipalVariation()[0], m);
        // White's view carries over to the next search.
        EXPECT_EQ(thisThread.lastIterationScore, pos.sideToMove == 0 ? c.score : -c.score);
    }
}

// In analyse mode the mate does not stop the search.
TEST_F(RootSearchTest, AnalyseModeSearchesOnPastAMate) {
    // An analysis listens to its input even after "nointer": give it a quiet one.
    StdinPipe quiet;
    ASSERT_TRUE(quiet.ready());
    Setup("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    control.analyzeMode = true;
    searchLimits.depth = 4;
    EXPECT_EQ(ToSquareOf(RootSearch()), A8);
    EXPECT_EQ(thisThread.rootDepth, 4);
    EXPECT_EQ(thisThread.rootScore, 32766);
}

struct NoMoveCase {
    const char* fen;
};

// Mated or stalemated at the root: nothing to search, nothing to return.
TEST_F(RootSearchTest, NoLegalMoveReturnsNoMove) {
    const char* const fens[] = {
        "R5k1/5ppp/8/8/8/8/8/6K1 b - -",
        "7k/5Q2/6K1/8/8/8/8/8 b - -",
        "6rk/8/8/8/8/8/5q2/7K w - -",
    };
    for (bool analyse : {false, true}) {
        for (const char* fen : fens) {
            Setup(fen);
            control.analyzeMode = analyse;
            control.postThinking = true;
            thisThread.rootScore = 55;
            thisThread.rootDepth = 7;
            PrincipalVariation()[0] = MakeMoveWord(E2, E4, Empty, 0);
            testing::internal::CaptureStdout();
            EXPECT_EQ(RootSearch(), 0) << fen;
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            EXPECT_EQ(thisThread.searchNodes + thisThread.quiescenceNodes, 0u);
            EXPECT_EQ(thisThread.rootDepth, 0);
            EXPECT_EQ(thisThread.rootScore, 0);
            EXPECT_EQ(PrincipalVariation()[0], 0);
        }
    }
}

TEST_F(RootSearchTest, SingleLegalMoveIsPlayedWithoutSearch) {
    Setup("k7/8/8/8/8/8/1r6/K7 w - -");  // Ka1 in check by Rb2: only Kxb2
    control.postThinking = true;
    control.fixedTime = true;
    AllocateTime();
    thisThread.rootScore = 55;
    thisThread.rootDepth = 7;
    testing::internal::CaptureStdout();
    const Move m = RootSearch();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Text(m), "a1b2");
    EXPECT_EQ(thisThread.searchNodes, 0u);
    EXPECT_EQ(thisThread.rootScore, 0);
    EXPECT_EQ(thisThread.rootDepth, 0);
    EXPECT_EQ(PrincipalVariation()[0], m);
    EXPECT_EQ(PrincipalVariation()[1], 0);
    EXPECT_TRUE(std::regex_match(out, std::regex("99   1 [ 0-9]{6}         0 a1b2 \n"))) << out;
}

TEST_F(RootSearchTest, ThinkingLineColumns) {
    Setup(InitialPositionFen);
    control.postThinking = true;
    control.fixedTime = true;
    control.timeLeft = 100000;
    AllocateTime();
    thisThread.searchNodes = 12000;
    thisThread.quiescenceNodes = 345;
    PrincipalVariation()[0] = FindMove("e2e4");
    PrincipalVariation()[1] = MakeMoveWord(E7, E5, Empty, MoveDoublePush);
    PrincipalVariation()[2] = 0;
    testing::internal::CaptureStdout();
    PrintThinkingLine(-42, 5);
    PrintThinkingLine(12345, 12);
    control.postThinking = false;
    PrintThinkingLine(1, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex(" 5 -42 [ 0-9]{6}     12345 e2e4 e7e5 \n"
                                                 "12 12345 [ 0-9]{6}     12345 e2e4 e7e5 \n")))
        << out;
}

// A move that repeats a game position sorts first and is worth 0 unsearched.
TEST_F(RootSearchTest, RepeatingMoveIsMarkedAndScoredZero) {
    Setup(InitialPositionFen);
    engineSide = ForceMode;
    gameResult = GameInProgress;
    for (const char* word : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"})
        ASSERT_EQ(TryUserMove(word), 1) << word;
    ASSERT_EQ(pos.sideToMove, 1);
    control.postThinking = true;
    searchLimits.depth = 1;
    testing::internal::CaptureStdout();
    RootSearch();
    const std::string out = testing::internal::GetCapturedStdout();
    // The first line is the marked move's, with the draw score.
    EXPECT_TRUE(std::regex_search(out, std::regex("^ 1   0 [ 0-9]{6} [ 0-9]{9} f6g8 \n"))) << out;
}

// The opponent played the predicted reply: the new search follows the old
// line from its third entry.
TEST_F(RootSearchTest, PredictedReplyShiftsTheLine) {
    Setup(InitialPositionFen);
    engineSide = ForceMode;
    gameResult = GameInProgress;
    const Move e2e4 = FindMove("e2e4");
    ASSERT_EQ(TryUserMove("e2e4"), 1);
    const Move e7e5 = FindMove("e7e5");
    ASSERT_EQ(TryUserMove("e7e5"), 1);
    const Move b1a3 = FindMove("b1a3");
    PrincipalVariation()[0] = e2e4;
    PrincipalVariation()[1] = e7e5;
    PrincipalVariation()[2] = b1a3;
    PrincipalVariation()[3] = MakeMoveWord(H7, H6, Empty, 0);
    PrincipalVariation()[4] = 0;
    control.postThinking = true;
    searchLimits.depth = 1;
    testing::internal::CaptureStdout();
    RootSearch();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_search(out, std::regex("^ 1 +-?[0-9]+ +-?[0-9]+ +[0-9]+ b1a3 "))) << out;
}

// In fixed-time mode a confirmed expected best move ends the search once it
// has stayed best for ExtraPlySearch iterations.
TEST_F(RootSearchTest, ExpectedBestMoveStopsFixedTimeSearch) {
    const char* const fens[] = {"q3k3/8/8/8/8/8/8/R3K3 w - -", "r3k3/8/8/8/8/8/8/Q3K3 b - -"};
    for (const char* fen : fens) {
        Setup(fen);
        control.fixedTime = true;
        const Move best = FindMove(pos.sideToMove == 0 ? "a1a8" : "a8a1");
        epdBestMoves[0] = best;
        epdBestMoveCount = 1;
        EXPECT_EQ(RootSearch(), best) << fen;
        EXPECT_EQ(thisThread.rootDepth, 3) << fen;
        // Without an expected move the search runs to the limit.
        epdBestMoveCount = 0;
        searchLimits.depth = 5;
        RootSearch();
        EXPECT_EQ(thisThread.rootDepth, 5) << fen;
        searchLimits.depth = 30;
    }
}

TEST(ExpectedBestMove, ComparesOnlyTheSquares) {
    epdBestMoves[0] = MakeMoveWord(E7, E8, Empty, PromotionFlags(WhiteQueen));
    epdBestMoves[1] = MakeMoveWord(G1, F3, Empty, 0);
    epdBestMoveCount = 2;
    EXPECT_TRUE(IsExpectedBestMove(MakeMoveWord(E7, E8, BlackRook, PromotionFlags(WhiteKnight))));
    EXPECT_TRUE(IsExpectedBestMove(MakeMoveWord(G1, F3, Empty, 0)));
    EXPECT_FALSE(IsExpectedBestMove(MakeMoveWord(G1, H3, Empty, 0)));
    epdBestMoveCount = 1;
    EXPECT_FALSE(IsExpectedBestMove(MakeMoveWord(G1, F3, Empty, 0)));
    epdBestMoveCount = 0;
}

// The search leaves the Position as it found it.
TEST_F(RootSearchTest, PositionUnchangedAfterSearch) {
    Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    int before[120];
    for (Square s = 0; s < 120; ++s) before[s] = pos.board[s].piece;
    const HashKey key = pos.hashKey;
    const HashLock lock = pos.hashLock;
    const int32_t balance = pos.materialBalance;
    searchLimits.depth = 5;
    EXPECT_NE(RootSearch(), 0);
    for (Square s = 0; s < 120; ++s) EXPECT_EQ(pos.board[s].piece, before[s]) << s;
    EXPECT_EQ(pos.hashKey, key);
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.materialBalance, balance);
}

// Node count of searches to depth 7 over the signature's position set. The
// tree is fixed, so this changes only when the search's behaviour (or the
// generators', the make routines' or the evaluation's) changes.
TEST_F(SearchTest, SearchSignature) {
    EXPECT_EQ(SearchSignature(7), 1664637u);
}

// The signature's searches look at neither the clock nor input: standard
// input that is open and empty, that holds a word, or that has ended (which
// counts as waiting input) leaves the count as it is.
TEST_F(SearchTest, SignatureIgnoresWaitingInput) {
    struct InputCase {
        const char* waiting;
        bool ended;
    };
    const InputCase cases[] = {{"", false}, {"quit\n", false}, {"", true}};
    const int savedStdin = dup(0);
    for (const InputCase& c : cases) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const ssize_t length = static_cast<ssize_t>(std::strlen(c.waiting));
        ASSERT_EQ(write(fds[1], c.waiting, length), length);
        if (c.ended) close(fds[1]);
        dup2(fds[0], 0);
        close(fds[0]);
        ResetInputForTests();
        EXPECT_EQ(SearchSignature(4), 42779u) << "waiting \"" << c.waiting << "\", ended " << c.ended;
        if (!c.ended) close(fds[1]);
    }
    dup2(savedStdin, 0);
    close(savedStdin);
    ResetInputForTests();
}
