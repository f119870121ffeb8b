// Perft counts of the reference file, depth by depth, up to the deepest depth
// that stays under ten million leaves (deeper ones belong to the benchmark).
#include <gtest/gtest.h>

#include "support/moves_helpers.h"

namespace {

constexpr uint64_t MaxLeaves = 10000000;

class PerftFile : public ::testing::TestWithParam<int> {};

TEST_P(PerftFile, CountsMatchReference) {
    static const std::vector<PerftRecord> records = ReadPerftFile();
    ASSERT_GE(records.size(), 19u) << "perft.epd not found or short";
    const int index = GetParam();
    if (index >= static_cast<int>(records.size())) GTEST_SKIP() << "no such line";
    const PerftRecord& r = records[index];
    InitForTests();
    ASSERT_TRUE(SetupForTests(r.fen.c_str())) << r.fen;
    const PositionState before = PositionState::Capture();
    for (size_t d = 1; d <= r.counts.size() && r.counts[d - 1] < MaxLeaves; ++d) {
        EXPECT_EQ(PerftOfGame(static_cast<int>(d)), r.counts[d - 1]) << r.fen << " depth " << d;
    }
    EXPECT_TRUE(PositionState::Capture() == before) << "perft changed the position";
    EXPECT_TRUE(ListsConsistent());
}

INSTANTIATE_TEST_SUITE_P(Lines, PerftFile, ::testing::Range(0, 19));

// Mated and stalemated sides count 0 at every depth; depth 1 is the legal
// moves, and the counter goes beyond 32 bits.
struct SmallCase {
    const char* fen;
    int depth;
    uint64_t count;
};

TEST(Perft, SmallCases) {
    const SmallCase cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", 1, 0},  // fool's mate
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", 3, 0},
        {"7k/5Q2/6K1/8/8/8/8/8 b - -", 1, 0},  // stalemate
        {"7k/5Q2/6K1/8/8/8/8/8 b - -", 2, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - -", 1, 5},
        {"4k3/8/8/8/8/8/8/4K3 w - -", 2, 25},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 20},  // depth 0 counts like 1
    };
    for (const SmallCase& c : cases) {
        InitForTests();
        ASSERT_TRUE(SetupForTests(c.fen)) << c.fen;
        EXPECT_EQ(PerftOfGame(c.depth), c.count) << c.fen << " depth " << c.depth;
    }
}

TEST(Perft, CounterIsSixtyFourBits) {
    perftNodes = 0xFFFFFFF0ull;
    InitForTests();
    SelectMakeRoutines();
    PerftWhite(2, 0, 0);
    EXPECT_EQ(perftNodes, 0xFFFFFFF0ull + 400);
}

}  // namespace
