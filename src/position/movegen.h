// Pseudo-legal move generation with ordering scores given on the spot.
// Generators receive the first free entry of the caller's storage (room for
// MaxMovesPerList entries) and return the pointer past the last entry written.
#pragma once

#include <cstdint>

#include "position/position.h"

// History counters indexed [from-square][to-square]; the score of quiet moves.
using HistoryTable = int32_t[120][120];
// The history counters and the quiescence threshold are each thread's own.
struct GeneratorState {
    HistoryTable historyWhite;
    HistoryTable historyBlack;
    // The capture generators keep only captures whose exchange value reaches this.
    int32_t captureThreshold;
};
extern PER_THREAD GeneratorState generator;

// Every pseudo-legal move of the side. inCheck non-zero suppresses castling;
// epSquare is the en-passant target square of the side to move (0 for none).
MoveEntry* GenerateMovesWhite(MoveEntry* list, int inCheck, int epSquare);
MoveEntry* GenerateMovesBlack(MoveEntry* list, int inCheck, int epSquare);

// Captures passing captureThreshold and queen promotions, for the quiescence search.
MoveEntry* GenerateCapturesWhite(MoveEntry* list);
MoveEntry* GenerateCapturesBlack(MoveEntry* list);

// Ordering scores of the special moves.
constexpr int32_t ScoreCapturePromotion = 6500000;  // + 3 Q, 2 R, 1 B, 0 N
constexpr int32_t ScoreAdvancePromotion = 6000000;  // + 3 Q, 2 R, 1 B, 0 N
constexpr int32_t ScoreGoodCapture = 2000000;       // + exchange value
constexpr int32_t ScoreEnPassant = 2000098;
constexpr int32_t ScoreKingsideCastling = 10000;    // + history value
constexpr int32_t ScoreQueensideCastling = 5000;    // + history value
