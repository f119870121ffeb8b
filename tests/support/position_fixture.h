// A test of the game position with the engine's control state and the
// Position started afresh before each test, and the control state (and the
// pondering flag, which the game record keeps) left clean after it.
#pragma once

#include <gtest/gtest.h>

#include "control/control_state.h"
#include "control/game_control.h"
#include "position/gamerecord.h"
#include "support/test_position_setup.h"

class PositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        control = ControlState();
        InitForTests();
    }
    void TearDown() override {
        control = ControlState();
        pondering = false;
    }

    void Setup(const char* fen) { ASSERT_TRUE(SetupForTests(fen)) << fen; }
};
