/*
 * Checks that square index conversion round-trips and that line steps carry the right sign.
 */
#include <gtest/gtest.h>

#include "position/position.h"

TEST(SquareTables, IndexRoundTrip) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(Index64Of[SquareFrom64[i]], i);
}

struct LineCase { Square a, b; int step; };

TEST(SquareTables, LineSteps) {
    BuildSquareTables();
    // Swapping the squares flips the sign; B8 and E1 share no line, hence 0.
    const LineCase cases[] = {
        {E8, E1, -10}, {E1, E8, +10}, {H1, A8, +11}, {A8, H1, -11}, {B8, E1, 0},
    };
    for (const LineCase& c : cases) EXPECT_EQ(LineStep[c.a][c.b], c.step) << c.a << " " << c.b;
}
