// The "bench" command: search speed on three fixed positions, each searched
// for a fixed time with the books out of the way and no output but the
// speed lines.
#pragma once

#include <cstdint>

// Time per benchmark position: the whole clock of a fixed-time search.
constexpr int32_t BenchCentisecondsPerPosition = 30000;

struct BenchEntry {
    const char* label;     // padded to one width, printed before the speed
    const char* position;  // FEN
};
constexpr int BenchPositionCount = 3;
extern const BenchEntry BenchPositions[BenchPositionCount];

// Thousands of nodes per second, rounded half up, from a node count and the
// elapsed centiseconds; 0 when no time has elapsed.
int64_t KiloNodesPerSecond(uint64_t nodes, int32_t elapsedCentiseconds);

// Searches one position for control.timeLeft centiseconds (fixed time, no
// input polling) without playing the move, and prints its speed line
// ("N kNodes / sec").
void BenchPosition(const char* position);

// The whole command with the given time per position: the three labelled
// speed lines, then a new game. Leaves postThinking on and timeLeft at the
// time per position; the books, analysis and a depth limit are as before.
void RunBenchmark(int32_t centisecondsPerPosition);
