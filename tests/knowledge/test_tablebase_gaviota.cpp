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
#include "support/moves_helpers.h"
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
                   const unsigned char* bp, unsigned ep = tb_NOSQUARE) {
    unsigned info = 0, plies = 0;
    if (!tb_probe_hard(static_cast<unsigned>(side), ep, tb_NOCASTLE, ws, bs, wp, bp, &info, &plies)) return 1;
    const int p = ply + static_cast<int>(plies);
    if (info == tb_DRAW) return 0;
    if (info == tb_WMATE) return 32767 - p;
    if (info == tb_BMATE) return p - 32767;
    return 1;
}

// Gaviota's answer for the Position with side to move, ply plies from the root.
Score GaviotaScoreOfPosition(int side, int ply) {
    unsigned squares[2][MaxMenPerList + 2];
    unsigned char types[2][MaxMenPerList + 2];
    for (int colour = 0; colour < 2; ++colour) {
        const PieceCode first = colour == 0 ? WhitePawn : BlackPawn;
        int n = 0;
        squares[colour][n] = static_cast<unsigned>(Index64Of[pos.pieceLists[first + 5][0]]);
        types[colour][n++] = tb_KING;
        for (PieceCode code = first; code < first + 5; ++code)
            for (int i = 1; i <= pos.pieceLists[code][0] && n <= MaxMenPerList; ++i) {
                squares[colour][n] = static_cast<unsigned>(Index64Of[pos.pieceLists[code][i]]);
                types[colour][n++] = static_cast<unsigned char>(code - first + 1);
            }
        squares[colour][n] = tb_NOSQUARE;
        types[colour][n] = tb_NOPIECE;
    }
    return GaviotaScore(side, ply, squares[0], squares[1], types[0], types[1]);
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
    UseTablesQuietly(tb.folder());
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
                            char cells[64];
                            for (char& c : cells) c = '1';
                            cells[wk] = 'K';
                            cells[bk] = 'k';
                            const char letter = Letters[table.type];
                            cells[sq] = colour == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
                            const std::string fen = FenOfCells(cells, side, "-");
                            ASSERT_TRUE(SetupForTests(fen.c_str())) << fen;
                            const Score ours = ProbeTablebase(ply, side, 0);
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
    UseNoTables();
}

// Positions with an en-passant right, which our tables do not hold: every
// placement of the kings beside a pawn that has just pushed two squares and
// an enemy pawn that may take it, either side to move. The probe must give
// the best of the position's moves one ply on, where each capture (the
// en-passant one included) leaves three men that Gaviota judges, and each
// other move a position of our tables without such a right.
TEST(TablebaseGaviota, EnPassantRightsScoreAsTheBestMoveOnePlyOn) {
    if (!TablebaseFixture::PathExists(std::string(GaviotaFolder) + "/kpk.gtb.cp4")) GTEST_SKIP() << GaviotaMissing;
    const std::string generated = TARNSEL_TABLE_DIR;
    if (!TablebaseFixture::PathExists(generated + "/complete"))
        GTEST_SKIP() << "no tables in " << generated << " (cmake --build build --target tables)";
    InitForTests();
    UseTablesQuietly(generated);
    ASSERT_EQ(tablebasePieceLimit, 2);
    const char** list = tbpaths_add(tbpaths_init(), GaviotaFolder);
    tb_init(0, tb_CP4, list);
    tbcache_init(16 * 1024 * 1024, 0);

    int compared = 0, mismatches = 0, changed = 0, verdictsChanged = 0;
    std::string first;
    auto verdict = [](Score s) { return s > MateBandTop ? 1 : s < MateBandBottom ? -1 : 0; };
    for (int side = 0; side < 2; ++side)
        for (int file = 0; file < 8; ++file)
            for (int beside : {-1, 1}) {
                if (file + beside < 0 || file + beside > 7) continue;
                // The pushed pawn's square, the one it passed over and the one
                // it came from; the enemy pawn beside it on the same rank.
                const int row = side == 0 ? 4 : 3, forward = side == 0 ? 8 : -8;
                const int pushed = row * 8 + file, passed = pushed + forward, origin = passed + forward;
                const int taker = pushed + beside;
                const char pushedPawn = side == 0 ? 'p' : 'P', takerPawn = side == 0 ? 'P' : 'p';
                const char epText[3] = {static_cast<char>('a' + file), static_cast<char>('1' + passed / 8), 0};
                for (int wk = 0; wk < 64; ++wk)
                    for (int bk = 0; bk < 64; ++bk) {
                        if (std::abs(wk % 8 - bk % 8) < 2 && std::abs(wk / 8 - bk / 8) < 2) continue;  // kings apart
                        bool clash = false;
                        for (int sq : {pushed, passed, origin, taker}) clash = clash || wk == sq || bk == sq;
                        if (clash) continue;
                        char cells[64];
                        for (char& c : cells) c = '1';
                        cells[wk] = 'K';
                        cells[bk] = 'k';
                        cells[pushed] = pushedPawn;
                        cells[taker] = takerPawn;
                        const std::string fen = FenOfCells(cells, side, epText);
                        if (!SetupForTests(fen.c_str())) continue;  // the side that pushed left its king in check
                        SelectMakeRoutines();
                        const int ply = (wk + bk) % 5;

                        Score expected = pos.sideInCheck ? (side == 0 ? ply - MateScore : MateScore - ply) : 0;
                        bool any = false;
                        for (Move m : LegalMoves(side, pos.epSquare, pos.sideInCheck)) {
                            side == 0 ? MakeWhite(pos.sideInCheck, m) : MakeBlack(pos.sideInCheck, m);
                            const Score v = pos.menCount == 1 ? GaviotaScoreOfPosition(1 - side, ply + 1)
                                                          : ProbeTablebase(ply + 1, 1 - side, 0);
                            side == 0 ? UnmakeWhite(m) : UnmakeBlack(m);
                            if (!any || (side == 0 ? v > expected : v < expected)) expected = v;
                            any = true;
                        }
                        const Score ours = ProbeTablebase(ply, side, pos.epSquare);
                        const Score stored = ProbeTablebase(ply, side, 0);
                        ++compared;
                        changed += ours != stored;
                        verdictsChanged += verdict(expected) != verdict(stored);
                        if (ours == expected) continue;
                        if (mismatches++ == 0)
                            first = fen + " ply " + std::to_string(ply) + ": ours " + std::to_string(ours) +
                                    ", one ply on " + std::to_string(expected);
                    }
            }
    EXPECT_EQ(mismatches, 0) << "of " << compared << ", first " << first;
    // The right changes the answer often (and the verdict in some), so the
    // stored value alone fails here.
    EXPECT_GT(changed, 1000);
    EXPECT_GT(verdictsChanged, 10);
    std::printf("%d positions with an en-passant right; the right changes %d scores and %d verdicts\n", compared,
                changed, verdictsChanged);
    RecordProperty("positions", compared);
    tbcache_done();
    tb_done();
    tbpaths_done(list);
    UseNoTables();
}
