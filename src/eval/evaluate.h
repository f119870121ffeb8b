// The static evaluation: one signed number from White's point of view.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "eval/eval_common.h"
#include "eval/eval_state.h"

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

// evalState.rootCastlingRightsWhite / Black (eval/eval_state.h) hold the
// castling rights each side had when the current search started.
// Both counts from the Position's castling counters: one right for each
// counter of a side that is 0.
void SetRootCastlingRights();

// The king dangers, tropism counts and the recognizer's winRestriction of
// one evaluation live in the thread's EvalState (eval/eval_state.h).
