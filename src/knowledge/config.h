// Start-up work: the configuration file "Tarnsel.ini" (hash size, tablebase
// settings, and ExtraPlySearch, which root_search.h holds), and the
// routines that begin a new game and clear the search tables.
#pragma once

#include <cstdint>

#include "knowledge/tablebase.h"  // TbPath and TbCache
extern int32_t hashMegabytes;      // the Hash setting; -1 until read

// Reads (or creates) "Tarnsel.ini", sizes the hash tables, seeds the random
// generator, prepares the board and sets up the initial position with the
// engine playing Black. Ends the process with exit code 1 when BookLearn or
// Hash is missing.
void ReadConfig();

// Empties the history, best-move and transposition tables, the first two
// entries of the principal variation, the last iteration's score and the
// book miss count.
void ResetSearchTables();

// The initial position with the engine playing Black; keeps the search
// tables in "fritz" mode.
void NewGame();
