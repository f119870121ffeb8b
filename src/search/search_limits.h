// What one search is asked for. The protocol that asks fills it (xboard from
// its game settings and mode, UCI from the words of "go") and StartSearch
// (control/start_search.h) runs the search under it. The running search's
// copy is set before any thread starts and read by every thread and by the
// engine control's polls; nothing changes it while the search runs.
#pragma once

#include <cstdint>

#include "search/root_moves.h"

struct SearchLimits {
    // The side to move's clock, its increment and the moves to the next time
    // control, in centiseconds (UCI's wtime/btime, winc/binc and movestogo):
    // the time management's clock from this search on. Not given (xboard),
    // the clock that "time" and "level" keep stands.
    bool clockGiven = false;
    int32_t clock = 0;
    int32_t increment = 0;
    int32_t movesToGo = 0;
    // Centiseconds for this move (xboard "st", UCI movetime); 0: the clock decides.
    int32_t moveTime = 0;
    // The benchmark's search: `clock` is its whole budget, and input is not
    // polled ("quit" aside).
    bool fixedTime = false;
    // No deadline: the search runs until input or one of the limits below
    // ends it, and a mate found does not end it (xboard's analysis, UCI's
    // "go infinite" or a "go" without a clock).
    bool infinite = false;
    // A ponder search: no deadline until the interface confirms the
    // expected move (xboard: the move arrives; UCI: "ponderhit").
    bool ponder = false;
    // Analysis: the root searches every move, never answering from the books.
    bool analysis = false;
    // The interface hears that the engine thinks on its own move, with the
    // position's static evaluation, once the clock is stamped.
    bool announce = false;
    int depth = 0;       // iterations at most; 0: no limit
    uint64_t nodes = 0;  // nodes of all the threads at most; 0: no limit
    int mate = 0;        // ends on a mate in this many moves or fewer; 0: none
    int lines = 1;       // best lines to find (MultiPV)
    RootMoveSet moves;   // the root's candidates (not in force: every legal move)
};

// The running (or last) search's limits.
extern SearchLimits searchLimits;
