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
    EXPECT_EQ(PositionIsConsistent(), 1);
    ASSERT_TRUE(SetupForTests(Kiwipete));
    EXPECT_EQ(PositionIsConsistent(), 1);
    ASSERT_TRUE(SetupForTests("8/8/8/8/8/8/8/K6k w - -"));
    EXPECT_EQ(PositionIsConsistent(), 1);
}

TEST(PositionConsistency, EachCorruptionIsSeen) {
    struct Case {
        const char* name;
        void (*corrupt)();
    };
    const Case cases[] = {
        {"list entry names an empty square", [] { pieceLists[WhitePawn][1] = E4; }},
        {"man on the board missing from its list", [] { board[E4] = BoardCell{1, WhiteKnight}; }},
        {"wrong list slot in a cell", [] { board[pieceLists[BlackPawn][1]].listSlot = 2; }},
        {"list count too high", [] { ++pieceLists[WhiteRook][0]; }},
        {"king square moved", [] { whiteKingSquare = E2; }},
        {"two kings of a colour", [] { board[E4] = BoardCell{0, BlackKing}; }},
        {"frame cell overwritten", [] { board[0].piece = Empty; }},
        {"men count", [] { ++menCount; }},
        {"material balance", [] { materialBalance += 1; }},
        {"White's piece weight", [] { whitePieceWeight -= 3; }},
        {"Black's piece weight", [] { blackPieceWeight += 1; }},
        {"hash key", [] { hashKey ^= 1; }},
        {"hash lock", [] { hashLock ^= 0x80000000u; }},
        {"pawn key", [] { pawnKey ^= 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitForTests();
        ASSERT_TRUE(SetupForTests(Kiwipete));
        c.corrupt();
        EXPECT_EQ(PositionIsConsistent(), 0);
    }
    InitForTests();
}

}  // namespace
