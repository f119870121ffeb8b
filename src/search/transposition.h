// Transposition table: one slot per hash index for each side to move, plus the
// allocation of the four tables indexed by the Position's hashKey (the two
// transposition tables and the two best-move tables of the move ordering).
#pragma once

#include <cstdint>

#include "position/position.h"

// 8 bytes: the lock of the position, its score (White's view, mate scores
// relative to the node), the depth it was searched to and the kind of bound.
struct TranspositionEntry {
    uint32_t lock;
    int16_t score;
    int8_t depth;
    uint8_t bound;
};
static_assert(sizeof(TranspositionEntry) == 8, "a transposition entry is 8 bytes");

// Kinds of bound, in White's view in both tables.
constexpr uint8_t ExactBound = 4;
constexpr uint8_t LowerBound = 2;  // the true score is at least the stored one
constexpr uint8_t UpperBound = 1;  // the true score is at most the stored one

// The probe's answer when the table has nothing usable; outside every Score.
constexpr Score NoTranspositionResult = 32768;

struct BestMovePair;  // move ordering

extern TranspositionEntry* transpositionWhite;  // positions with White to move
extern TranspositionEntry* transpositionBlack;  // positions with Black to move
extern uint32_t transpositionEntries;          // power of two, at least 16384
extern int indexBits;                          // log2 of transpositionEntries

// Sizes and allocates the four hash-indexed tables for a budget of
// hashMegabytes, prints "Hash size N bytes" and fills the key tables so that
// the index keys have exactly indexBits bits. Prints "Not enough memory" and
// ends the process with exit code 1 when the tables cannot be allocated.
void AllocateHash(int hashMegabytes);

// The same without the size line and without ending the process: the four
// new tables are allocated before the old ones are freed, so when one cannot
// be had the old tables stay in place and the result is false. On success
// the key tables are drawn again for the new index width (the caller seeds
// the generator first and recomputes the Position's keys after).
bool ResizeHash(int hashMegabytes);

// Share of used transposition slots in thousandths, from a sample.
int HashFullPermille();

// Entry count that AllocateHash chooses for a budget (for the size line and tests).
uint32_t TranspositionEntriesFor(int hashMegabytes);

// Zeroes both transposition tables (the "reset" and new-game work).
void ClearTranspositionTables();

// Return a Score, or NoTranspositionResult and possibly narrow alpha or beta.
Score ProbeTranspositionWhite(int depth, Score& alpha, Score& beta, int ply);
Score ProbeTranspositionBlack(int depth, Score& alpha, Score& beta, int ply);

void StoreTranspositionWhite(Score score, int depth, int bound, int ply);
void StoreTranspositionBlack(Score score, int depth, int bound, int ply);
