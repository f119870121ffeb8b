// Static exchange evaluation: the material balance of a capture when both
// sides keep recapturing on the target square with their cheapest men, each
// free to stop when going on would cost it. The board is left as found.
#pragma once

#include "position/position.h"

// A white man on from captures on to; the result is White's balance in
// PieceValue units (between -10000 and +10000).
int StaticExchangeWhite(Square from, Square to);
// The same for a black man; the result is Black's balance.
int StaticExchangeBlack(Square from, Square to);
