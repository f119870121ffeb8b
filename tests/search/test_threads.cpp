// Several search threads in one process: the shared transposition entries
// under concurrent stores, and searches on four threads started, stopped and
// re-sized many times, each giving a legal move and counting every thread's
// nodes. The ThreadSanitizer build of CI runs these.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "position/legal_moves.h"
#include "search/search_fixture.h"
#include "search/search_limits.h"
#include "search/search_threads.h"

namespace {

// The score and depth a store derives from its lock, so that a probe can
// tell an entry written whole from one mixed out of two stores.
Score ScoreOfLock(uint32_t lock) { return static_cast<Score>((lock * 2654435761u) >> 19) - 4000; }
int DepthOfLock(uint32_t lock) { return static_cast<int>(lock % 50) + 1; }

class Threads : public SearchTest {
protected:
    void TearDown() override { SetSearchThreads(1); }

    // Every move the root may answer with.
    static bool IsLegalRootMove(Move m) {
        MoveEntry list[MaxMovesPerList];
        const MoveEntry* end = GenerateLegalMoves(list);
        for (const MoveEntry* e = list; e < end; ++e)
            if (e->move == m) return true;
        return false;
    }
};

TEST_F(Threads, EntriesStoredAtOnceAreNeverTakenTorn) {
    // Eight threads store into and probe the same 16 slots, each with keys of
    // its own; every hit must carry the score its lock was stored with.
    constexpr int ThreadCount = 8;
    constexpr int Rounds = 1000000;
    std::atomic<int> hits{0}, torn{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < ThreadCount; ++t) {
        pool.emplace_back([&, t] {
            uint32_t state = 12345u + 7919u * static_cast<uint32_t>(t);
            // The high half of the generator: its low bits repeat within a few dozen draws.
            auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16; };
            for (int r = 0; r < Rounds; ++r) {
                pos.hashKey = next() % 16;
                pos.hashLock = (next() % 64) * 64 + static_cast<uint32_t>(t) + 1;
                StoreTranspositionWhite(ScoreOfLock(pos.hashLock), DepthOfLock(pos.hashLock), ExactBound, 1);
                pos.hashKey = next() % 16;
                pos.hashLock = (next() % 64) * 64 + static_cast<uint32_t>(next() % ThreadCount) + 1;
                Score alpha = -MateScore, beta = MateScore;
                // Deep enough that only an entry stored with this lock's own depth answers.
                const Score s = ProbeTranspositionWhite(DepthOfLock(pos.hashLock), alpha, beta, 1);
                if (s == NoTranspositionResult) continue;
                hits.fetch_add(1, std::memory_order_relaxed);
                if (s != ScoreOfLock(pos.hashLock)) torn.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    for (std::thread& t : pool) t.join();
    EXPECT_GT(hits.load(), 1000);
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(Threads, SearchesStartAndStopManyTimesWithLegalMoves) {
    SetSearchThreads(4);
    ASSERT_EQ(SearchThreadCount(), 4);
    const char* const Positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R b KQ - 0 8",
        "8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/8 w - - 0 1",
    };
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(SetupForTestsAnySide(Positions[round % 3]));
        searchLimits.depth = 2 + round % 4;
        const Move m = ForSideToMove(SearchRootWhite, SearchRootBlack)();
        EXPECT_TRUE(IsLegalRootMove(m)) << "round " << round;
        // Every helper searched and its nodes are in the sum.
        EXPECT_GT(SearchNodesAllThreads(), thisThread.searchNodes + thisThread.quiescenceNodes) << "round " << round;
    }
}

TEST_F(Threads, CountChangesBetweenSearches) {
    ASSERT_TRUE(SetupForTestsAnySide("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    for (int count : {3, 1, 4, 2, 1}) {
        SetSearchThreads(count);
        EXPECT_EQ(SearchThreadCount(), count);
        searchLimits.depth = 4;
        const Move m = SearchRootWhite();
        EXPECT_TRUE(IsLegalRootMove(m)) << count << " threads";
        const uint64_t own = thisThread.searchNodes + thisThread.quiescenceNodes;
        if (count == 1)
            EXPECT_EQ(SearchNodesAllThreads(), own);
        else
            EXPECT_GT(SearchNodesAllThreads(), own) << count << " threads";
    }
}

}  // namespace
