// Quiescence search: stand pat on the static evaluation or resolve captures
// and promotions that can still matter for the window.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int QuiescencePlyLimit = 70;


Score QuiesceWhite(int ply, Score alpha, Score beta);
Score QuiesceBlack(int ply, Score alpha, Score beta);
