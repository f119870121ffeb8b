// The engine's turn: search, play the move into the game, announce it.
#pragma once

#include "position/position.h"

// Searches the Position, plays the best move, prints the "move" line, the
// summary and the elapsed time, and runs the game-end test. Does nothing
// when the game is over.
void ThinkAndMove();

// Prints an empty line and "move " with the move's coordinate text.
void AnnounceMove(Move move);
