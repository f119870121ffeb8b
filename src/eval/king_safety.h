// King safety: the middlegame king danger (square, castling state, pawn
// shelter, open centre files), the endgame king centralisation, the castling
// and early-development terms, the back-rank patterns, and the king attack
// that weighs the pieces' closeness to the enemy king by that king's danger.
#pragma once

#include "position/position.h"

// Danger of a king's square in the middlegame, White's view (the Black king
// reads it at MirrorSquare). Laid out like the board, rank 8 first.
extern const int32_t KingSquareDanger[120];
// Endgame king placement by where the pawns stand (White's view).
extern const int32_t KingEndgameBoth[120];       // pawns on both wings
extern const int32_t KingEndgameKingside[120];   // pawns only on files e..h
extern const int32_t KingEndgameQueenside[120];  // pawns only on files a..d
// King danger index 0..63 -> penalty.
extern const int32_t KingDangerTable[64];
// Tropism sum -8..119 -> attack bonus; stored with an offset of 8, so the
// value for tropism t is KingAttackTable[t + KingAttackOffset].
constexpr int KingAttackOffset = 8;
extern const int32_t KingAttackTable[128];
// King danger index 0..63 -> weight of the attack, in sixteenths.
extern const uint8_t KingDangerWeight[64];

// Middlegame only: returns KingDangerTable[black danger] - KingDangerTable[white danger]
// and sets whiteKingDanger / blackKingDanger (declared with Evaluate).
Score EvaluateKingSafety();
// Endgame only: the king centralisation term, White's view.
Score EvaluateKingCentralisation();
// Castling and early development; called while the side held a castling
// right when the search started (rootCastlingRightsWhite / Black != 0).
Score EvaluateCastlingWhite();
Score EvaluateCastlingBlack();
// Back-rank patterns of both kings, both phases.
Score EvaluateBackRanks();
// The king attack, from whiteTropism / blackTropism and the two king dangers.
Score EvaluateKingAttack();
