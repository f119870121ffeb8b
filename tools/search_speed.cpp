// Search speed on the signature positions: each position is searched for a
// fixed time (fixed-time mode, as the benchmark does) from cleared tables.
// Prints one line per position and the overall rate. Run it in a scratch
// directory: start-up reads or writes "Tarnsel.ini" there.
//   search_speed [centiseconds per position]   (default 300)
#include <cstdio>
#include <cstdlib>

#include "control/control_state.h"
#include "control/timeman.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/tree_search.h"
#include "startup/config.h"
#include "signature_positions.h"

int main(int argc, char** argv) {
    const int budget = argc > 1 ? std::atoi(argv[1]) : 300;
    ReadConfig();
    control.postThinking = false;
    unsigned long long totalNodes = 0;
    long long totalTime = 0;
    for (int k = 0; k < SignaturePositionCount; ++k) {
        SetupFromString(SignaturePositions[k]);
        ResetSearchTables();
        SearchLimits limits;
        limits.fixedTime = true;
        limits.clock = budget;
        StartSearch(limits);
        const int32_t elapsed = ElapsedCentiseconds();
        const unsigned long long nodes = static_cast<unsigned long long>(thisThread.searchNodes) + thisThread.quiescenceNodes;
        totalNodes += nodes;
        totalTime += elapsed;
        std::printf("%10llu nodes %5d cs depth %2d %9.0f nps  %s\n", nodes, elapsed, thisThread.rootDepth,
                    elapsed > 0 ? nodes * 100.0 / elapsed : 0.0, SignaturePositions[k]);
        std::fflush(stdout);
    }
    std::printf("Tarnsel total: %llu nodes in %lld cs, %.0f nodes per second\n", totalNodes, totalTime,
                totalTime > 0 ? totalNodes * 100.0 / totalTime : 0.0);
    return 0;
}
