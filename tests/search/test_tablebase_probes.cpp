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
