// Prints the search signature: node counts of root searches to a fixed
// depth over the fixed position set, per position and in total. Run it in a
// scratch directory: start-up reads or writes "Tarnsel.ini" there.
//   search_signature [depth]   (default 7)
#include <cstdio>
#include <cstdlib>

#include "search/root_search.h"
#include "startup/config.h"
#include "signature_positions.h"

int main(int argc, char** argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : 7;
    ReadConfig();
    ResetSearchTables();
    uint64_t total = 0;
    for (int k = 0; k < SignaturePositionCount; ++k) {
        const uint64_t nodes = SignatureNodes(k, depth);
        total += nodes;
        std::printf("%12llu  %s\n", static_cast<unsigned long long>(nodes), SignaturePositions[k]);
    }
    std::printf("Signature (depth %d): %llu\n", depth, static_cast<unsigned long long>(total));
    return 0;
}
