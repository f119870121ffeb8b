// What the position layer asks of the engine driver above it. The engine
// control implements these; none of them calls back into the position.
#pragma once

#include "frontend/front_end.h"  // GameEnd

// The time control counts the full moves of its period: Black's move
// recorded, or taken back.
void CountFullMove();
void UncountFullMove();
// A position was set up: the time control's period starts again.
void RestartTimePeriod();
// True when the set-up is to echo each position string it is given (the
// test suite with thinking shown).
bool EchoSetupStrings();
// The game-end test found the game over (it may find several reasons at once):
// the engine control stops playing it and tells the interface.
void GameEnds(GameEnd how);
// A position was set up or edited: the game starts afresh there, with no
// result and the engine playing neither side until it is told.
void GameSetUp();
