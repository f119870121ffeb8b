// Thinking on the opponent's time. Right after its move the engine plays the
// reply its search expected, searches its own answer without a time limit
// and lets the next input word decide: the expected move turns the ponder
// search into the real search for the engine's move (timed from the start of
// pondering), anything else ends it and the expected move is taken back.
//
// Ownership: during the ponder search CheckInput (input_poll.h) reads the
// arriving words into control.pendingInput; a word that is not the expected
// move is left there for the command loop, which takes it before reading new
// input. Flags: pondering from the playing of the expected move until
// the search has returned; control.ponderSearch while no deadline applies.
#pragma once

#include "position/position.h"

// One round of pondering; true after a ponder hit was played (the loop then
// ponders again on the next expected reply). Does nothing when the game is
// over.
bool Ponder();

// The search part on its own, for a front end that plays the expected move
// itself: stamps the clock, searches the side to move with no deadline until
// CheckInput or the search itself ends it, and clears both pondering flags.
// Expects pondering set and control.ponderMoveText holding the word
// that counts as the hit.
Move PonderSearch();
