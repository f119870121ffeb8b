// The record of the game actually played: moves, what each move destroyed
// that cannot be recomputed, the repetition store, undo and the game-end test.
#pragma once

#include "position/position.h"

// Writes gameRecord[gamePly] from the current values; called before a game
// move is made.
void SaveUndoState();
// Records a game move that has just been made through the make slot, passes
// the move to the other side and runs the game-end test.
void CommitGameMove(Move move);
// Stores the placement after the move and advances reversibleCount.
void RecordSnapshot(Move move);
// 1 if the current placement equals one stored an even number of slots
// before the latest stored one, else 0.
int RepeatsGamePosition();
// Mate, stalemate, fifty moves, threefold repetition and insufficient
// material: prints the result line and puts the engine into force mode.
void CheckGameEnd();
// Takes back the last game move ("undo").
void UndoLastMove();
