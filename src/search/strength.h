// A playing strength below the engine's own, for people to play against
// (UCI_LimitStrength and UCI_Elo, the Tarnsel.ini keys LimitStrength and
// Elo). A weaker setting searches fewer plies and chooses among its best
// few lines with a random margin that grows as the setting falls: it misses
// deeper tactics and now and then prefers a lesser move, but still sees
// what a player of its level sees.
#pragma once

#include <cstdint>

#include "search/root_search.h"

// The settings' range on the rating scale of the strength test against
// Stockfish's own levels; at the top the engine plays at full strength.
constexpr int WeakestElo = 1350;
constexpr int StrongestElo = 2000;

extern bool limitStrength;
extern int strengthElo;

// The strength limit applies to this search (a game or ponder search with
// the limit on below the top; analysis is always at full strength).
bool StrengthLimited();
// The deepest nominal depth of the coming search: the setting's depth,
// rounded up or down at random in proportion to its fraction.
int WeakSearchDepth();
// The line a player of the setting picks among count lines, best first.
int ChooseWeakLine(const RootLine* lines, int count);
// The strength's own generator: seeded at start-up from the calendar
// time, as the book's is, but drawn from only here.
void SeedStrengthRandom(uint32_t seed);
