// Iterative deepening and the root search: chooses the engine's move.
#pragma once

#include <cstdint>

#include "frontend/front_end.h"
#include "position/position.h"
#include "search/search_thread.h"

constexpr int MaxIterations = 99;

// Fixed-time stopping rule: stop once the expected best move has stayed best
// this many iterations (configuration key ExtraPlySearch).
extern int ExtraPlySearch;

// Return the best move, or 0 when the side to move has no legal move.
Move SearchRootWhite();
Move SearchRootBlack();
// A helper thread's search of the root the main thread handed over (side to
// move, the root list): the same iterative deepening, with no output, until
// the main thread stops it.
void SearchRootHelper(int side, MoveEntry* list, int count);
// Whether every other helper starts one iteration deeper than the main
// thread (true, the engine's choice) or every helper starts at depth 1 as it
// does (false; kept for tools/helper_choices to measure).
extern bool staggerHelpers;
// Whether each helper takes the root moves after the first in an order of its
// own (true, the engine's choice) or in the main thread's order (false; kept
// for tools/helper_choices to measure).
extern bool turnHelperRootMoves;


// Reports a line of the main thread's search: the reported line (below)
// with this score, nominal depth and bound; silent lines and helpers report
// nothing.
void PrintThinkingLine(Score score, int depth, LineBound bound = ExactLine);
// The main thread's search as the interface sees it, but for the time: the
// iteration's depth and score, the line shown last (its bound), the counts
// over all threads, the principal variation and the root's progress.
SearchReport RootReport();

// The MultiPV setting (1..MaxRootLines): the lines that UCI's searches and
// xboard's analysis ask for (SearchLimits::lines). The move played and the
// expected reply are line 1's.
extern int multiPv;
// The moves of the line being reported: the principal variation, or one of
// several lines at the end of an iteration.
const Move* ReportedLine();
// Root moves searched so far in this iteration over all its lines (the "."
// status), and the number of root moves the front end announces as
// searched now (UCI's currmovenumber: the line's index plus the move's place
// in that line's list).
int RootMovesSearched();
int CurrentMoveNumber();
bool IsExpectedBestMove(Move move);

// The root lets the opening books choose (off: always search).
extern bool rootUsesBook;
