// Every search of the engine starts here: a game's move, pondering, the
// benchmark, xboard's analysis and UCI's "go" each fill a SearchLimits and
// hand it over. The limits become the running search's, the clock is
// stamped, the make routines are chosen for the whole search (before any
// helper thread starts) and the side to move's root searches.
#pragma once

#include "frontend/front_end.h"
#include "position/position.h"
#include "search/search_limits.h"

// Searches the side to move under the limits; the best move, or 0 when the
// side to move has no legal move. The engine control's state is as before
// afterwards, but for the clock a UCI "go" gave, which stays the clock.
Move StartSearch(const SearchLimits& limits);

// True when a limit of the running search other than time is reached: the
// threads' nodes, or a mate asked for found.
bool SearchLimitsReached();

// The running (or last) search as the interface sees it now: the search's
// report with the time since the search started.
SearchReport CurrentSearchReport();
