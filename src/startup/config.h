// Start-up work: the configuration file "Tarnsel.ini" (hash size, tablebase
// settings, and ExtraPlySearch, which root_search.h holds), and the
// routines that set up a new game's board and clear the search tables.
#pragma once

#include <cstdint>

#include "knowledge/book.h"       // bookLearn
#include "knowledge/tablebase.h"  // TbPath and TbCache

extern int32_t hashMegabytes;      // the Hash setting; -1 until read
// The interface's lag per move ("Move Overhead", Tarnsel.ini MoveOverhead),
// milliseconds; the time management keeps at least its own 30.
constexpr int32_t DefaultMoveOverheadMilliseconds = 30;
constexpr int32_t MaxMoveOverheadMilliseconds = 5000;
extern int32_t moveOverheadMilliseconds;
extern const char* const InitialPosition;  // FEN of the start of a game
// Set by the "fritz" command: a new game keeps the search tables.
extern bool fritzMode;

// Reads (or creates) "Tarnsel.ini", sizes the hash tables, seeds the random
// generator, prepares the board and sets up the initial position (the side
// the engine plays is the engine control's: NewGame). Ends the process with exit code 1 when BookLearn or
// Hash is missing.
void ReadConfig();

// A new hash size while running: the tables of the new size are allocated
// first (false, with the old tables kept, when they cannot be), then the keys
// are drawn again from the start-up seed, the Position's keys recomputed and
// the search tables cleared.
bool ChangeHashSize(int megabytes);

// Empties the history, best-move and transposition tables, the first two
// entries of the principal variation, the last iteration's score and the
// book miss count.
void ResetSearchTables();

// The board of a new game: the initial position and the search tables
// cleared, except in "fritz" mode (NewGame in the engine control adds the
// side the engine plays).
void SetUpInitialGame();
