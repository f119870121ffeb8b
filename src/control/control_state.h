// Engine-control state shared by the command loop, thinking, the clock,
// input polling and pondering.
#pragma once

#include <cstdint>

struct ControlState {
    int engineSide = 1;         // 0 White, 1 Black, 2 neither (force mode)
    bool analyzeMode = false;
    bool ponderEnabled = false;
    bool postThinking = true;
    bool interruptAllowed = true;
    bool computerOpponent = false;
    bool fritzMode = false;
    char pendingInput[12] = {};  // a word read while pondering, not yet handled
    int gameResult = 3;          // 0 White won, 1 Black won, 2 draw, 3 in progress
    int32_t timeLeft = 300000;   // centiseconds
    int32_t levelMovesPerPeriod = 0;
    int32_t levelIncrement = 0;  // centiseconds
    int32_t movesLeftInPeriod = 0;
    int32_t timePerMove = 0;     // centiseconds from "st"; 0: the clock and level rule
    bool fixedTime = false;      // test suite and benchmark: timeLeft is one search's budget
    bool pondering = false;
    bool ponderSearch = false;
    char ponderMoveText[12] = {};
    int32_t mainBookSize = 0;    // records in "Tarnsel.book"
    int32_t styleBookSize = 0;   // records in "TSstyle.book"
    int bookLearn = -1;          // from the configuration file; -1 until read
};

extern ControlState control;
