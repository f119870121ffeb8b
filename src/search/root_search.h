// Iterative deepening and the root search: chooses the engine's move.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int MaxIterations = 99;

extern Score rootScore;           // side to move's view
extern int rootDepth;             // nominal depth of the iteration in progress
extern Score lastIterationScore;  // White's view; centre of the next window
extern int stableIterations;
extern bool rootFailingLow;
// Fixed-time stopping rule: stop once the expected best move has stayed best
// this many iterations (configuration key ExtraPlySearch).
extern int ExtraPlySearch;

// Return the best move, or 0 when the side to move has no legal move.
Move SearchRootWhite();
Move SearchRootBlack();

void PrintThinkingLine(Score score, int depth);
bool IsExpectedBestMove(Move move);

// When above 0, the iterations end after this nominal depth; time limits
// and input still stop the search earlier.
extern int searchDepthLimit;

// Test hook: when above 0, the root stops after this many iterations and
// ignores time and input (used by the search signature).
extern int iterationLimit;

// The fixed position set of the search signature (FEN strings).
extern const char* const SignaturePositions[];
extern const int SignaturePositionCount;

// Searches one signature position to `iterations` iterations from cleared
// search tables, with fixed-time settings, no thinking lines, no deadline
// tests and no input polling; returns the nodes it counted. The tree is
// fixed, so the number changes only when the search's behaviour changes.
uint64_t SignatureNodes(int position, int iterations);
// The sum over the whole set.
uint64_t SearchSignature(int iterations);
