// Iterative deepening and the root search: chooses the engine's move.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/search_thread.h"

constexpr int MaxIterations = 99;

// Fixed-time stopping rule: stop once the expected best move has stayed best
// this many iterations (configuration key ExtraPlySearch).
extern int ExtraPlySearch;

// Return the best move, or 0 when the side to move has no legal move.
Move SearchRootWhite();
Move SearchRootBlack();


void PrintThinkingLine(Score score, int depth, LineBound bound = ExactLine);
bool IsExpectedBestMove(Move move);

// When above 0, the iterations end after this nominal depth; time limits
// and input still stop the search earlier ("sd", and a search to a fixed
// depth such as the signature's).
extern int searchDepthLimit;
// The root lets the opening books choose (off: always search).
extern bool rootUsesBook;
// The running search is an analysis (xboard "analyze", UCI "go infinite" or
// a "go" without limits): the root searches every move, the books' among
// them, since a move picked from the book says nothing about the position.
extern bool rootAnalysis;
