// The search and the endgame tables: the root's probe limit, and a search
// that stops on the tables' answer.
#include <cstdio>

#include "knowledge/tablebase.h"
#include "knowledge/tablebase_fixture.h"
#include "search/search_fixture.h"

namespace {

class TablebaseSearch : public SearchTest {
protected:
    void Use(const TablebaseFixture& tb) {
        std::snprintf(TbPath, TbPathSize, "%s", tb.folder().c_str());
        TbCache = 1;
        testing::internal::CaptureStdout();
        InitTablebases();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        std::snprintf(TbPath, TbPathSize, "%s", "/nonexistent-tarnsel-tables");
        InitTablebases();
        searchProbeLimit = -2;
    }
};

}  // namespace

// White's pawn against Black's knight (stored as knkp turned over): taking the
// knight leads to king and pawn against king. Without that table the root
// lowers the limit below the pawns and piece weights of that position.
TEST_F(TablebaseSearch, RootLowersTheProbeLimitWhereAWinningMoveLeavesTheTables) {
    const std::string generated = TARNSEL_TABLE_DIR;
    if (!TablebaseFixture::PathExists(generated + "/complete"))
        GTEST_SKIP() << "no tables in " << generated << " (cmake --build build --target tables)";
    TablebaseFixture full, partial;
    for (const char* name : {"knkp", "kqkn", "krkn", "kbkn", "knkn", "knk", "kpk"})
        for (const char* side : {".nbw", ".nbb"}) {
            // The generated folder holds compressed files where the build has zstd.
            std::string file = std::string(name) + side;
            if (TablebaseFixture::PathExists(generated + "/" + file + ".emd")) file += ".emd";
            const std::string bytes = TablebaseFixture::ReadFile(generated + "/" + file);
            TablebaseFixture::WriteFile(full.Path(file), bytes);
            if (std::string(name) != "kpk") TablebaseFixture::WriteFile(partial.Path(file), bytes);
        }
    // Turned over with Black to move, Black's root asks the tables only when
    // the pawns and the pieces' weights (here 1 + 3) are within the limit, so
    // here it keeps the limit even without kpk.
    const char* const white = "k7/8/8/3nP3/4K3/8/8/8 w - -";
    const char* const black = "8/8/8/4k3/3Np3/8/8/K7 b - -";
    struct Case {
        const char* fen;
        const TablebaseFixture* tables;
        int limit;
    };
    for (const Case& c : {Case{white, &full, 2}, Case{white, &partial, 0}, Case{black, &full, 2},
                          Case{black, &partial, 2}}) {
        Use(*c.tables);
        ASSERT_EQ(tablebasePieceLimit, 2);
        ASSERT_TRUE(SetupForTests(c.fen));
        const int side = c.fen == white ? 0 : 1;
        ASSERT_GT((side == 0 ? 1 : -1) * ProbeTablebase(0, side), MateBandTop) << "the tables should call this a win";
        searchDepthLimit = 2;
        const Move best = side == 0 ? SearchRootWhite() : SearchRootBlack();
        EXPECT_EQ(searchProbeLimit, c.limit) << c.fen;
        // With the tables the search sees the win at once and stops on it.
        if (c.tables == &full && side == 0) {
            EXPECT_GT(rootScore, MateBandTop);
            EXPECT_EQ(rootDepth, 1);
            char text[16];
            MoveToText(text, best);
            EXPECT_STREQ(text, "e4d5");
        }
    }
}

// The tables' mates score exactly what the search gives the same mates by
// itself: White or Black winning, either side to move, the raw scores seen
// from the side to move (the side mated at ply p scores p - 32767 in its own
// view). The root's probe answers at ply 0 and the tree's at ply 1.
TEST_F(TablebaseSearch, TableMatesScoreAsTheSearchsOwnMates) {
    TablebaseFixture tables, none;
    ASSERT_TRUE(tables.Generate("kqk krk"));
    NoDeadlineAndNoInput();
    struct Case {
        const char* fen;
        Score mate;  // side to move's view
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/1Q6 w - -", 32767 - 1},   // White mates in 1
        {"8/8/7k/8/6K1/Q7/8/8 w - -", 32767 - 7},    // White mates in 4
        {"k7/8/2K5/8/8/8/8/7R b - -", 4 - 32767},    // Black is mated in 2
        {"1r6/8/8/8/8/5k2/8/7K b - -", 32767 - 3},   // Black mates in 2
        {"8/8/8/3k4/8/8/8/K6q w - -", 8 - 32767},    // White is mated in 4
        {"7K/8/5k2/8/8/8/8/q7 w - -", 4 - 32767},    // White is mated in 2
    };
    for (const Case& c : cases) {
        const int side = c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? 0 : 1;
        Use(none);
        Setup(c.fen);
        ClearTranspositionTables();
        RootSearch();
        EXPECT_EQ(rootScore, c.mate) << c.fen << " by search alone";

        Use(tables);
        Setup(c.fen);
        EXPECT_EQ((side == 0 ? 1 : -1) * ProbeTablebase(0, side), c.mate) << c.fen << " probed at the root";
        ClearTranspositionTables();
        RootSearch();
        EXPECT_EQ(rootScore, c.mate) << c.fen << " searched with the tables";
        EXPECT_EQ(rootDepth, 1) << c.fen;
    }
}
