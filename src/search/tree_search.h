// Full-width alpha-beta search below the root, as White/Black twins that
// keep every score in White's view.
#pragma once

#include <cstdint>

#include "position/position.h"

// Highest ply a tree node may have: the PvTable row of ply + 1 must exist.
constexpr int MaxSearchPly = 253;

extern uint32_t searchNodes;   // entries into SearchWhite/SearchBlack
extern int searchAborted;      // set when input stops the search
// Nodes with at most this many men besides the kings ask the endgame tables;
// set by the root for each search from tablebasePieceLimit.
extern int searchProbeLimit;

// plyMoves[p]: the move being searched at ply p (0 = root move);
// plyMoves[-1] and plyMoves[-2] are the game's lastMove and previousMove.
extern Move plyMoveSlots[2 + 256];
inline Move* const plyMoves = plyMoveSlots + 2;

Score SearchWhite(int ply, int depth, Score alpha, Score beta, int epSquare, int inCheck);
Score SearchBlack(int ply, int depth, Score alpha, Score beta, int epSquare, int inCheck);
