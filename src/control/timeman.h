// Time management: the limits of one search and the deadline tests, and the
// count of moves left in the current time-control period.
#pragma once

#include <cstdint>

#include "position/engine_driver.h"  // CountFullMove, UncountFullMove, RestartTimePeriod
#include "search/search_driver.h"    // TargetTimeUsed, TimeLimitReached

extern int32_t searchStart;  // clock reading at the start of the search
extern int32_t targetTime;   // centiseconds the search should normally use
extern int32_t softLimit;    // limit of TimeLimitReached(false)
extern int32_t hardLimit;    // limit of TimeLimitReached(true)

// Stamps searchStart, computes and prints the three limits.
void AllocateTime();
// The same without a new stamp and without the fixed-time case.
void ReallocateTime();
int32_t ElapsedCentiseconds();
