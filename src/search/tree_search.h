// Full-width alpha-beta search below the root, as White/Black twins that
// keep every score in White's view.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/search_thread.h"

// Highest ply a tree node may have: the PvTable row of ply + 1 must exist.
constexpr int MaxSearchPly = 253;

// PlyMoves()[p]: the move being searched at ply p (0 = root move);
// PlyMoves()[-1] and PlyMoves()[-2] are the game's lastMove and previousMove.
inline Move* PlyMoves() { return thisThread.plyMoveSlots + 2; }

Score SearchWhite(int ply, int depth, Score alpha, Score beta, int epSquare, int inCheck);
Score SearchBlack(int ply, int depth, Score alpha, Score beta, int epSquare, int inCheck);
