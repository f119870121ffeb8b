// Pawn structure and the pawn table: the pawn skeleton's score and the facts
// about it that later terms read, cached per pawn structure.
#pragma once

#include <cstdint>

#include "eval/eval_state.h"
#include "position/position.h"

// One cached pawn structure (16 bytes). File sets: file f is the bit 256 >> f.
struct PawnEntry {
    uint32_t storedPawnKey;        // pawnKey of the structure stored here
    int16_t pawnScore;             // pawn-structure score, White's view
    uint8_t whitePassedFiles;      // files holding a White passed pawn
    uint8_t blackPassedFiles;      // files holding a Black passed pawn
    uint8_t whiteKingsideShelter;  // shelter weakness for a White king on f, g, h
    uint8_t whiteQueensideShelter; // .. on a, b, c
    uint8_t blackKingsideShelter;
    uint8_t blackQueensideShelter;
    uint8_t whitePawnFiles;        // files holding at least one White pawn
    uint8_t blackPawnFiles;
    uint8_t whiteLightPawns;       // White pawns on light squares
    uint8_t blackLightPawns;
};
static_assert(sizeof(PawnEntry) == 16, "a pawn entry is 16 bytes");

constexpr int PawnTableEntries = 65536;  // addressed by pawnKey & 65535

// The table and the current entry are the thread's (evalState).

// Pawn-structure score (White's view) of the Position; makes the entry of the
// current pawnKey current, computing and storing it on a miss.
Score EvaluatePawns();
