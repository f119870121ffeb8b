// The "bench" command: three positions of different character, each searched
// for a fixed time, and the search speed of each.
#include "control/bench.h"

#include <cinttypes>
#include <cstdio>

#include "control/control_state.h"
#include "control/game_control.h"
#include "control/input_poll.h"
#include "control/start_search.h"
#include "control/timeman.h"
#include "knowledge/book.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/search_threads.h"
#include "search/tree_search.h"
#include "startup/config.h"

const BenchEntry BenchPositions[BenchPositionCount] = {
    {"Positional - ", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
    {"Tactical   - ", "rnbqkb1r/pppp1ppp/3n4/8/2BQ4/5N2/PPP2PPP/RNB1K2R w KQkq -"},
    {"Endgame    - ", "8/3k4/4R3/1p1r1p2/p4P2/P1K1P3/1P6/8 w - -"},
};

namespace {

// While the benchmark runs both books look empty (a record area of one
// byte holds no record), so that every position is searched rather than
// answered from a book.
struct BookSizes {
    uint32_t main;
    uint32_t style;
};

BookSizes SwitchBooksOff() {
    const BookSizes saved{mainBook.recordBytes, styleBook.recordBytes};
    mainBook.recordBytes = 1;
    styleBook.recordBytes = 1;
    return saved;
}

void RestoreBooks(const BookSizes& saved) {
    mainBook.recordBytes = saved.main;
    styleBook.recordBytes = saved.style;
}

}  // namespace

int64_t KiloNodesPerSecond(uint64_t nodes, int32_t elapsedCentiseconds) {
    if (elapsedCentiseconds <= 0) return 0;
    const int64_t perSecond =
        static_cast<int64_t>(static_cast<double>(nodes) * 100.0 / static_cast<double>(elapsedCentiseconds));
    return perSecond / 1000 + (perSecond % 1000 >= 500 ? 1 : 0);
}

void BenchPosition(const char* position) {
    control.fixedTime = true;
    SetupFromString(position);
    ResetSearchTables();
    // The whole search at full width and depth, on one line.
    SearchLimits limits;
    limits.fixedTime = true;
    limits.clock = control.timeLeft;
    StartSearch(limits);
    const uint64_t nodes = SearchNodesAllThreads();
    std::printf("%" PRId64 " kNodes / sec\n", KiloNodesPerSecond(nodes, ElapsedCentiseconds()));
    std::fflush(stdout);
    control.fixedTime = false;
}

void RunBenchmark(int32_t centisecondsPerPosition) {
    const BookSizes books = SwitchBooksOff();
    control.postThinking = false;
    control.timeLeft = centisecondsPerPosition;
    // Every position gets the whole of its time, whatever analysis or depth
    // limit ("sd") the interface had set: the benchmark's limits are its own.
    // A quarter of an hour is long to wait for "quit": it stops the run
    // between positions and inside a search (whose speed line is printed).
    control.quitStopsFixedTime = true;
    for (const BenchEntry& entry : BenchPositions) {
        if (QuitWaiting()) break;
        std::fputs(entry.label, stdout);
        std::fflush(stdout);
        BenchPosition(entry.position);
    }
    control.quitStopsFixedTime = false;
    NewGame();
    RestoreBooks(books);
    control.postThinking = true;
}
