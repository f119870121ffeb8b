// The search signature: the node count of searches to a fixed depth over a
// fixed set of positions, each from cleared search tables. The tree is
// fixed, so the number changes only when the search's behaviour (or the
// generators', the make routines' or the evaluation's) changes. Shared by
// the search_signature and search_speed tools, the search benchmark script
// (which reads the positions from this file) and the search tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "control/control_state.h"
#include "control/start_search.h"
#include "knowledge/book.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/search_limits.h"
#include "search/transposition.h"
#include "search/tree_search.h"

inline const char* const SignaturePositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "rnbqkb1r/pppp1ppp/3n4/8/2BQ4/5N2/PPP2PPP/RNB1K2R w KQkq -",
    "8/3k4/4R3/1p1r1p2/p4P2/P1K1P3/1P6/8 w - -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3",
};
constexpr int SignaturePositionCount = static_cast<int>(sizeof(SignaturePositions) / sizeof(SignaturePositions[0]));

// Searches one signature position to `depth` from cleared search tables and
// returns the nodes it counted. It is a fixed-time search, which does not
// look at input, with a budget that never runs out, so no deadline and no
// input can cut the tree short; no thinking lines are printed. The engine
// control state is restored afterwards.
inline uint64_t SignatureNodes(int position, int depth) {
    const ControlState savedControl = control;
    control.postThinking = false;
    SetupFromString(SignaturePositions[position]);
    std::memset(generator.historyWhite, 0, sizeof(HistoryTable));
    std::memset(generator.historyBlack, 0, sizeof(HistoryTable));
    ClearBestMoveTables();
    ClearTranspositionTables();
    std::memset(thisThread.pvTable, 0, sizeof(thisThread.pvTable));
    thisThread.lastIterationScore = 0;
    SearchLimits limits;
    limits.fixedTime = true;
    limits.clock = std::numeric_limits<int32_t>::max();
    limits.depth = depth;
    // The book probe's make and unmake reorder the piece lists, which changes
    // the tree: the signature measures the search alone.
    const int32_t savedMisses = bookMisses;
    bookMisses = BookMissLimit;
    StartSearch(limits);
    bookMisses = savedMisses;
    control = savedControl;
    return static_cast<uint64_t>(thisThread.searchNodes) + thisThread.quiescenceNodes;
}

// The sum over the whole set; SearchSignature(7) is the figure the tests pin.
inline uint64_t SearchSignature(int depth) {
    uint64_t total = 0;
    for (int k = 0; k < SignaturePositionCount; ++k) total += SignatureNodes(k, depth);
    return total;
}
