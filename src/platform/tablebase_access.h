// Access to our endgame table files (layout in tablebase_format.h): the
// operations the engine's probe calls. Registration reads each file's header
// and block table only; values are read block by block through a cache of
// decompressed 8260-byte blocks in a buffer the caller owns. Nothing here is
// allocated after start-up: a probe costs at most one file read and one
// decompression into memory that exists already (each thread's own).
//
// Reports (one line each, on standard output unless TbSetReport says otherwise): a file that is not ours, does
// not match its name, is truncated or fails its checksum is named and not
// registered; a folder that cannot be read is named; a block that fails its
// check when read drops its file. A missing folder is not reported: that is
// simply no tables.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the report lines go (without their line end); by default each is
// printed as a line of standard output.
void TbSetReport(void (*reportLine)(const char* line));

// Registers every table file of the folder ("kqkr.nbw", "kqkr.nbb", with
// ".emd" appended for the compressed form). Any earlier registration is
// dropped. Returns the number of men, kings included, of the largest table
// registered, 0 when none.
int TbInitialise(const char* folder);

// Hands the cache its buffer: bytes / 8260 blocks, in whole sets of four
// (of fewer when there are fewer). Below 32 bytes there is no
// cache (every read goes to the file). When a cache was set before, every open
// table file is closed first. The buffer stays the caller's.
void TbSetCache(void* buffer, size_t bytes);

// counts: White's pawns, knights, bishops, rooks, queens, then Black's.
// A table number, negative when the table stores this material with the
// colours exchanged; 0 when no file of this material was registered.
int TbFindTable(const int counts[10]);

// Whether the file of table number table (positive) for side to move side
// (0 White, 1 Black) was registered.
int TbTablePresent(int table, int side);

// first, second: men records of the side the table treats as White and of
// the other side (words 0..3 types, king first, then pawns, knights, bishops,
// rooks, queens; words 4..7 their squares, a1 = 0 .. h8 = 63). With invert
// set the board is turned upside down first (the records then come from a
// position whose colours were exchanged). epSquare 64 means none; this table
// format holds positions without an en-passant right only.
uint64_t TbIndex(int table, const int* first, const int* second, int epSquare, int invert);

// The stored byte of the position; TbBroken (127) when it cannot be read.
// Threads may read at once: each has scratch of its own for the block it
// decompresses, and they share the cache.
int TbRead(int table, int side, uint64_t index);

// A search thread's decompression context, made when the thread starts (so
// that its first probe allocates nothing) and freed before it ends. The
// thread that registers the tables has one from TbInitialise; a thread that
// reads without one gets it at its first block read.
void TbPrepareThread();
void TbReleaseThread();
