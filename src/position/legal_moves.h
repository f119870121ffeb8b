// The legal moves of the side to move, for the commands and tools that list
// or look up moves outside a search.
#pragma once

#include "position/position.h"

// Generates the moves of the side to move into list (room for MaxMovesPerList
// entries) and drops those the make routine refuses, taking every accepted
// move back at once; returns the end of the list. Selects the make routines
// for the Position first.
MoveEntry* GenerateLegalMoves(MoveEntry* list);
