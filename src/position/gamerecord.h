// The record of the game actually played: moves, what each move destroyed
// that cannot be recomputed, the repetition store, undo and the game-end test.
#pragma once

#include "position/position.h"

// Plies toward the fifty-move rule that the repetition store does not hold:
// a set-up position's own count from its FEN, plus one for the set-up
// position itself. 0 when the set-up gave none; dropped at the first capture
// or pawn move.
extern int fiftyMoveOffset;

// Writes gameRecord[gamePly] from the current values; called before a game
// move is made.
void SaveUndoState();
// Records a game move that has just been made through the make slot, passes
// the move to the other side and runs the game-end test.
void CommitGameMove(Move move);
// Makes a generated move of the side to move and commits it; false, with the
// game unchanged, when it leaves its own king in check.
bool PlayGameMove(Move move);
// Stores the placement after the move and advances reversibleCount.
void RecordSnapshot(Move move);
// 1 if the current placement equals one stored an even number of slots
// before the latest stored one, else 0.
int RepeatsGamePosition();
// Mate, stalemate, fifty moves, threefold repetition and insufficient
// material: each end found goes to the engine control (GameEnds).
void CheckGameEnd();
// Takes back the last game move ("undo"); false when there was none.
bool UndoLastMove();
