// Time limits, deadline tests and the full-move count of the time control.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "control/control_state.h"
#include "control/timeman.h"
#include "platform/clock.h"
#include "startup/config.h"

namespace {

struct LimitRow {
    int32_t clock, perPeriod, left, increment;
    int32_t time1, time2, time3;
};

class TimeManagement : public ::testing::Test {
protected:
    void SetUp() override { control = ControlState(); }
    void TearDown() override {
        control = ControlState();
        moveOverheadMilliseconds = DefaultMoveOverheadMilliseconds;
    }

    void SetClock(int32_t clock, int32_t perPeriod, int32_t left, int32_t increment) {
        control.timeLeft = clock;
        control.levelMovesPerPeriod = perPeriod;
        control.movesLeftInPeriod = left;
        control.levelIncrement = increment;
    }

    static std::string Lines(int32_t t1, int32_t t2, int32_t t3) {
        return "time1 = " + std::to_string(t1) + "\ntime2 = " + std::to_string(t2) +
               "\ntime3 = " + std::to_string(t3) + "\n";
    }

    // Runs AllocateTime and returns what it printed.
    static std::string Allocate() {
        testing::internal::CaptureStdout();
        AllocateTime();
        return testing::internal::GetCapturedStdout();
    }

    // The three limits printed and set for one row of a table.
    void ExpectLimits(const LimitRow& row) {
        SCOPED_TRACE("clock " + std::to_string(row.clock) + " level " + std::to_string(row.perPeriod) + " left " +
                     std::to_string(row.left) + " inc " + std::to_string(row.increment));
        SetClock(row.clock, row.perPeriod, row.left, row.increment);
        EXPECT_EQ(Allocate(), Lines(row.time1, row.time2, row.time3));
        EXPECT_EQ(targetTime, row.time1);
        EXPECT_EQ(softLimit, row.time2);
        EXPECT_EQ(hardLimit, row.time3);
    }
};


const LimitRow LimitTable[] = {
    {30000, 40, 40, 0, 446, 2230, 4460},
    {6000, 40, 10, 0, 275, 1375, 2750},
    {3000, 40, 2, 0, 625, 1875, 1875},
    {30000, 40, 1, 0, 29500, 29500, 29500},
    {400, 40, 1, 0, -100, -100, -100},
    {30000, 0, 0, 0, 446, 2230, 4460},
    {12000, 0, 0, 1200, 774, 3870, 7740},
    {1200, 0, 0, 0, 5, 25, 50},
    {400, 0, 0, 0, 5, 5, 5},
    {300000, 0, 0, 0, 4537, 22685, 45370},
};

TEST_F(TimeManagement, LimitsFollowClockAndLevel) {
    for (const LimitRow& row : LimitTable) ExpectLimits(row);
}

// At or below the five-second reserve a sudden-death game caps every limit at
// timeLeft / 40 + increment - 3, and a cap of 0 or less becomes -1 (a stop at
// the first deadline test); with moves per period nothing changes.
const LimitRow ReserveTable[] = {
    {500, 0, 0, 0, 5, 5, 5},      // 500 / 40 - 3 = 9: the floor stands
    {200, 0, 0, 0, 2, 2, 2},
    {159, 0, 0, 0, -1, -1, -1},   // 3 - 3 = 0
    {40, 0, 0, 0, -1, -1, -1},
    {0, 0, 0, 0, -1, -1, -1},
    {-50, 0, 0, 0, -1, -1, -1},
    {100, 0, 0, 10, 9, 9, 9},     // 2 + 10 - 3
    {300, 0, 0, 20, 15, 15, 15},  // base 5 + 10, below the cap 7 + 20 - 3
    {501, 0, 0, 0, 5, 5, 5},      // above the reserve: as the table
    {400, 40, 10, 0, -5, -5, -5},
};

TEST_F(TimeManagement, SuddenDeathAtTheReserveCapsEveryLimit) {
    for (const LimitRow& row : ReserveTable) ExpectLimits(row);
}

// No limit may reach past the clock: the increment comes only after the
// move. Every limit is at most the clock less min(500, clock / 10 + 3), and -1
// where that leaves nothing; the half increment of the formulas still counts
// below that cap.
const LimitRow ClockCapTable[] = {
    {100, 0, 0, 500, 87, 87, 87},          // 1 s + 5 s: base 5 + 250
    {30, 0, 0, 100, 24, 24, 24},           // 0.3 s + 1 s
    {20, 0, 0, 200, 15, 15, 15},           // 0.2 s + 2 s
    {800, 0, 0, 2000, 717, 717, 717},      // 8 s + 20 s: the floor 1005 is capped
    {1000, 0, 0, 5000, 897, 897, 897},     // 10 s + 50 s
    {2, 0, 0, 500, -1, -1, -1},            // 2 - 3 leaves nothing
    {3, 0, 0, 500, -1, -1, -1},
    {4, 0, 0, 500, 1, 1, 1},
    {6000, 0, 0, 12000, 5500, 5500, 5500}, // the reserve of 500 is the cap above 49.7 s
    {1000, 40, 10, 3000, 897, 897, 897},   // a period: the target is capped too
    {1500, 0, 0, 1000, 515, 1000, 1000},   // under the cap: as before
};

TEST_F(TimeManagement, NoLimitReachesPastTheClock) {
    for (const LimitRow& row : ClockCapTable) ExpectLimits(row);
}

// A whole 2-second game (and 1 s + 0.1): each move spends its hard limit
// and one centisecond more (a limit below 0 stops at once and costs 1). The
// clock must last for 150 moves.
TEST_F(TimeManagement, BulletClockLastsTheGame) {
    for (const int32_t increment : {0, 10}) {
        SCOPED_TRACE("increment " + std::to_string(increment));
        SetClock(increment == 0 ? 200 : 100, 0, 0, increment);
        for (int move = 1; move <= 150; ++move) {
            Allocate();
            const int32_t spent = (hardLimit < 0 ? 0 : hardLimit) + 1;
            control.timeLeft += increment - spent;
            ASSERT_GT(control.timeLeft, 0) << "flag fell at move " << move;
        }
    }
}

// The interface's "Move Overhead" (milliseconds, rounded up to centiseconds)
// counts where it is larger than the built-in 3 centiseconds: in the last
// seconds of sudden death each limit is a fortieth of the clock plus the
// increment less it, and a time per move loses what it adds beyond the 3.
TEST_F(TimeManagement, MoveOverheadCountsWhereItExceedsTheBuiltInOne) {
    struct Row {
        int32_t overheadMs;
        int32_t clock, perMove;  // centiseconds; perMove 0: the clock rules
        int32_t limit;           // all three limits
    };
    const Row rows[] = {
        {30, 300, 0, 4},    // 300 / 40 - 3: as without the option
        {0, 300, 0, 4},     // never below the built-in overhead
        {31, 300, 0, 3},    // 31 ms is 4 centiseconds
        {1000, 300, 0, -1}, // a second's lag leaves nothing: stop at once
        {30, 30000, 100, 93},   // "st 1": 100 less 5 + 2
        {200, 30000, 100, 76},  // and 17 more for 200 ms
        {0, 30000, 100, 93},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("overhead " + std::to_string(row.overheadMs) + " ms, clock " + std::to_string(row.clock) +
                     ", per move " + std::to_string(row.perMove));
        moveOverheadMilliseconds = row.overheadMs;
        SetClock(row.clock, 0, 0, 0);
        control.timePerMove = row.perMove;
        EXPECT_EQ(Allocate(), Lines(row.limit, row.limit, row.limit));
    }
    // Above the reserve the clock's limits are as they were.
    moveOverheadMilliseconds = 1000;
    control.timePerMove = 0;
    ExpectLimits({30000, 40, 40, 0, 446, 2230, 4460});
}

TEST_F(TimeManagement, ReallocateKeepsTheStamp) {
    SetClock(30000, 0, 0, 0);
    Allocate();
    searchStart = 12345;
    SetClock(12000, 0, 0, 1200);
    testing::internal::CaptureStdout();
    ReallocateTime();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Lines(774, 3870, 7740));
    EXPECT_EQ(searchStart, 12345);
    // The fixed-time case belongs to AllocateTime only.
    control.fixedTime = true;
    testing::internal::CaptureStdout();
    ReallocateTime();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Lines(774, 3870, 7740));
}

TEST_F(TimeManagement, FixedTimeUsesTheWholeClockSilently) {
    SetClock(1000, 40, 10, 0);
    control.fixedTime = true;
    EXPECT_EQ(Allocate(), "");
    EXPECT_EQ(targetTime, 1000);
    EXPECT_EQ(softLimit, 1000);
    EXPECT_EQ(hardLimit, 1000);
}

// Values no interface should send are taken into range: the limits come out as
// for the nearest sensible input and stay positive.
struct SenselessRow {
    const char* what;
    int32_t clock, perPeriod, left, increment;
    int32_t time1, time2, time3;
};

const SenselessRow SenselessTable[] = {
    {"negative moves per period is one period for the game", 30000, -5, -5, 0, 446, 2230, 4460},
    {"negative moves per period, stray count left", 30000, -40, 7, 0, 446, 2230, 4460},
    {"negative increment counts as none", 30000, 0, 0, -1000, 446, 2230, 4460},
    {"negative clock is an empty clock", -100000, 0, 0, 0, -1, -1, -1},
    {"INT_MIN clock is an empty clock", INT32_MIN, 0, 0, 0, -1, -1, -1},
    {"no moves left in a period starts a fresh one", 30000, 40, 0, 0, 446, 2230, 4460},
    {"negative moves left starts a fresh period", 6000, 10, -3, 0, 275, 1375, 2750},
    {"more moves left than the period holds", 6000, 10, 500, 0, 275, 1375, 2750},
};

TEST_F(TimeManagement, SenselessInputsAreBroughtIntoRange) {
    for (const SenselessRow& row : SenselessTable) {
        SCOPED_TRACE(row.what);
        SetClock(row.clock, row.perPeriod, row.left, row.increment);
        EXPECT_EQ(Allocate(), Lines(row.time1, row.time2, row.time3));
    }
}

TEST_F(TimeManagement, HugeClockAndIncrementDoNotOverflow) {
    const int32_t huge[] = {INT32_MAX, 2000000000, 100000000};
    for (int32_t clock : huge) {
        for (int32_t increment : huge) {
            SetClock(clock, 0, 0, increment);
            Allocate();
            EXPECT_GT(targetTime, 0);
            EXPECT_GE(softLimit, targetTime);
            EXPECT_GE(hardLimit, softLimit);
            SetClock(clock, 40, 2, increment);
            Allocate();
            EXPECT_GT(targetTime, 0);
            EXPECT_GE(hardLimit, softLimit);
            EXPECT_GE(softLimit, targetTime);
        }
    }
}

TEST_F(TimeManagement, ElapsedTimeIsTakenModulo32Bits) {
    SetClock(30000, 0, 0, 0);
    Allocate();
    EXPECT_GE(ElapsedCentiseconds(), 0);
    EXPECT_LT(ElapsedCentiseconds(), 100);
    const uint32_t now = static_cast<uint32_t>(ClockCentiseconds());
    searchStart = static_cast<int32_t>(now - 250u);
    EXPECT_GE(ElapsedCentiseconds(), 250);
    EXPECT_LT(ElapsedCentiseconds(), 350);
}

TEST_F(TimeManagement, ClockReadingsAdvanceTogether) {
    const int64_t before = CalendarSeconds();
    EXPECT_GT(before, 1600000000);  // after September 2020
    const int32_t a = ClockCentiseconds();
    const int32_t b = ClockCentiseconds();
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
    EXPECT_GE(d, 0);
    EXPECT_LT(d, 100);
}

TEST_F(TimeManagement, DeadlineTests) {
    const uint32_t now = static_cast<uint32_t>(ClockCentiseconds());
    searchStart = static_cast<int32_t>(now - 1000u);  // ten seconds ago
    targetTime = 500;
    softLimit = 3000;
    hardLimit = 800;
    EXPECT_TRUE(TargetTimeUsed());
    EXPECT_TRUE(TimeLimitReached(true));
    EXPECT_FALSE(TimeLimitReached(false));
    targetTime = 100000;
    EXPECT_FALSE(TargetTimeUsed());

    // A fixed-time search only knows the soft limit.
    control.fixedTime = true;
    EXPECT_FALSE(TimeLimitReached(true));
    softLimit = 500;
    EXPECT_TRUE(TimeLimitReached(true));
    control.fixedTime = false;

    targetTime = 0;
    softLimit = hardLimit = 0;
    control.analyzeMode = true;
    EXPECT_FALSE(TargetTimeUsed());
    EXPECT_FALSE(TimeLimitReached(true));
    EXPECT_FALSE(TimeLimitReached(false));
    control.analyzeMode = false;
    control.ponderSearch = true;
    EXPECT_FALSE(TargetTimeUsed());
    EXPECT_FALSE(TimeLimitReached(true));
    EXPECT_FALSE(TimeLimitReached(false));
}

TEST_F(TimeManagement, FullMovesRunThroughThePeriod) {
    SetClock(30000, 40, 40, 0);
    for (int move = 1; move < 40; ++move) {
        CountFullMove();
        EXPECT_EQ(control.movesLeftInPeriod, 40 - move);
    }
    CountFullMove();
    EXPECT_EQ(control.movesLeftInPeriod, 40);  // a new period begins
    UncountFullMove();
    EXPECT_EQ(control.movesLeftInPeriod, 1);
    UncountFullMove();
    EXPECT_EQ(control.movesLeftInPeriod, 2);
}

TEST_F(TimeManagement, FullMovesDoNotCountWithoutAPeriod) {
    for (int32_t perPeriod : {0, -5}) {
        SetClock(30000, perPeriod, 7, 0);
        CountFullMove();
        UncountFullMove();
        UncountFullMove();
        EXPECT_EQ(control.movesLeftInPeriod, 7);
    }
}

}  // namespace
