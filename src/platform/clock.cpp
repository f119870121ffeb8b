// Wall clock and calendar time.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

int32_t ClockCentiseconds() {
    using namespace std::chrono;
    const int64_t ms =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Whole seconds * 100 + milliseconds / 10, reduced modulo 2^32 without
    // signed overflow; callers only subtract two readings.
    const uint64_t reading = static_cast<uint64_t>(ms / 1000) * 100u +
                             static_cast<uint64_t>(ms % 1000) / 10u;
    return static_cast<int32_t>(static_cast<uint32_t>(reading));
}

int64_t CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

void SleepMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
