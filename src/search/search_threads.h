// Several search threads over the shared transposition tables ("lazy SMP"):
// the main thread runs the search as it always has; each helper searches a
// copy of the same root with the same iterative deepening, and what it stores
// in the shared tables steers the main thread's search. Helpers print
// nothing, read no input and no clock: they stop when the main thread's
// search stops.
#pragma once

#include <atomic>
#include <cstdint>

#include "position/position.h"

constexpr int MaxSearchThreads = 256;

// The threads a search runs on, the main thread included (1: it alone).
// Helpers are started here once and wait between searches; call it between
// searches only.
void SetSearchThreads(int count);
int SearchThreadCount();

// The main thread's root, once its move list is final (after the book and the
// probe limit): the helpers copy the position, the list, the probe limit and
// the line to follow, and search until StopHelpers.
void StartHelpers(int side, const MoveEntry* list, int count);
// Stops the helpers of the running search and waits until each has left it.
void StopHelpers();

// Set while the helpers must end their search: what they poll where the main
// thread polls its limits.
extern std::atomic<bool> helpersStop;
// A helper's poll: publishes its node count and answers whether to stop.
bool HelperMustStop();

// A helper's last complete iteration: its depth (0: none), its score from
// the side to move's point of view and its best move.
struct HelperIteration {
    int depth = 0;
    Score score = 0;
    Move move = 0;
};
// The main thread, as a search begins and before any helper starts.
void ForgetHelperIterations();
// A helper records each iteration it completes.
void RecordHelperIteration(int depth, Score score, Move move);
// After StopHelpers: of the helpers' last iterations deeper than `depth`
// and better than `score` (the main thread's), the deepest (the best score
// among those as deep); depth 0 when there is none.
HelperIteration DeeperBetterHelperIteration(int depth, Score score);

// Nodes of the running (or last) search over all its threads: the main
// thread's count and what each helper has published (at most a poll
// interval behind while it runs, exact once it has stopped).
uint64_t SearchNodesAllThreads();
// The same for the positions the endgame tables answered.
uint64_t TablebaseHitsAllThreads();
