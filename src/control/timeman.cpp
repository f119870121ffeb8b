// Time management: turns the engine's clock and the time control into the
// target, soft and hard limits of one search, and answers the deadline tests.
#include "control/timeman.h"

#include <algorithm>

#include "control/control_state.h"
#include "frontend/front_end.h"
#include "platform/clock.h"
#include "startup/config.h"

int32_t searchStart = 0;
int32_t targetTime = 0;
int32_t softLimit = 0;
int32_t hardLimit = 0;

namespace {

// Five seconds always stay on the clock.
constexpr int32_t ClockReserve = 500;
// What one move costs beyond its search at the least: the clock's grain of a
// centisecond and the time to announce the move and read the next one.
constexpr int64_t MoveOverhead = 3;
// Largest clock or increment taken at face value (about eleven and a half
// days); beyond that the values only risk overflowing the limits.
constexpr int64_t MaxClockCentiseconds = 100000000;

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : (value > high ? high : value);
}

// A move's overhead in force: the larger of the built-in one and the
// interface's "Move Overhead" (its lag, in milliseconds, rounded up to
// centiseconds).
int64_t Overhead() {
    const int64_t asked = (Clamp(moveOverheadMilliseconds, 0, MaxMoveOverheadMilliseconds) + 9) / 10;
    return asked > MoveOverhead ? asked : MoveOverhead;
}

// A level of "moves per period" below zero makes no sense; it is taken as
// "the whole game is one period", like 0.
int32_t MovesPerPeriod() {
    return control.levelMovesPerPeriod > 0 ? control.levelMovesPerPeriod : 0;
}

void PrintLimits() { frontEnd.timeLimits(targetTime, softLimit, hardLimit); }

// A time per move ("st") is one budget for every search: all three limits
// are that time less a small margin for the last poll and for announcing
// the move, so the move is out before the interface's clock runs down.
int32_t PerMoveLimit() {
    const int64_t perMove = Clamp(control.timePerMove, 0, MaxClockCentiseconds);
    // An overhead beyond the built-in one comes off as well.
    const int64_t margin = (perMove / 20 < 50 ? perMove / 20 : 50) + 2 + (Overhead() - MoveOverhead);
    return static_cast<int32_t>(perMove - margin > 1 ? perMove - margin : 1);
}

// The three limits from the current clock and level (no fixed-time case).
void ComputeLimits() {
    if (control.timePerMove > 0) {
        targetTime = softLimit = hardLimit = PerMoveLimit();
        PrintLimits();
        return;
    }
    // Inputs that no interface sends (a negative clock or increment, absurdly
    // large values) are brought into range first, so the limits come out of
    // the usual formulas without overflow or a division by zero.
    const int64_t clock = Clamp(control.timeLeft, 0, MaxClockCentiseconds);
    const int64_t increment = Clamp(control.levelIncrement, 0, MaxClockCentiseconds);
    const int64_t perPeriod = MovesPerPeriod();
    // A count of moves left outside 1..period is taken as a fresh period,
    // as the full-move count itself would reset it.
    int64_t movesLeft = 0;
    if (perPeriod != 0) {
        movesLeft = control.movesLeftInPeriod;
        if (movesLeft < 1 || movesLeft > perPeriod) movesLeft = perPeriod;
    }

    const int64_t available = clock - ClockReserve;
    int64_t base;
    int64_t soft;
    int64_t hard;
    if (movesLeft == 1) {
        // Last move before the time control: everything that is left.
        base = soft = hard = available;
    } else {
        if (perPeriod == 0)
            base = available >= 1000 ? available / 66 : 5;
        else
            base = movesLeft >= 33 ? available / 66 : available / (2 * movesLeft);
        base += increment / 2;
        soft = 5 * base;
        hard = 10 * base;
        int64_t cap = movesLeft != 0 ? available - (movesLeft - 1) * base
                                     : available + 32 * (increment - base);
        if (cap > available) cap = available;
        if (hard > cap) hard = cap;
        if (soft > cap) soft = cap;
        // The floor comes after the cap, so a tiny cap never starves the search.
        if (soft < base) soft = base;
        if (hard < base) hard = base;
        // Within the reserve in sudden death the floor alone would spend at
        // least 5 centiseconds a move whatever is left, and a 2-second game
        // would lose on time after 40 moves. There every limit is capped at a
        // fortieth of the clock plus the increment, less the clock's grain and
        // a move's overhead; a cap that leaves nothing becomes -1, which stops
        // the search at its first deadline test (0 would not: the clock has
        // not ticked yet).
        if (perPeriod == 0 && clock <= ClockReserve) {
            int64_t reserveCap = clock / 40 + increment - Overhead();
            if (reserveCap <= 0) reserveCap = -1;
            if (base > reserveCap) base = reserveCap;
            if (soft > reserveCap) soft = reserveCap;
            if (hard > reserveCap) hard = reserveCap;
        }
    }
    // Whatever the formulas give, no limit reaches past the clock itself: the
    // increment is credited only after the move, so a large one must not be
    // spent in advance. A tenth of the clock plus a move's overhead, at most
    // the five-second reserve, stays on it; a cap that leaves nothing becomes
    // -1, a stop at the first deadline test.
    int64_t clockCap = clock - std::min<int64_t>(ClockReserve, clock / 10 + Overhead());
    if (clockCap <= 0) clockCap = -1;
    base = std::min(base, clockCap);
    soft = std::min(soft, clockCap);
    hard = std::min(hard, clockCap);
    targetTime = static_cast<int32_t>(base);
    softLimit = static_cast<int32_t>(soft);
    hardLimit = static_cast<int32_t>(hard);
    PrintLimits();
}

}  // namespace

void AllocateTime() {
    searchStart = ClockCentiseconds();
    if (control.fixedTime) {
        targetTime = softLimit = hardLimit = control.timeLeft;
        return;
    }
    ComputeLimits();
}

void ReallocateTime() { ComputeLimits(); }

int32_t ElapsedCentiseconds() {
    // The reading may wrap around; the difference modulo 2^32 is the answer.
    return static_cast<int32_t>(static_cast<uint32_t>(ClockCentiseconds()) -
                                static_cast<uint32_t>(searchStart));
}

bool TargetTimeUsed() {
    if (control.ponderSearch || control.analyzeMode) return false;
    return ElapsedCentiseconds() > targetTime;
}

bool TimeLimitReached(bool hard) {
    if (control.ponderSearch || control.analyzeMode) return false;
    if (control.fixedTime) hard = false;
    return ElapsedCentiseconds() > (hard ? hardLimit : softLimit);
}

void CountFullMove() {
    const int32_t perPeriod = MovesPerPeriod();
    if (perPeriod == 0) return;
    --control.movesLeftInPeriod;
    if (control.movesLeftInPeriod <= 0) control.movesLeftInPeriod = perPeriod;
}

void UncountFullMove() {
    const int32_t perPeriod = MovesPerPeriod();
    if (perPeriod == 0) return;
    ++control.movesLeftInPeriod;
    if (control.movesLeftInPeriod > perPeriod) control.movesLeftInPeriod = 1;
}

void RestartTimePeriod() { control.movesLeftInPeriod = control.levelMovesPerPeriod; }
