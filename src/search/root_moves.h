// The moves the root may choose from: UCI's "go searchmoves" and xboard's
// "exclude"/"include" narrow them for one position. Without a set every
// legal move is a candidate.
#pragma once

#include "position/movegen.h"
#include "position/position.h"

struct RootMoveSet {
    bool active = false;
    // The position the set was made for: a set never carries over to another.
    HashKey key = 0;
    HashLock lock = 0;
    int side = 0;
    int count = 0;
    Move moves[MaxMovesPerList] = {};
};

// No set: every legal move again.
void ClearRootMoveSet(RootMoveSet& set);
// The set holds every legal move of the Position ("include all" after an
// exclusion, the start of a first "exclude").
void IncludeAllRootMoves(RootMoveSet& set);
// Empties the set: nothing to search until a move is included ("exclude all").
void ExcludeAllRootMoves(RootMoveSet& set);
// The legal move of the side to move that the coordinate word names (e2e4,
// e7e8q or e7e8Q), or 0.
Move LegalMoveNamed(const char* word);
// Adds or removes one legal move; false when move is no legal move here.
bool IncludeRootMove(RootMoveSet& set, Move move);
bool ExcludeRootMove(RootMoveSet& set, Move move);
// A set is in force for the Position (made for it and not cleared).
bool RootMoveSetActive(const RootMoveSet& set);
// In force and empty: the root has nothing to search.
bool RootMoveSetEmpty(const RootMoveSet& set);
// The move is allowed (always true without a set in force).
bool RootMoveAllowed(const RootMoveSet& set, Move move);
