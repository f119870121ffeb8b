// Endgame knowledge: the recognizer of drawn rook-pawn endings and of
// material that cannot win, the mop-up term of pawnless endings, and the
// scaling of opposite-coloured bishop endings.
#pragma once

#include "eval/eval_state.h"
#include "position/position.h"

// Outcome of RecognizeEndgame. WinRestrictionNone, WhiteCannotWin and
// BlackCannotWin are the values winRestriction holds; EndgameDraw makes
// Evaluate return 0 at once.
enum WinRestriction : int32_t {
    WinRestrictionNone = 0,
    WhiteCannotWin = 1,
    BlackCannotWin = 2,
    EndgameDraw = 3
};

// The recognizer's answer for the current evaluation.

// Mop-up tables, indexed by the actual square for either side (rank 8 first).
extern const int32_t KbnDarkCorner[120];
extern const int32_t KbnLightCorner[120];
extern const int32_t LoneKingEdge[120];

// Called only when whitePieceWeight <= 8 and blackPieceWeight <= 8; side is
// the side to move (0 White, 1 Black), the tempo of the corner tests.
WinRestriction RecognizeEndgame(int side);
// Pawnless positions only: drive the weaker king to the edge (or the right
// corner for king, bishop and knight against king). White's view.
Score EvaluateMopUp();
// Opposite-coloured bishops: returns the rescaled score (unchanged when the
// pattern does not apply). Not for pawnless positions.
Score ScaleOppositeBishops(Score score);
