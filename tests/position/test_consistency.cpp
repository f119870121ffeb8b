// The consistency check of the Position sees each kind of corruption that a
// faulty make or unmake could leave, and passes every sound position.
#include <gtest/gtest.h>

#include "position/consistency.h"
#include "position/position.h"
#include "support/test_position_setup.h"

namespace {

const char* const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

TEST(PositionConsistency, SoundPositionsPass) {
    InitForTests();
    // The check must also hold for the state InitForTests leaves, before a FEN has been set up.
    EXPECT_EQ(PositionIsConsistent(), 1);
    ASSERT_TRUE(SetupForTests(Kiwipete));
    EXPECT_EQ(PositionIsConsistent(), 1);
    ASSERT_TRUE(SetupForTests("8/8/8/8/8/8/8/K6k w - -"));
    EXPECT_EQ(PositionIsConsistent(), 1);
}

TEST(PositionConsistency, EachCorruptionIsSeen) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a corruption reaches
        // the position through the global pos.
        void (*corrupt)();
    };
    // Each entry makes a single change, so a result of 0 can be put down to it; with two changes
    // in one entry, one could hide that the other goes unseen.
    const Case cases[] = {
        {"list entry names an empty square", [] { pos.pieceLists[WhitePawn][1] = E4; }},
        {"man on the board missing from its list", [] { pos.board[E4] = BoardCell{1, WhiteKnight}; }},
        {"wrong list slot in a cell", [] { pos.board[pos.pieceLists[BlackPawn][1]].listSlot = 2; }},
        {"list count too high", [] { ++pos.pieceLists[WhiteRook][0]; }},
        {"king square moved", [] { pos.whiteKingSquare() = E2; }},
        {"two kings of a colour", [] { pos.board[E4] = BoardCell{0, BlackKing}; }},
        {"frame cell overwritten", [] { pos.board[0].piece = Empty; }},
        {"men count", [] { ++pos.menCount; }},
        {"material balance", [] { pos.materialBalance += 1; }},
        {"White's piece weight", [] { pos.whitePieceWeight -= 3; }},
        {"Black's piece weight", [] { pos.blackPieceWeight += 1; }},
        {"hash key", [] { pos.hashKey ^= 1; }},
        {"hash lock", [] { pos.hashLock ^= 0x80000000u; }},
        {"pawn key", [] { pos.pawnKey ^= 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the global position damaged, so each pass rebuilds it; otherwise
        // a 0 could come from an earlier corruption.
        InitForTests();
        ASSERT_TRUE(SetupForTests(Kiwipete));
        c.corrupt();
        EXPECT_EQ(PositionIsConsistent(), 0);
    }
    // The last case ends with a damaged position; this keeps it from tests that run later in the
    // same process.
    InitForTests();
}

}  // namespace
