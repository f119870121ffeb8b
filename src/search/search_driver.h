// What the search asks of the engine driver above it. The engine control
// implements these (its time management and input polling); what the search
// has to report goes out through the front end.
#pragma once

#include "frontend/front_end.h"

// Nonzero when unread input is waiting (0 after "nointer"); perft looks.
int InputAvailable();
// Polled by the searches: true when the running search must stop (input
// waiting, or the hard time limit passed).
bool CheckInput();
// Polled by the tree search between input polls: the hard time limit has
// passed, or a limit of the interface's own (a node count, a mate found).
bool HardStopReached();
// The running search's time limits: its target, and the soft or hard limit.
bool TargetTimeUsed();
bool TimeLimitReached(bool hard);
// A fixed-time search (test suite, benchmark): its budget is fixed, input is
// not polled, and it may stop once the expected best move has held.
bool FixedTimeSearch();
// False in analysis and pondering, which go on after finding a mate.
bool MateEndsSearch();
// Analysis: a search for the interface to watch, not a move of a game.
bool AnalysisSearch();
// A new best line at the root or a finished iteration, for the interface:
// the engine control adds the time and tells the front end (and ends a
// search that has found the mate it was asked for).
void ReportLine(const SearchReport& report);
