// The static evaluation: one signed number from White's point of view.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "eval/eval_common.h"

// The static evaluation of the Position, positive when White stands better.
// side is the side to move (0 White, 1 Black); it matters only as a tempo in
// the rook-pawn draw test and the pawn race. The window is accepted and not
// used: every window gives the same value.
Score Evaluate(int side, Score alpha, Score beta);

// Material balance with the correction for a rook against two minor pieces.
Score EvaluateMaterial();
// A bishop on a7 or h7 shut in by an enemy pawn on b6 or g6 (and the Black
// twins on a2/h2 with b3/g3), White's view.
Score EvaluateTrappedBishops();

// Number of castling rights (0..2) each side held when the current search
// started; set by the root search and the test suite, 0 until then. They
// decide whether the castling terms are computed.
extern int32_t rootCastlingRightsWhite;
extern int32_t rootCastlingRightsBlack;
// Both counts from the Position's castling counters: one right for each
// counter of a side that is 0.
void SetRootCastlingRights();

// King-danger indexes of this evaluation: reset to 0 every call, written by
// the middlegame king safety, read by the queen terms and the king attack.
extern int32_t whiteKingDanger;
extern int32_t blackKingDanger;

// whiteTropism / blackTropism live with the piece terms (eval/pieces.h), the
// recognizer's winRestriction with the endgame knowledge (eval/endgame.h).
