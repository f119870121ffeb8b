// Piece placement: piece-square tables, knight outposts, the bishop pair and
// bishop colour, fianchetto, rooks on open files, on the seventh and behind
// passed pawns, queen placement, and the closeness of every piece to the
// enemy king (whiteTropism / blackTropism) that feeds the king attack.
#pragma once

#include "eval/eval_state.h"
#include "position/position.h"

// Piece-square tables, White's view, laid out like the board (rank 8 first);
// a Black piece on s reads them at MirrorSquare[s].
extern const int32_t KnightTable[120];
extern const int32_t KnightOutpost[120];
extern const int32_t BishopTable[120];
extern const int32_t RookTable[120];
extern const int32_t QueenTable[120];

// Closeness to the enemy king, indexed by a distance 0..7.
extern const uint8_t KnightTropism[8];
extern const uint8_t BishopTropism[8];
extern const uint8_t RookTropism[8];
extern const uint8_t RookFileTropism[8];
extern const uint8_t QueenTropism[8];
extern const uint8_t QueenFileTropism[8];

// Closeness of White's (Black's) pieces to the enemy king, summed by the
// piece terms of one evaluation and read by EvaluateKingAttack.

// Every piece term in the evaluation's order (White's knights, Black's
// knights, White's bishops, Black's bishops, White's and Black's bishop pair /
// colour / fianchetto, White's rooks, Black's rooks, White's queens, Black's
// queens). Resets whiteTropism and blackTropism first. The queen terms read
// whiteKingDanger / blackKingDanger, so king safety must run before.
Score EvaluatePieces();

// The single steps, each adding to the tropism sums; White's view.
Score EvaluateKnightsWhite();
Score EvaluateKnightsBlack();
Score EvaluateBishopsWhite();
Score EvaluateBishopsBlack();
Score EvaluateBishopPairWhite();  // pair, colour and fianchetto
Score EvaluateBishopPairBlack();
Score EvaluateRooksWhite();
Score EvaluateRooksBlack();
Score EvaluateQueensWhite();
Score EvaluateQueensBlack();
