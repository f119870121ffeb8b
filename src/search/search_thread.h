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

// Several best lines at once (MultiPV): line 1 is the ordinary search; each
// further line searches the root moves not yet in a line.
constexpr int MaxRootLines = 64;
// A weak search (a strength below the engine's own) chooses among this many.
constexpr int WeakLineCount = 4;

// One line of a several-line search: its moves (ended by a zero entry), its
// score from the side to move's point of view, and whether that is a bound.
struct RootLine {
    Move pv[PvRowLength] = {};
    Score score = 0;
    LineBound bound = ExactLine;
};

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

    uint64_t quiescenceNodes = 0;  // moves made in quiescence
    int selectiveDepth = 0;        // deepest ply this search has reached

    // The iteration in progress.
    Score rootScore = 0;           // side to move's view
    int rootDepth = 0;             // nominal depth of the iteration in progress
    int completedDepth = 0;        // depth of the last complete iteration
    Score lastIterationScore = 0;  // White's view; centre of the next window
    int stableIterations = 0;
    // The root move being searched is number rootMoveNumber (from 1) of the
    // rootMoveCount moves of the iteration; it is PlyMoves()[0].
    int rootMoveNumber = 0;
    int rootMoveCount = 0;
    bool rootFailingLow = false;
    LineBound rootLineBound = ExactLine;  // of the line reported last

    uint64_t tablebaseHits = 0;  // positions the endgame tables answered

    // The lines of the iteration in progress, and how many this search finds
    // (those asked for, at most one per root move); the line being searched
    // (0 = line 1) and the root moves the lines before it searched in this
    // iteration; each line's score of the last iteration (White's view), the
    // centre of its window. Lines after the first report only once the
    // iteration is complete.
    RootLine rootLines[MaxRootLines];
    int rootLineCount = 1;
    int currentLine = 0;
    int movesOfEarlierLines = 0;
    Score lineCentres[MaxRootLines] = {};
    bool lineSilent = false;
    // What a report shows: the line's moves (none: the principal variation)
    // and its number (1 = best) when several lines are shown, 0 with one.
    const Move* reportedLine = nullptr;
    int reportedLineNumber = 0;

    // A weak search: its deepest iteration (0: no limit) and the lines of its
    // last complete iteration, which it chooses from.
    int weakDepth = 0;
    RootLine weakCandidates[WeakLineCount];
    int weakCandidateCount = 0;

    // 0 for the main thread, 1.. for the helpers of a search with several.
    int threadIndex = 0;
};

// The calling thread's search state.
extern PER_THREAD SearchThread thisThread;
