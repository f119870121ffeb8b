// The search and the endgame tables: the root's probe limit, and a search
// that stops on the tables' answer.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "knowledge/tablebase.h"
#include "knowledge/tablebase_fixture.h"
#include "platform/tablebase_access.h"
#include "platform/tablebase_format.h"
#include "search/search_fixture.h"
#include "search/search_limits.h"
#include "search/search_threads.h"
#include "support/moves_helpers.h"

namespace {

class TablebaseSearch : public SearchTest {
protected:
    void Use(const TablebaseFixture& tb) { UseTablesQuietly(tb.folder()); }
    void Use(const std::string& folder) { UseTablesQuietly(folder); }
    void TearDown() override {
        UseNoTables();
        thisThread.searchProbeLimit = -2;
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
        ASSERT_GT((side == 0 ? 1 : -1) * ProbeTablebase(0, side, 0), MateBandTop) << "the tables should call this a win";
        searchLimits.depth = 2;
        const Move best = side == 0 ? SearchRootWhite() : SearchRootBlack();
        EXPECT_EQ(thisThread.searchProbeLimit, c.limit) << c.fen;
        // With the tables the search sees the win at once and stops on it.
        if (c.tables == &full && side == 0) {
            EXPECT_GT(thisThread.rootScore, MateBandTop);
            EXPECT_EQ(thisThread.rootDepth, 1);
            char text[16];
            MoveToText(text, best);
            EXPECT_STREQ(text, "e4d5");
        }
    }
}

// Four threads search a five-man position whose captures lead into the
// four-man tables, each probing its own positions through the shared cache
// (the cache kept small, so that blocks are loaded while others read).
TEST_F(TablebaseSearch, ThreadsSearchIntoTheTablesTogether) {
    const std::string generated = TARNSEL_TABLE_DIR;
    if (!TablebaseFixture::PathExists(generated + "/complete"))
        GTEST_SKIP() << "no tables in " << generated << " (cmake --build build --target tables)";
    Use(generated);
    static char fourSlots[4 * TbBlockSize];
    TbSetCache(fourSlots, sizeof fourSlots);
    NoDeadlineAndNoInput();
    struct Case {
        const char* fen;
        const char* move;
    };
    // The queen takes the rook with check, leaving king, queen and pawn
    // against king; the same with the colours exchanged; and rook and pawn
    // against rook, where the tree reaches the tables after exchanges.
    const Case cases[] = {{"3r3k/8/8/8/8/8/P7/K2Q4 w - -", "d1d8"},
                          {"k2q4/p7/8/8/8/8/8/3R3K b - -", "d8d1"},
                          {"8/5k2/8/3p4/8/2K5/1R6/6r1 w - -", nullptr}};
    for (int threads : {1, 4}) {
        SetSearchThreads(threads);
        for (const Case& c : cases) {
            Setup(c.fen);
            ClearTranspositionTables();
            searchLimits.depth = c.move ? 7 : 8;
            const std::string move = Text(RootSearch());
            if (c.move) {
                EXPECT_EQ(move, c.move) << c.fen << ", " << threads << " threads";
                EXPECT_GT(thisThread.rootScore, MateBandTop) << c.fen << ", " << threads << " threads";
            } else {
                EXPECT_NE(FindMove(move.c_str()), 0) << c.fen << ", " << threads << " threads";
            }
            EXPECT_GT(thisThread.tablebaseHits, 0u) << c.fen << ", " << threads << " threads";
        }
    }
    SetSearchThreads(1);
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
        EXPECT_EQ(thisThread.rootScore, c.mate) << c.fen << " by search alone";

        Use(tables);
        Setup(c.fen);
        EXPECT_EQ((side == 0 ? 1 : -1) * ProbeTablebase(0, side, 0), c.mate) << c.fen << " probed at the root";
        ClearTranspositionTables();
        RootSearch();
        EXPECT_EQ(thisThread.rootScore, c.mate) << c.fen << " searched with the tables";
        EXPECT_EQ(thisThread.rootDepth, 1) << c.fen;
    }
}

// A pawn that pushes two squares past an enemy pawn gives it an en-passant
// capture, which the tables do not hold: the node after the push must weigh
// that capture (its own en-passant square, not the root's). Black's b7-b5
// here lets a5xb6 win for White; the king's move draws.
TEST_F(TablebaseSearch, DoublePushPastAnEnemyPawnIsJudgedWithItsCapture) {
    const std::string generated = TARNSEL_TABLE_DIR;
    if (!TablebaseFixture::PathExists(generated + "/complete"))
        GTEST_SKIP() << "no tables in " << generated << " (cmake --build build --target tables)";
    Use(generated);
    ASSERT_EQ(tablebasePieceLimit, 2);
    NoDeadlineAndNoInput();
    for (int depth : {1, 2, 4}) {
        Setup("8/1p6/8/P7/8/8/2k5/K7 b - -");
        searchLimits.depth = depth;
        const Move best = RootSearch();
        EXPECT_NE(Text(best), "b7b5") << "depth " << depth;
        EXPECT_EQ(thisThread.rootScore, 0) << "depth " << depth;
    }

    // Every such push of either side, a sample of the kings' places: a
    // depth-1 search scores the root as its best move's probe one ply on and
    // plays a move of that value.
    int searched = 0, mismatches = 0;
    std::string first;
    for (int side = 0; side < 2; ++side)
        for (int file = 0; file < 8; ++file)
            for (int beside : {-1, 1}) {
                if (file + beside < 0 || file + beside > 7) continue;
                const int forward = side == 0 ? -10 : 10;
                // Squares a1 = 0 .. h8 = 63: the pawn on its second rank, the
                // enemy pawn beside the square two ahead of it.
                const int origin = side == 0 ? 8 + file : 48 + file;
                const int enemy = origin + (side == 0 ? 16 : -16) + beside;
                for (int wk = 0; wk < 64; ++wk)
                    for (int bk = (wk + file) % 3; bk < 64; bk += 3) {
                        if (wk == origin || wk == enemy || bk == origin || bk == enemy) continue;
                        if (std::abs(wk % 8 - bk % 8) < 2 && std::abs(wk / 8 - bk / 8) < 2) continue;  // kings apart
                        char cells[64];
                        for (char& c : cells) c = '1';
                        cells[wk] = 'K';
                        cells[bk] = 'k';
                        cells[origin] = side == 0 ? 'P' : 'p';
                        cells[enemy] = side == 0 ? 'p' : 'P';
                        const std::string fen = FenOfCells(cells, side, "-");
                        if (!SetupForTests(fen.c_str())) continue;
                        SelectMakeRoutines();
                        // The value of each move one ply on, by the probe with the
                        // en-passant square the move gives.
                        Score expected = 0, played = 0;
                        bool any = false;
                        for (Move m : LegalMoves(side, 0, pos.sideInCheck)) {
                            side == 0 ? MakeWhite(pos.sideInCheck, m) : MakeBlack(pos.sideInCheck, m);
                            const Score v = ProbeTablebase(1, 1 - side, IsDoublePush(m) ? FromSquareOf(m) + forward : 0);
                            side == 0 ? UnmakeWhite(m) : UnmakeBlack(m);
                            if (!any || (side == 0 ? v > expected : v < expected)) expected = v;
                            any = true;
                        }
                        if (!any || expected == NoTablebaseResult) continue;
                        searchLimits.depth = 1;
                        const Move best = RootSearch();
                        side == 0 ? MakeWhite(pos.sideInCheck, best) : MakeBlack(pos.sideInCheck, best);
                        played = ProbeTablebase(1, 1 - side, IsDoublePush(best) ? FromSquareOf(best) + forward : 0);
                        side == 0 ? UnmakeWhite(best) : UnmakeBlack(best);
                        ++searched;
                        const Score view = side == 0 ? expected : -expected;
                        if (thisThread.rootScore == view && played == expected) continue;
                        if (mismatches++ == 0)
                            first = fen + ": scored " + std::to_string(thisThread.rootScore) + " playing " + Text(best) +
                                    " worth " + std::to_string(side == 0 ? played : -played) + ", best " +
                                    std::to_string(view);
                    }
            }
    EXPECT_EQ(mismatches, 0) << "of " << searched << ", first " << first;
    EXPECT_GT(searched, 20000);
}

// Tables of kpkp without kpk, so that en-passant captures lead out of them.
// A node whose capture does cannot be answered by the tables; at depth 0 it
// still searches its moves, whose successors the tables do answer (a5-a6
// wins), rather than falling into the quiescence search, which never probes.
// At the root, a double push that gives the opponent such a capture does not
// leave the tables (the material stays): probing stays on for the search.
TEST_F(TablebaseSearch, EnPassantCapturesOutOfTheTablesKeepTheOtherMovesInThem) {
    const std::string generated = TARNSEL_TABLE_DIR;
    if (!TablebaseFixture::PathExists(generated + "/complete"))
        GTEST_SKIP() << "no tables in " << generated << " (cmake --build build --target tables)";
    TablebaseFixture partial;
    for (const char* side : {".nbw", ".nbb"}) {
        std::string file = std::string("kpkp") + side;
        if (TablebaseFixture::PathExists(generated + "/" + file + ".emd")) file += ".emd";
        TablebaseFixture::WriteFile(partial.Path(file), TablebaseFixture::ReadFile(generated + "/" + file));
    }
    Use(partial);
    ASSERT_EQ(tablebasePieceLimit, 2);
    thisThread.searchProbeLimit = tablebasePieceLimit;
    Setup("8/8/8/Pp6/8/8/8/K6k w - b6");
    ASSERT_GT(ProbeTablebase(3, 0, 0), MateBandTop) << "without the capture the tables say White wins";
    ASSERT_EQ(ProbeTablebase(3, 0, pos.epSquare), NoTablebaseResult);
    EXPECT_GT(SearchWhite(3, 0, -MateScore, MateScore, pos.epSquare, 0), MateBandTop);
    EXPECT_GT(thisThread.searchNodes, 1u);

    // White wins; b2-b4 lets c4xb3 e.p. lead to king and pawn against king.
    Setup("7k/8/8/8/2p5/8/1P1K4/8 w - -");
    ASSERT_GT(ProbeTablebase(0, 0, 0), MateBandTop);
    ASSERT_NE(FindMove("b2b4"), 0);
    NoDeadlineAndNoInput();
    searchLimits.depth = 2;
    RootSearch();
    EXPECT_EQ(thisThread.searchProbeLimit, 2);
    EXPECT_GT(thisThread.rootScore, MateBandTop);
}
