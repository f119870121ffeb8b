// Wall clock and calendar time over the operating system.
#pragma once

#include <cstdint>

// Wall clock in centiseconds: whole seconds * 100 + milliseconds / 10. Only
// differences of two readings mean anything; take them modulo 2^32.
int32_t ClockCentiseconds();
// Calendar time in seconds.
int64_t CalendarSeconds();
// Gives the processor away for about this many milliseconds.
void SleepMilliseconds(int milliseconds);
