// Perft: counts the legal move sequences of a given length, two plies per call.
#pragma once

#include <cstdint>

// Leaves counted since the caller last set it to 0.
extern uint64_t perftNodes;
// Set by the caller when arriving input may end the count (the "perft"
// command); perftInterrupted then tells that it did, and perftNodes is not
// the whole count. The caller clears perftInterrupted before a count.
extern bool perftInterruptible;
extern bool perftInterrupted;

// Counts into perftNodes the legal sequences of depth plies with White (Black)
// to move; epSquare is the en-passant target (0 for none), inCheck non-zero
// when the side to move is in check.
void PerftWhite(int depth, int epSquare, int inCheck);
void PerftBlack(int depth, int epSquare, int inCheck);
