// StartSearch: the limits a protocol fills are the search's own. They reach
// the root (depth, chosen moves), the engine control's modes are as they
// were afterwards, and nothing of them is left for the next search.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "control/control_state.h"
#include "control/start_search.h"
#include "search/root_moves.h"
#include "search/search_fixture.h"
#include "search/search_limits.h"

namespace {

class StartSearchTest : public SearchTest {};

TEST_F(StartSearchTest, LimitsReachTheRootAndLeaveNothingBehind) {
    struct Row {
        bool analyzing;  // the engine control's mode before the search
        bool ponder;
    } const rows[] = {{false, false}, {true, false}, {false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "analyzing " << r.analyzing << ", ponder " << r.ponder);
        SearchTest::SetUp();
        Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        control.analyzeMode = r.analyzing;
        control.interruptAllowed = false;
        SearchLimits limits;
        limits.fixedTime = true;
        limits.clock = std::numeric_limits<int32_t>::max();
        limits.ponder = r.ponder;
        limits.depth = 3;
        ExcludeAllRootMoves(limits.moves);
        ASSERT_TRUE(IncludeRootMove(limits.moves, FindMove("a2a3")));
        ASSERT_TRUE(IncludeRootMove(limits.moves, FindMove("h2h3")));
        const std::string move = Text(StartSearch(limits));
        EXPECT_TRUE(move == "a2a3" || move == "h2h3") << move;
        EXPECT_EQ(thisThread.rootDepth, 3);
        EXPECT_EQ(control.analyzeMode, r.analyzing);
        EXPECT_FALSE(control.fixedTime);
        EXPECT_FALSE(control.ponderSearch);
        EXPECT_EQ(searchLimits.depth, 0);
        EXPECT_FALSE(RootMoveSetActive(searchLimits.moves));
        EXPECT_EQ(searchLimits.lines, 1);
    }
}

// A clock given with the search (UCI's wtime and winc) is the time
// management's clock from then on; without one the game's clock stands.
TEST_F(StartSearchTest, AGivenClockBecomesTheClock) {
    Setup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    control.interruptAllowed = false;
    control.timeLeft = 12345;
    control.levelIncrement = 0;
    SearchLimits limits;
    limits.depth = 1;
    StartSearch(limits);
    EXPECT_EQ(control.timeLeft, 12345);
    limits.clockGiven = true;
    limits.clock = 6000;
    limits.increment = 50;
    limits.movesToGo = 7;
    StartSearch(limits);
    EXPECT_EQ(control.timeLeft, 6000);
    EXPECT_EQ(control.levelIncrement, 50);
    EXPECT_EQ(control.levelMovesPerPeriod, 7);
}

}  // namespace
