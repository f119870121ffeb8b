// The engine's turn: search, play the move into the game, announce it.
#pragma once

#include "position/position.h"
#include "search/search_limits.h"

// Searches the Position under the game's limits (its time per move, depth
// limit and root moves), plays the best move, prints the "move" line, the
// summary and the elapsed time, and runs the game-end test. Does nothing
// when the game is over.
void ThinkAndMove(const SearchLimits& game);

// Prints an empty line and "move " with the move's coordinate text.
void AnnounceMove(Move move);
