// The game the engine takes part in, as the engine control keeps it: which
// side the engine plays, the result the interface gave, and whether a ponder
// search is playing its guesses into the game. The position's game record
// keeps the moves; it tells the engine control when the game ends or starts
// afresh (position/engine_driver.h), and the control decides what follows.
#pragma once

#include "position/position.h"

constexpr int ForceMode = 2;       // engineSide when the engine plays neither side
constexpr int GameInProgress = 3;  // gameResult until the game has a result
extern int engineSide;             // 0 White, 1 Black, or ForceMode
extern int gameResult;             // 0 White won, 1 Black won, 2 draw, or GameInProgress
// True while a ponder search plays its guesses into the game: a game end is
// then not announced, and a guessed move that would end the game is refused.
extern bool pondering;

// Plays the coordinate move the word names (e2e4, e7e8q, e7e8=Q) into the
// game; 1 when played, 0 with the game unchanged otherwise (no such legal
// move, or the game has a result).
int TryUserMove(const char* word);

// A new game from the initial position with the engine playing Black; keeps
// the search tables in "fritz" mode.
void NewGame();
