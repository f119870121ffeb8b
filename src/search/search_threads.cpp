// The helper threads of a search and what they share with the main thread.
#include "search/search_threads.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "eval/eval_state.h"
#include "platform/tablebase_access.h"
#include "search/root_search.h"
#include "search/search_thread.h"

std::atomic<bool> helpersStop{false};

namespace {

// The root the main thread hands over, written under the lock before the
// helpers are woken and read by each under the lock as it starts.
struct SharedRoot {
    Position position;
    int side = 0;
    MoveEntry list[MaxMovesPerList] = {};
    int count = 0;
    int probeLimit = -2;
    Score lastIterationScore = 0;
    Move line[PvRowLength] = {};
};

struct HelperPool {
    std::mutex mutex;
    std::condition_variable wake;  // a new search, or the pool closing
    std::condition_variable idle;  // the last helper has left its search
    std::vector<std::thread> threads;
    uint64_t generation = 0;       // counts the searches handed out
    int searching = 0;             // helpers still inside the current search
    bool closing = false;
    bool started = false;          // helpers were started for the running search
    SharedRoot root;
};

HelperPool pool;
int threadCount = 1;
// Each helper's node count (searchNodes + quiescenceNodes) and table hits, by thread index.
std::atomic<uint64_t> publishedNodes[MaxSearchThreads];
std::atomic<uint64_t> publishedTablebaseHits[MaxSearchThreads];
// Each helper's last complete iteration, by thread index: written by that
// helper only, read by the main thread once StopHelpers has waited for it.
HelperIteration helperIterations[MaxSearchThreads];

void PublishCounts() {
    publishedNodes[thisThread.threadIndex].store(thisThread.searchNodes + thisThread.quiescenceNodes,
                                                 std::memory_order_relaxed);
    publishedTablebaseHits[thisThread.threadIndex].store(thisThread.tablebaseHits, std::memory_order_relaxed);
}

// seen: the searches handed out before the helper was made, which are not its own.
void HelperMain(int index, uint64_t seen) {
    thisThread.threadIndex = index;
    AllocatePawnTable();
    TbPrepareThread();
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (;;) {
        pool.wake.wait(lock, [&] { return pool.closing || pool.generation != seen; });
        if (pool.closing) break;
        seen = pool.generation;
        pos = pool.root.position;
        MoveEntry list[MaxMovesPerList];
        const int count = pool.root.count;
        const int side = pool.root.side;
        std::memcpy(list, pool.root.list, sizeof(MoveEntry) * static_cast<size_t>(count));
        std::memcpy(thisThread.pvTable[0], pool.root.line, sizeof pool.root.line);
        thisThread.searchProbeLimit = pool.root.probeLimit;
        thisThread.lastIterationScore = pool.root.lastIterationScore;
        lock.unlock();

        SearchRootHelper(side, list, count);
        PublishCounts();

        lock.lock();
        if (--pool.searching == 0) pool.idle.notify_all();
    }
    lock.unlock();
    TbReleaseThread();
    ReleasePawnTable();
}

void CloseHelpers() {
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.closing = true;
    }
    pool.wake.notify_all();
    for (std::thread& t : pool.threads) t.join();
    pool.threads.clear();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.closing = false;
}

}  // namespace

void SetSearchThreads(int count) {
    if (count < 1) count = 1;
    if (count > MaxSearchThreads) count = MaxSearchThreads;
    if (count == threadCount) return;
    static bool exitHookSet = false;
    if (!exitHookSet) {
        // The helpers are joined before the pool itself goes away at exit.
        std::atexit(CloseHelpers);
        exitHookSet = true;
    }
    CloseHelpers();
    threadCount = count;
    // Only the main thread changes the generation, and only between searches.
    for (int k = 1; k < count; ++k) pool.threads.emplace_back(HelperMain, k, pool.generation);
}

int SearchThreadCount() { return threadCount; }

void StartHelpers(int side, const MoveEntry* list, int count) {
    if (threadCount < 2) return;
    for (int k = 1; k < threadCount; ++k) {
        publishedNodes[k].store(0, std::memory_order_relaxed);
        publishedTablebaseHits[k].store(0, std::memory_order_relaxed);
    }
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        SharedRoot& r = pool.root;
        r.position = pos;
        r.side = side;
        r.count = count;
        std::memcpy(r.list, list, sizeof(MoveEntry) * static_cast<size_t>(count));
        r.probeLimit = thisThread.searchProbeLimit;
        r.lastIterationScore = thisThread.lastIterationScore;
        std::memcpy(r.line, thisThread.pvTable[0], sizeof r.line);
        helpersStop.store(false, std::memory_order_relaxed);
        pool.searching = threadCount - 1;
        pool.started = true;
        ++pool.generation;
    }
    pool.wake.notify_all();
}

void StopHelpers() {
    if (!pool.started) return;
    helpersStop.store(true, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(pool.mutex);
    pool.idle.wait(lock, [] { return pool.searching == 0; });
    pool.started = false;
    helpersStop.store(false, std::memory_order_relaxed);
}

bool HelperMustStop() {
    PublishCounts();
    return helpersStop.load(std::memory_order_relaxed);
}

void ForgetHelperIterations() {
    for (int k = 1; k < threadCount; ++k) helperIterations[k] = HelperIteration();
}

void RecordHelperIteration(int depth, Score score, Move move) {
    helperIterations[thisThread.threadIndex] = HelperIteration{depth, score, move};
}

HelperIteration DeeperBetterHelperIteration(int depth, Score score) {
    HelperIteration best;
    for (int k = 1; k < threadCount; ++k) {
        const HelperIteration& h = helperIterations[k];
        if (h.depth <= depth || h.score <= score) continue;
        if (h.depth > best.depth || (h.depth == best.depth && h.score > best.score)) best = h;
    }
    return best;
}

uint64_t SearchNodesAllThreads() {
    uint64_t nodes = thisThread.searchNodes + thisThread.quiescenceNodes;
    for (int k = 1; k < threadCount; ++k) nodes += publishedNodes[k].load(std::memory_order_relaxed);
    return nodes;
}

uint64_t TablebaseHitsAllThreads() {
    uint64_t hits = thisThread.tablebaseHits;
    for (int k = 1; k < threadCount; ++k) hits += publishedTablebaseHits[k].load(std::memory_order_relaxed);
    return hits;
}
