// Attack tests on the kings and on the castling path.
#pragma once

#include "position/position.h"

// 1 if that king is attacked in the current position, else 0.
int KingAttackedWhite();
int KingAttackedBlack();

// 1 if the given square of White's first rank (Black's eighth rank) is
// attacked by the other side; only directions that reach that rank are looked at.
int CastlingSquareAttackedWhite(Square square);
int CastlingSquareAttackedBlack(Square square);

// 1 if the own king is attacked along the line from it through the (now
// vacated) fromSquare.
int KingExposedWhite(Square fromSquare);
int KingExposedBlack(Square fromSquare);
