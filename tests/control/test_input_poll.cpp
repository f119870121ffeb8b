// Polling standard input during a search, fed through a pipe on descriptor 0:
// when a search must stop, and what is read while pondering.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "control/control_state.h"
#include "control/game_control.h"
#include "control/input_poll.h"
#include "control/timeman.h"
#include "platform/input.h"
#include "position/gamerecord.h"
#include "support/stdin_pipe.h"

namespace {

class InputPoll : public ::testing::Test {
protected:
    StdinPipe input;
    ControlState savedControl;

    void SetUp() override {
        ASSERT_TRUE(input.ready());
        savedControl = control;
        // A generous clock, so that the deadline test alone never stops the search.
        control.timeLeft = 600000;
        control.levelMovesPerPeriod = 0;
        control.movesLeftInPeriod = 0;
        testing::internal::CaptureStdout();
        AllocateTime();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        control = savedControl;
        pondering = false;
    }
    void Feed(const std::string& text) { ASSERT_TRUE(input.Feed(text)); }
    // CheckInput with its printed lines.
    bool Check(std::string& printed) {
        testing::internal::CaptureStdout();
        const bool stop = CheckInput();
        printed = testing::internal::GetCapturedStdout();
        return stop;
    }
    std::string NextWord() {
        char word[100];
        EXPECT_TRUE(ReadWord(word, sizeof word));
        return word;
    }
};

TEST_F(InputPoll, WaitingInputStopsTheEnginesOwnSearchAndIsLeftUnread) {
    std::string printed;
    EXPECT_EQ(InputAvailable(), 0);
    EXPECT_FALSE(Check(printed));
    Feed("?\n");
    EXPECT_NE(InputAvailable(), 0);
    EXPECT_TRUE(Check(printed));
    EXPECT_TRUE(Check(printed)) << "still waiting: nothing was read";
    EXPECT_EQ(printed, "");
    EXPECT_EQ(NextWord(), "?");
    EXPECT_FALSE(Check(printed));
}

TEST_F(InputPoll, NoPollingAfterNointerOrInFixedTimeSearches) {
    std::string printed;
    Feed("force\n");
    control.interruptAllowed = false;
    EXPECT_EQ(InputAvailable(), 0);
    EXPECT_FALSE(Check(printed));
    control.interruptAllowed = true;
    control.fixedTime = true;
    EXPECT_FALSE(Check(printed));
    control.fixedTime = false;
    EXPECT_TRUE(Check(printed));
}

// After "nointer" the searches without a limit of their own still hear the
// interface: a ponder search until its hit and an analysis. Once the hit has
// made the ponder search a timed one, input waits for the loop again.
TEST_F(InputPoll, NointerStillPollsPonderingAndAnalysis) {
    control.interruptAllowed = false;
    std::string printed;
    pondering = true;
    control.ponderSearch = true;
    std::strcpy(control.ponderMoveText, "e7e5");
    Feed("e7e5\n");
    EXPECT_FALSE(Check(printed));
    EXPECT_EQ(printed.rfind("Continue pondering\n", 0), 0u) << printed;
    EXPECT_FALSE(control.ponderSearch);
    Feed("quit\n");
    EXPECT_FALSE(Check(printed)) << "the timed search after the hit was cut short";
    EXPECT_EQ(printed, "");
    EXPECT_EQ(NextWord(), "quit");
    pondering = false;
    control.pendingInput[0] = '\0';

    control.analyzeMode = true;
    Feed("exit\n");
    EXPECT_TRUE(Check(printed));
    EXPECT_EQ(NextWord(), "exit");
}

TEST_F(InputPoll, PonderingTakesInTheClockAndContinuesOnThePredictedMove) {
    pondering = true;
    control.ponderSearch = true;
    std::strcpy(control.ponderMoveText, "e7e5");
    Feed("time 30000\notim 29000\ne7e5\n");
    std::string printed;
    EXPECT_FALSE(Check(printed));
    EXPECT_EQ(control.timeLeft, 30000);
    EXPECT_FALSE(control.ponderSearch);
    EXPECT_STREQ(control.pendingInput, "e7e5");
    // The new clock's three limits, then the hit.
    EXPECT_EQ(printed.rfind("time1 = 446\ntime2 = 2230\ntime3 = 4460\nContinue pondering\nTime: ", 0), 0u)
        << printed;
}

TEST_F(InputPoll, PonderingStopsOnAnyOtherWord) {
    pondering = true;
    control.ponderSearch = true;
    std::strcpy(control.ponderMoveText, "e7e5");
    Feed("d7d5\n");
    std::string printed;
    EXPECT_TRUE(Check(printed));
    EXPECT_EQ(printed, "Abort pondering\n");
    EXPECT_STREQ(control.pendingInput, "d7d5");
    EXPECT_FALSE(control.ponderSearch);

    // A second word during the same ponder search stays unread.
    Feed("quit\n");
    EXPECT_TRUE(Check(printed));
    EXPECT_EQ(printed, "ERROR: Ponder buffer full !!!\n");
    EXPECT_EQ(NextWord(), "quit");

    // A word too long for the pending buffer is kept cut, never overflowing it.
    control.pendingInput[0] = '\0';
    Feed("averyveryverylongword\n");
    EXPECT_TRUE(Check(printed));
    EXPECT_STREQ(control.pendingInput, "averyveryve");
}

}  // namespace
