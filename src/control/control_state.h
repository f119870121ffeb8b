// Engine-control state shared by the command loop, thinking, the clock,
// input polling and pondering. The game's facts (engineSide, gameResult,
// pondering) are in control/game_control.h, the configuration's in the
// knowledge and start-up layers (bookLearn, fritzMode).
#pragma once

#include <cstdint>

struct ControlState {
    bool analyzeMode = false;
    bool ponderEnabled = false;
    bool postThinking = true;
    bool interruptAllowed = true;
    bool computerOpponent = false;
    char pendingInput[12] = {};  // a word read while pondering, not yet handled
    int32_t timeLeft = 300000;   // centiseconds
    int32_t levelMovesPerPeriod = 0;
    int32_t levelIncrement = 0;  // centiseconds
    int32_t movesLeftInPeriod = 0;
    int32_t timePerMove = 0;     // the running search's centiseconds a move; 0: the clock and level rule
    bool fixedTime = false;      // test suite and benchmark: timeLeft is one search's budget
    bool quitStopsFixedTime = false;  // benchmark: a waiting "quit" still ends its searches
    bool ponderSearch = false;
    char ponderMoveText[12] = {};
    int32_t mainBookSize = 0;    // records in "Tarnsel.book"
    int32_t styleBookSize = 0;   // records in "TSstyle.book"
};

extern ControlState control;
