/*
 * Checks how move lists get their order: picking or sorting by score, the pair of best moves kept
 * per position, history credit, and the pass that turns the stored moves into scores. Plain tests
 * build their own data or write the rows they need, while the OrderingTest cases start from the
 * fixture's cleared tables. The last test covers how a principal variation row is built from the
 * row below.
 */
#include "search/search_fixture.h"

#include <vector>

namespace {

// Distinct quiet move words for list tests.
Move M(int k) { return MakeMoveWord(A2 + k, A3 + k, Empty, 0); }

std::vector<Move> MovesOf(const std::vector<MoveEntry>& list) {
    std::vector<Move> out;
    for (const MoveEntry& e : list) out.push_back(e.move);
    return out;
}

}  // namespace

TEST(PickBestMove, BringsTheFirstOfTheHighestForward) {
    std::vector<MoveEntry> one = {{M(1), 5}};
    PickBestMove(one.data(), one.data() + 1);
    EXPECT_EQ(one[0].move, M(1));

    // M(2) and M(3) tie at 9 and the earlier one must win. Its score travels with it, and M(1)
    // with its 3 lands in the second slot.
    std::vector<MoveEntry> list = {{M(1), 3}, {M(2), 9}, {M(3), 9}, {M(4), 1}};
    PickBestMove(list.data(), list.data() + list.size());
    EXPECT_EQ(MovesOf(list), (std::vector<Move>{M(2), M(1), M(3), M(4)}));
    EXPECT_EQ(list[0].score, 9);
    EXPECT_EQ(list[1].score, 3);
}

struct SortCase {
    std::vector<int32_t> scores;
    std::vector<int> order;  // indexes (1-based) of the moves after the sort
};

// Pins the order of ties as well as the descending scores. The sort is not stable: scores 1, 2, 2
// must give moves 3, 2, 1, the later of the equals first. A replacement that keeps equal moves in
// list order would fail here.
TEST(SortMoves, ExchangeSortOrder) {
    const SortCase cases[] = {
        {{5}, {1}},
        {{1, 2, 2}, {3, 2, 1}},
        {{5, 9, 9, 1}, {3, 2, 1, 4}},
        {{-3, 7, 0, 2000000111, 6}, {4, 2, 5, 3, 1}},
    };
    for (const SortCase& c : cases) {
        std::vector<MoveEntry> list;
        for (size_t k = 0; k < c.scores.size(); ++k) list.push_back({M(static_cast<int>(k) + 1), c.scores[k]});
        SortMoves(list.data(), list.data() + list.size());
        std::vector<Move> expected;
        for (int k : c.order) expected.push_back(M(k));
        EXPECT_EQ(MovesOf(list), expected);
        for (size_t k = 1; k < list.size(); ++k) EXPECT_GE(list[k - 1].score, list[k].score);
    }
}

TEST(RecordBestMove, LatestAndOlder) {
    BestMovePair pair = {0, 0};
    RecordBestMove(pair, M(1));
    RecordBestMove(pair, M(2));
    EXPECT_EQ(pair.latest, M(2));
    EXPECT_EQ(pair.older, M(1));
    // Recording the latest move again must leave the pair alone; shifting it would put M(2) in
    // both slots and lose M(1).
    RecordBestMove(pair, M(2));
    EXPECT_EQ(pair.older, M(1));
}

TEST(CreditHistory, AddsAndSaturates) {
    static HistoryTable table;
    // A static table keeps its contents if the test is repeated in one process, so it is cleared
    // here.
    std::memset(table, 0, sizeof table);
    const Move m = MakeMoveWord(G1, F3, Empty, 0);
    CreditHistory(table, m, 49);
    CreditHistory(table, m, 4 * 49);
    EXPECT_EQ(table[G1][F3], 245);
    table[G1][F3] = HistoryLimit - 100;
    // 4 * 99 * 99 is 39204, far more than the 100 left below the limit, so the entry must stop at
    // HistoryLimit exactly.
    CreditHistory(table, m, 4 * 99 * 99);
    EXPECT_EQ(table[G1][F3], HistoryLimit);
    CreditHistory(table, m, 1);
    EXPECT_EQ(table[G1][F3], HistoryLimit);
    // The castling score the generator builds on top still fits.
    EXPECT_GT(table[G1][F3] + ScoreKingsideCastling, 0);
}

class OrderingTest : public SearchTest {};

TEST_F(OrderingTest, BestMovePairAndPrincipalVariation) {
    std::vector<MoveEntry> list = {{M(1), 10}, {M(2), 20}, {M(3), 30}, {M(4), 40}};
    // The pair is found by the position's hash key, and the last argument of OrderMovesWhite picks
    // the principal variation entry, here 2. M(1) matches nothing and keeps its 10. Finding M(4)
    // leaves followPv set.
    bestMovesWhite[pos.hashKey] = {M(2), M(3)};
    thisThread.followPv = true;
    PrincipalVariation()[2] = M(4);
    OrderMovesWhite(list.data(), list.data() + list.size(), 2);
    EXPECT_EQ(list[0].score, 10);
    EXPECT_EQ(list[1].score, LatestBestScore);
    EXPECT_EQ(list[2].score, OlderBestScore);
    EXPECT_EQ(list[3].score, PvMoveScore);
    EXPECT_TRUE(thisThread.followPv);
    // Black's twin reads Black's table.
    std::vector<MoveEntry> other = {{M(2), 1}};
    // M(2) is White's latest best move under this same key, but Black's table is still cleared, so
    // the score stays 1.
    thisThread.followPv = false;
    OrderMovesBlack(other.data(), other.data() + 1, 2);
    EXPECT_EQ(other[0].score, 1);
}

TEST_F(OrderingTest, SameWordInBothSlotsGetsLatestScore) {
    std::vector<MoveEntry> list = {{M(1), 10}};
    bestMovesBlack[pos.hashKey] = {M(1), M(1)};
    OrderMovesBlack(list.data(), list.data() + 1, 0);
    EXPECT_EQ(list[0].score, LatestBestScore);
}

TEST_F(OrderingTest, MissingPvMoveEndsTheWalkButKeepsBestMoveScores) {
    std::vector<MoveEntry> list = {{M(1), 10}, {M(2), 20}};
    bestMovesWhite[pos.hashKey] = {M(1), 0};
    thisThread.followPv = true;
    // M(7) is not in the list, so the search has left the line and followPv must drop. The zero in
    // the older slot matches no move, so M(2) keeps its 20.
    PrincipalVariation()[3] = M(7);
    OrderMovesWhite(list.data(), list.data() + list.size(), 3);
    EXPECT_FALSE(thisThread.followPv);
    EXPECT_EQ(list[0].score, LatestBestScore);
    EXPECT_EQ(list[1].score, 20);
    // Once off, the line is not looked at.
    PrincipalVariation()[3] = M(2);
    OrderMovesWhite(list.data(), list.data() + list.size(), 3);
    EXPECT_EQ(list[1].score, 20);
    // The end of the line (a zero entry) is never found, nor in an empty list.
    thisThread.followPv = true;
    PrincipalVariation()[4] = 0;
    OrderMovesWhite(list.data(), list.data() + list.size(), 4);
    EXPECT_FALSE(thisThread.followPv);
    thisThread.followPv = true;
    // Entry 3 still holds M(2), so only the empty range makes the lookup fail.
    OrderMovesWhite(list.data(), list.data(), 3);
    EXPECT_FALSE(thisThread.followPv);
}

TEST(UpdatePvRow, CopiesTheLineBelowAndEndsIt) {
    thisThread.pvTable[6][0] = M(2);
    thisThread.pvTable[6][1] = M(3);
    thisThread.pvTable[6][2] = 0;
    // Row 5 starts full of stale M(9) words, so an entry that is not overwritten shows up. The new
    // move goes first, row 6 follows shifted by one, and its closing zero must be copied too, or
    // old moves would trail the line.
    thisThread.pvTable[5][0] = M(9);
    thisThread.pvTable[5][1] = M(9);
    thisThread.pvTable[5][2] = M(9);
    thisThread.pvTable[5][3] = M(9);
    UpdatePvRow(5, M(1));
    EXPECT_EQ(thisThread.pvTable[5][0], M(1));
    EXPECT_EQ(thisThread.pvTable[5][1], M(2));
    EXPECT_EQ(thisThread.pvTable[5][2], M(3));
    EXPECT_EQ(thisThread.pvTable[5][3], 0);
}
