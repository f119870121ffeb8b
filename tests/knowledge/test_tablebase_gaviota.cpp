// Our generator's 3-man tables against Gaviota's tables and probing library,
// which no one here wrote: every square placement of KQK, KRK, KPK, KBK and
// KNK with either side to move, read through our access code.
//
// How the counts relate: Gaviota gives plies to mate. Our byte gives moves:
// the side to move mates in n moves = 2n - 1 plies; it is mated in n moves
// = 2n plies (mated now = 0). Positions Gaviota calls illegal are the ones
// our tables mark as having no valid value.
#include <gtest/gtest.h>
#include <gtb-probe.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "knowledge/tablebase.h"
#include "knowledge/tablebase_fixture.h"
#include "platform/tablebase_access.h"
#include "support/test_position_setup.h"

namespace {

const char* const GaviotaFolder = "/usr/share/gaviotatb/gtb4";

struct ThreeMan {
    const char* name;
    int type;  // of White's man, 1 pawn .. 5 queen
};

const ThreeMan Tables[] = {{"kqk", 5}, {"krk", 4}, {"kpk", 1}, {"kbk", 3}, {"knk", 2}};

// What Gaviota says, in our byte scale for the side to move; 127 for an
// illegal position.
int GaviotaByte(int side, int wk, int bk, int sq, int type) {
    const unsigned ws[3] = {static_cast<unsigned>(wk), static_cast<unsigned>(sq), tb_NOSQUARE};
    const unsigned bs[2] = {static_cast<unsigned>(bk), tb_NOSQUARE};
    const unsigned char wp[3] = {tb_KING, static_cast<unsigned char>(type), tb_NOPIECE};
    const unsigned char bp[2] = {tb_KING, tb_NOPIECE};
    unsigned info = 0, plies = 0;
    if (!tb_probe_hard(static_cast<unsigned>(side), tb_NOSQUARE, tb_NOCASTLE, ws, bs, wp, bp, &info, &plies))
        return 127;
    if (info == tb_DRAW) return 0;
    if (info != tb_WMATE && info != tb_BMATE) return 127;
    const bool moverWins = (info == tb_WMATE) == (side == 0);
    if (moverWins) return 127 - static_cast<int>((plies + 1) / 2);
    return static_cast<int>(plies / 2) - 126;
}

// Gaviota's answer as a Score at ply from the root, as the search scores the
// same mate: the side mated at ply p (here ply + Gaviota's plies) scores
// p - 32767 in its own view. 1 for an illegal position (never a probe's answer).
Score GaviotaScore(int side, int ply, const unsigned* ws, const unsigned* bs, const unsigned char* wp,
                   const unsigned char* bp) {
    unsigned info = 0, plies = 0;
    if (!tb_probe_hard(static_cast<unsigned>(side), tb_NOSQUARE, tb_NOCASTLE, ws, bs, wp, bp, &info, &plies)) return 1;
    const int p = ply + static_cast<int>(plies);
    if (info == tb_DRAW) return 0;
    if (info == tb_WMATE) return 32767 - p;
    if (info == tb_BMATE) return p - 32767;
    return 1;
}

const char* const GaviotaMissing = "Gaviota's 3-man tables (Debian: gaviotatb) are not installed";

}  // namespace

TEST(TablebaseGaviota, EveryThreeManPositionAgrees) {
    if (!TablebaseFixture::PathExists(std::string(GaviotaFolder) + "/kqk.gtb.cp4"))
        GTEST_SKIP() << GaviotaMissing;
    TablebaseFixture tb;
    ASSERT_TRUE(tb.Generate("kqk krk kpk kbk knk"));
    ASSERT_EQ(TbInitialise(tb.folder().c_str()), 3);

    const char* paths[2] = {GaviotaFolder, nullptr};
    const char** list = tbpaths_init();
    list = tbpaths_add(list, paths[0]);
    tb_init(0, tb_CP4, list);
    tbcache_init(16 * 1024 * 1024, 0);

    for (const ThreeMan& table : Tables) {
        int counts[10] = {};
        counts[table.type - 1] = 1;
        const int t = TbFindTable(counts);
        ASSERT_GT(t, 0) << table.name;
        int compared = 0, mismatches = 0;
        std::string first;
        for (int side = 0; side < 2; ++side)
            for (int wk = 0; wk < 64; ++wk)
                for (int bk = 0; bk < 64; ++bk)
                    for (int sq = 0; sq < 64; ++sq) {
                        if (wk == bk || sq == wk || sq == bk) continue;
                        if (table.type == 1 && (sq < 8 || sq > 55)) continue;
                        const int white[8] = {6, table.type, 0, 0, wk, sq, 0, 0};
                        const int black[8] = {6, 0, 0, 0, bk, 0, 0, 0};
                        const int ours = TbRead(t, side, TbIndex(t, white, black, 64, 0));
                        const int theirs = GaviotaByte(side, wk, bk, sq, table.type);
                        ++compared;
                        if (ours == theirs) continue;
                        if (mismatches++ == 0)
                            first = "side " + std::to_string(side) + " wk " + std::to_string(wk) + " bk " +
                                    std::to_string(bk) + " man " + std::to_string(sq) + ": ours " +
                                    std::to_string(ours) + ", Gaviota " + std::to_string(theirs);
                    }
        EXPECT_EQ(mismatches, 0) << table.name << " of " << compared << ", first " << first;
    }
    tbcache_done();
    tb_done();
    tbpaths_done(list);
}

// The engine's probe on a real Position against Gaviota: the man of either
// colour (Black's is stored with the colours exchanged and looked up turned
// over), either side to move, at several plies from the root. A third of the
// placements, spread over the board.
TEST(TablebaseGaviota, ProbeScoresAgreeWithEitherColourStrong) {
    if (!TablebaseFixture::PathExists(std::string(GaviotaFolder) + "/kqk.gtb.cp4")) GTEST_SKIP() << GaviotaMissing;
    TablebaseFixture tb;
    ASSERT_TRUE(tb.Generate("kqk krk kpk kbk knk"));
    InitForTests();
    std::snprintf(TbPath, TbPathSize, "%s", tb.folder().c_str());
    TbCache = 1;
    testing::internal::CaptureStdout();
    InitTablebases();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(tablebasePieceLimit, 1);

    const char** list = tbpaths_add(tbpaths_init(), GaviotaFolder);
    tb_init(0, tb_CP4, list);
    tbcache_init(16 * 1024 * 1024, 0);
    const char Letters[] = " pnbrq";
    int compared = 0, mismatches = 0;
    std::string first;
    for (const ThreeMan& table : Tables)
        for (int colour = 0; colour < 2; ++colour)
            for (int wk = 0; wk < 64; ++wk)
                for (int bk = 0; bk < 64; ++bk)
                    for (int sq = (wk + bk) % 3; sq < 64; sq += 3) {
                        if (wk == bk || sq == wk || sq == bk) continue;
                        if (table.type == 1 && (sq < 8 || sq > 55)) continue;
                        const unsigned man = static_cast<unsigned>(sq), none = tb_NOSQUARE;
                        const unsigned char type = static_cast<unsigned char>(table.type);
                        const unsigned char nothing = tb_NOPIECE;
                        const unsigned ws[3] = {static_cast<unsigned>(wk), colour == 0 ? man : none, none};
                        const unsigned bs[3] = {static_cast<unsigned>(bk), colour == 1 ? man : none, none};
                        const unsigned char wp[3] = {tb_KING, colour == 0 ? type : nothing, nothing};
                        const unsigned char bp[3] = {tb_KING, colour == 1 ? type : nothing, nothing};
                        for (int side = 0; side < 2; ++side) {
                            const int ply = (wk + sq + side) % 7;
                            const Score theirs = GaviotaScore(side, ply, ws, bs, wp, bp);
                            if (theirs == 1) continue;
                            char board[64];
                            for (char& c : board) c = '1';
                            board[wk] = 'K';
                            board[bk] = 'k';
                            const char letter = Letters[table.type];
                            board[sq] = colour == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
                            std::string fen;
                            for (int rank = 7; rank >= 0; --rank) {
                                int empty = 0;
                                for (int file = 0; file < 8; ++file) {
                                    const char c = board[rank * 8 + file];
                                    if (c == '1') {
                                        ++empty;
                                        continue;
                                    }
                                    if (empty > 0) fen += static_cast<char>('0' + empty);
                                    empty = 0;
                                    fen += c;
                                }
                                if (empty > 0) fen += static_cast<char>('0' + empty);
                                if (rank > 0) fen += '/';
                            }
                            fen += side == 0 ? " w - -" : " b - -";
                            ASSERT_TRUE(SetupForTests(fen.c_str())) << fen;
                            const Score ours = ProbeTablebase(ply, side);
                            ++compared;
                            if (ours == theirs) continue;
                            if (mismatches++ == 0)
                                first = fen + " ply " + std::to_string(ply) + ": ours " + std::to_string(ours) +
                                        ", Gaviota " + std::to_string(theirs);
                        }
                    }
    EXPECT_EQ(mismatches, 0) << "of " << compared << ", first " << first;
    EXPECT_GT(compared, 1000000);
    tbcache_done();
    tb_done();
    tbpaths_done(list);
    std::snprintf(TbPath, TbPathSize, "%s", "/nonexistent-tarnsel-tables");
    InitTablebases();
}
