/*
 * Checks how a megabyte budget turns into a table size, and what a probe gives back after a store.
 * The sizing tests call the allocator and read the globals it sets. The others store and probe
 * under the current pos.hashKey, which picks the slot, and pos.hashLock, which must match for a
 * hit. A probe can change alpha and beta, so it either returns a score or returns
 * NoTranspositionResult, possibly with a narrower window.
 */
#include "search/search_fixture.h"

#include <unistd.h>

#include <string>

struct SizeCase {
    int megabytes;
    uint32_t entries;
    int bits;
    const char* line;
};

// The size rule: the largest power of two whose four tables fit, at least 16384.
TEST(TranspositionSize, TableOfSizes) {
    // One index costs 32 bytes over the four tables. For 3 megabytes, 65536 entries take 2 MiB and
    // fit, while 131072 would need 4 MiB.
    const SizeCase cases[] = {
        {0, 16384, 14, "Hash size 524288 bytes\n"},
        {1, 32768, 15, "Hash size 1048576 bytes\n"},
        {3, 65536, 16, "Hash size 2097152 bytes\n"},
        {16, 524288, 19, "Hash size 16777216 bytes\n"},
        {24, 524288, 19, "Hash size 16777216 bytes\n"},
        {32, 1048576, 20, "Hash size 33554432 bytes\n"},
    };
    for (const SizeCase& c : cases) {
        testing::internal::CaptureStdout();
        AllocateHash(c.megabytes);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(transpositionEntries, c.entries) << c.megabytes;
        EXPECT_EQ(indexBits, c.bits) << c.megabytes;
        EXPECT_EQ(out, c.line) << c.megabytes;
        // Every index key stays below the table size.
        for (PieceCode p = 0; p < 14; ++p)
            for (Square s = 0; s < 120; ++s) ASSERT_LT(IndexKeyTable[p][s], c.entries);
    }
}

// Sizes from 4096 megabytes up used to wrap around in 32 bits.
TEST(TranspositionSize, LargeBudgetsDoNotWrap) {
    // 4096 MiB is 2^32 bytes, which is 0 in 32 bits; divided by 32 bytes it gives 2^27 entries.
    // One megabyte less drops to the next lower power of two.
    EXPECT_EQ(TranspositionEntriesFor(4096), 1u << 27);
    EXPECT_EQ(TranspositionEntriesFor(4095), 1u << 26);
    EXPECT_EQ(TranspositionEntriesFor(6000), 1u << 27);
    EXPECT_EQ(TranspositionEntriesFor(-5), 16384u);
    // The entry count is capped where the 32-bit key can still address it.
    EXPECT_EQ(TranspositionEntriesFor(2147483647), 1u << 31);
}

TEST(TranspositionSizeDeathTest, ImpossibleSizeEndsWithNotEnoughMemory) {
    // The threadsafe style runs the child from a fresh start of the test program, so the expected
    // exit ends only that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const double physical = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    // With enough memory the allocation could succeed and no exit would follow. The limit sits a
    // little under 64 GiB, about 68.7e9 bytes.
    if (physical > 60e9) GTEST_SKIP() << "this machine could serve 64 GiB";
    // 2^31 entries: 64 GiB for the four tables.
    EXPECT_EXIT(AllocateHash(2147483647), testing::ExitedWithCode(1), "");
}

class TranspositionTest : public SearchTest {};

TEST_F(TranspositionTest, ExactScoreAnswersAtSameOrSmallerDepthEvenOutsideWindow) {
    StoreTranspositionWhite(250, 4, ExactBound, 2);
    Score alpha = 0, beta = 100;
    EXPECT_EQ(ProbeTranspositionWhite(4, alpha, beta, 2), 250);
    EXPECT_EQ(ProbeTranspositionWhite(1, alpha, beta, 2), 250);
    EXPECT_EQ(ProbeTranspositionWhite(5, alpha, beta, 2), NoTranspositionResult);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(beta, 100);
    // The other side's table and another lock miss.
    EXPECT_EQ(ProbeTranspositionBlack(1, alpha, beta, 2), NoTranspositionResult);
    // Only the lock changes, so the probe reaches the same slot and must reject it by the lock.
    pos.hashLock ^= 1;
    EXPECT_EQ(ProbeTranspositionWhite(1, alpha, beta, 2), NoTranspositionResult);
}

struct BoundCase {
    int bound;
    Score stored, alpha, beta;
    Score result, alphaAfter, betaAfter;
};

// A lower bound answers once it reaches beta: 120 does for beta 100, but for beta 200 it only
// raises alpha to 120. A bound that would widen the window leaves it alone. Upper bounds mirror
// this.
TEST_F(TranspositionTest, BoundsAnswerOrNarrowTheWindow) {
    const BoundCase cases[] = {
        {LowerBound, 120, 0, 100, 120, 0, 100},
        {LowerBound, 120, 0, 200, NoTranspositionResult, 120, 200},
        {LowerBound, -20, 0, 200, NoTranspositionResult, 0, 200},
        {UpperBound, -30, 0, 100, -30, 0, 100},
        {UpperBound, -30, -100, 100, NoTranspositionResult, -100, -30},
        {UpperBound, 300, -100, 100, NoTranspositionResult, -100, 100},
    };
    for (const BoundCase& c : cases) {
        StoreTranspositionBlack(c.stored, 3, c.bound, 5);
        Score alpha = c.alpha, beta = c.beta;
        EXPECT_EQ(ProbeTranspositionBlack(3, alpha, beta, 5), c.result) << c.bound << " " << c.stored;
        EXPECT_EQ(alpha, c.alphaAfter);
        EXPECT_EQ(beta, c.betaAfter);
    }
}

struct MateCase {
    Score stored;
    int storePly, probePly;
    Score expected;
};

// A mate 8 plies from the root, stored at ply 3, is 5 plies from its node, so at ply 10 it reads
// as 15 from the root. The shift starts at 16384 inclusive on the positive side, but -16384 itself
// is not shifted.
TEST_F(TranspositionTest, MateScoresAreRelativeToTheNode) {
    const MateCase cases[] = {
        {32767 - 8, 3, 3, 32767 - 8},
        {32767 - 8, 3, 10, 32767 - 15},
        {-32767 + 8, 3, 10, -32767 + 15},
        {-32767 + 8, 3, 1, -32767 + 6},
        {16384, 3, 10, 16384 - 7},
        {-16384, 3, 10, -16384},
        {16383, 3, 10, 16383},
    };
    for (const MateCase& c : cases) {
        StoreTranspositionWhite(c.stored, 2, ExactBound, c.storePly);
        Score alpha = -32767, beta = 32767;
        EXPECT_EQ(ProbeTranspositionWhite(2, alpha, beta, c.probePly), c.expected) << c.stored;
    }
}

TEST_F(TranspositionTest, StoreAlwaysReplaces) {
    StoreTranspositionWhite(50, 9, ExactBound, 1);
    StoreTranspositionWhite(-70, 1, UpperBound, 1);
    Score alpha = -100, beta = 100;
    // The deeper entry is gone, and a probe that fails on depth must leave beta untouched for the
    // next one.
    EXPECT_EQ(ProbeTranspositionWhite(9, alpha, beta, 1), NoTranspositionResult);
    EXPECT_EQ(ProbeTranspositionWhite(1, alpha, beta, 1), NoTranspositionResult);
    EXPECT_EQ(beta, -70);
    const TranspositionEntry& e = transpositionWhite[pos.hashKey];
    EXPECT_EQ(e.lock, pos.hashLock);
    EXPECT_EQ(e.depth, 1);
    EXPECT_EQ(e.bound, UpperBound);
}

// A bound next to the edge of the range stored far from the root must not
// wrap around in the 16-bit field.
TEST_F(TranspositionTest, EdgeBoundsDoNotWrap) {
    // Moving 32765 away from the root by 19 plies gives 32784, beyond a signed 16-bit field, so
    // the stored score stops at 32767.
    StoreTranspositionWhite(32765, 0, UpperBound, 20);
    EXPECT_EQ(transpositionWhite[pos.hashKey].score, 32767);
    StoreTranspositionBlack(-32765, 0, LowerBound, 20);
    EXPECT_EQ(transpositionBlack[pos.hashKey].score, -32767);
    Score alpha = -32767, beta = -32760;
    // The probe at ply 20 shifts by 19, giving -32748, which is above beta and so is returned.
    EXPECT_EQ(ProbeTranspositionBlack(0, alpha, beta, 20), -32767 + 19);
}
