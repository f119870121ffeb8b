// The engine's side of the endgame tables: starting the access code with the
// configured folder and cache, and answering a position of the Position from
// the tables as a Score for the search.
#pragma once

#include "position/position.h"

// The settings of the configuration file for the tables.
constexpr int TbPathSize = 100;    // capacity of TbPath, including the terminating zero
extern double TbCache;             // cache in megabytes (default 1)
extern char TbPath[TbPathSize];    // folder of the table files

// Men besides the kings in the largest registered table; -2 when no table is
// registered (so that no position with men is ever probed).
extern int tablebasePieceLimit;

// The no-result answer of ProbeTablebase.
constexpr Score NoTablebaseResult = -1;

// Registers the tables of TbPath and sets up a cache of TbCache megabytes.
// Called once at start-up.
void InitTablebases();

// The tables' answer for the Position with side (0 White, 1 Black) to move,
// ply plies from the root: a draw 0, else a mate score in White's view
// counted from the root, the score the search itself gives the same mate;
// NoTablebaseResult when the tables cannot answer.
// ep is the en-passant target square of the side to move (0 for none). The
// tables hold no en-passant right, so a legal capture there is probed one ply
// on and weighed against the stored value; with ep 0 the answer is the stored
// value alone, which the tables have whenever they hold the material.
// Two bare kings are a draw without asking the tables.
Score ProbeTablebase(int ply, int side, Square ep);
