// Thinking on the opponent's time. Right after its move the engine plays the
// reply its search expected, searches its own answer without a time limit
// and lets the next input word decide: the expected move turns the ponder
// search into the real search for the engine's move (timed from the start of
// pondering), anything else ends it and the expected move is taken back.
//
// Ownership: during the ponder search CheckInput (input_poll.h) has the
// front end read the arriving words into control.pendingInput; a word that
// is not the expected move is left there for the command loop, which takes
// it before reading new input. Flags: pondering (control/game_control.h) from
// the playing of the expected move until the search has returned;
// control.ponderSearch while no deadline applies.
#pragma once

#include "position/position.h"
#include "search/search_limits.h"

// One round of pondering under the game's limits (those of ThinkAndMove);
// true after a ponder hit was played (the loop then ponders again on the
// next expected reply). Does nothing when the game is over.
bool Ponder(const SearchLimits& game);

// The search part on its own, for a front end that plays the expected move
// itself (a protocol whose interface sends the expected move with its "go"):
// stamps the clock, searches the side to move with no deadline until the
// search ends by itself or CheckInput stops it, and clears both pondering
// flags. Expects pondering set. What the words that arrive meanwhile
// mean is the front end's ponderInputStops: the xboard one takes in clock
// updates, lets the search go on (with its deadlines from now on) when the
// word equals control.ponderMoveText, and stops it on any other word.
Move PonderSearch(const SearchLimits& game);
