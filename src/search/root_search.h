// Iterative deepening and the root search: chooses the engine's move.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int MaxIterations = 99;

extern Score rootScore;           // side to move's view
extern int rootDepth;             // nominal depth of the iteration in progress
extern Score lastIterationScore;  // White's view; centre of the next window
extern int stableIterations;
// The root move being searched is number rootMoveNumber (from 1) of the
// rootMoveCount moves of the iteration; it is plyMoves[0].
extern int rootMoveNumber;
extern int rootMoveCount;
extern bool rootFailingLow;
// Fixed-time stopping rule: stop once the expected best move has stayed best
// this many iterations (configuration key ExtraPlySearch).
extern int ExtraPlySearch;

// Return the best move, or 0 when the side to move has no legal move.
Move SearchRootWhite();
Move SearchRootBlack();

// What the score of a reported line is, for the side to move: exact, or
// only a bound from a search that failed high (at least) or low (at most).
enum LineBound { ExactLine = 0, LowerBoundLine = 1, UpperBoundLine = 2 };
extern LineBound rootLineBound;  // of the line reported last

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
