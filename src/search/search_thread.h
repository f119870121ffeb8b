// What one search thread changes while it searches: node counts, the stop
// flag, the moves of each ply, the principal-variation table and the state
// of the iteration in progress. Every thread has its own (thisThread); the
// main thread's is the one the engine reports from.
#pragma once

#include <cstdint>

#include "platform/compiler.h"
#include "position/position.h"

// One row per ply (0..254), each a line ended by a zero entry.
constexpr int PvRows = 255;
constexpr int PvRowLength = 257;

// What the score of a reported line is, for the side to move: exact, or
// only a bound from a search that failed high (at least) or low (at most).
enum LineBound { ExactLine = 0, LowerBoundLine = 1, UpperBoundLine = 2 };

struct SearchThread {
    // Entries into SearchWhite/SearchBlack since the search began.
    uint64_t searchNodes = 0;
    int searchAborted = 0;  // set when the search must stop
    // Nodes with at most this many men besides the kings ask the endgame
    // tables; set by the root for each search from tablebasePieceLimit.
    int searchProbeLimit = -2;
    // plyMoveSlots[p + 2]: the move being searched at ply p (0 = root move);
    // the two before are the game's lastMove and previousMove (PlyMoves()).
    Move plyMoveSlots[2 + 256] = {};

    // Row ply: the best line found from ply on; row 0 the whole search's.
    Move pvTable[PvRows][PvRowLength] = {};
    // True while the search is still walking down the previous iteration's line.
    bool followPv = false;

    uint32_t quiescenceNodes = 0;  // moves made in quiescence
    int selectiveDepth = 0;        // deepest ply this search has reached

    // The iteration in progress.
    Score rootScore = 0;           // side to move's view
    int rootDepth = 0;             // nominal depth of the iteration in progress
    Score lastIterationScore = 0;  // White's view; centre of the next window
    int stableIterations = 0;
    // The root move being searched is number rootMoveNumber (from 1) of the
    // rootMoveCount moves of the iteration; it is PlyMoves()[0].
    int rootMoveNumber = 0;
    int rootMoveCount = 0;
    bool rootFailingLow = false;
    LineBound rootLineBound = ExactLine;  // of the line reported last

    // 0 for the main thread, 1.. for the helpers of a search with several.
    int threadIndex = 0;
};

// The calling thread's search state.
extern PER_THREAD SearchThread thisThread;
