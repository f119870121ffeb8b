// The evaluation's own work fields, one record per thread: the pawn table it
// caches pawn structures in, and the values one evaluation's terms hand on
// to the next.
#pragma once

#include <cstdint>

#include "platform/compiler.h"

struct PawnEntry;
enum WinRestriction : int32_t;

struct EvalState {
    // PawnTableEntries entries, zero-filled when the thread first evaluates
    // (or earlier, by AllocatePawnTable); never cleared, so entries survive
    // new games.
    PawnEntry* pawnTable;
    // The entry of the last EvaluatePawns call; the later terms of the same
    // evaluation read its fields.
    PawnEntry* currentPawnEntry;

    // Number of castling rights (0..2) each side held when the current search
    // started; set by the root search and the test suite, 0 until then. They
    // decide whether the castling terms are computed.
    int32_t rootCastlingRightsWhite;
    int32_t rootCastlingRightsBlack;

    // King-danger indexes of this evaluation: reset to 0 every call, written by
    // the middlegame king safety, read by the queen terms and the king attack.
    int32_t whiteKingDanger;
    int32_t blackKingDanger;

    // How close the pieces stand to the enemy king, summed by the piece terms
    // for the king attack.
    int32_t whiteTropism;
    int32_t blackTropism;

    // What RecognizeEndgame found in the last evaluation.
    WinRestriction winRestriction;
};

// The calling thread's evaluation state.
extern PER_THREAD EvalState evalState;

// The calling thread's pawn table, allocated and zero-filled (once per
// thread; a search's helpers call it before they search). A thread that
// ends frees its own with ReleasePawnTable.
void AllocatePawnTable();
void ReleasePawnTable();
