// The record of the game actually played: moves, what each move destroyed
// that cannot be recomputed, the repetition store, undo and the game-end test.
#pragma once

#include "position/position.h"

// The game the engine takes part in. The game record and the set-up decide
// these; the engine control and the protocols read and set them too.
constexpr int ForceMode = 2;       // engineSide when the engine plays neither side
constexpr int GameInProgress = 3;  // gameResult until the game has a result
extern int engineSide;             // 0 White, 1 Black, or ForceMode
extern int gameResult;             // 0 White won, 1 Black won, 2 draw, or GameInProgress
// True while a ponder search plays its guesses into the game: a game end is
// then not announced, and a guessed move that would end the game is refused.
extern bool pondering;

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
