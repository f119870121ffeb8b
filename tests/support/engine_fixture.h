// A test with an engine of its own: started in a fresh folder, through its
// start-up before the test begins, and told to quit (and expected to exit
// cleanly) after it.
#pragma once

#include <gtest/gtest.h>

#include "support/engine_process.h"

class RunningEngine : public ::testing::Test {
protected:
    static constexpr int StartAndQuitTimeout = 20000;  // milliseconds
    void SetUp() override {
        ASSERT_TRUE(engine.started());
        ASSERT_TRUE(engine.WaitReady(StartAndQuitTimeout));
    }
    void TearDown() override {
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(StartAndQuitTimeout), 0);
    }
    EngineProcess engine;
};
