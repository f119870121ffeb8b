// Passed pawns seen together with the kings: king escort, blocked passers,
// and the race of pawns the enemy king cannot catch.
#pragma once

#include "position/position.h"

// King support and blockade of the passed pawns of currentPawnEntry (White's view).
Score EvaluatePassedPawns();

// Unstoppable passed pawns against a side without pieces, and races between
// them. side is the side to move (0 White, 1 Black). Result in -650..650.
Score EvaluatePawnRace(int side);
