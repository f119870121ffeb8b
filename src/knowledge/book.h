// The two opening books, "Tarnsel.book" (how often each position was reached)
// and "TSstyle.book" (positions wanted for one side, playable, or the only
// line). Both stay open for the whole run and are searched on disk: a lookup
// is a binary search that seeks and reads 40-byte records through the stream,
// so nothing of a book is held in memory but its stream and its size.
//
// File layout: a 4-byte header that is never read, then records sorted by
// their 33-byte key (the placement and the side to move), each key byte
// compared as a signed 8-bit number.
#pragma once

#include <cstdint>
#include <cstdio>

#include "position/position.h"

constexpr int BookHeaderSize = 4;
constexpr int BookRecordSize = 40;
constexpr int BookKeySize = 33;

// Style classes: a line for White, a line for Black, playable for both, the
// only line to play. Any other value excludes the move.
constexpr int StyleWhiteLine = 0;
constexpr int StyleBlackLine = 1;
constexpr int StylePlayable = 2;
constexpr int StyleOnlyLine = 4;
// BookLookup's answer when the position is not in the book.
constexpr int StyleNotFound = 255;

// One record as it lies in the file. squares[i] holds two squares of the
// order a1 b1, c1 d1, ..., g8 h8: the first in the low four bits, the second
// in the high four, each the PieceCode on it. count is little-endian.
struct BookRecord {
    uint8_t squares[32];
    uint8_t toMove;      // 0 White, 1 Black
    uint8_t styleClass;  // style book only
    uint8_t reserved[2];
    uint8_t count[4];    // signed 32-bit, little-endian
};
static_assert(sizeof(BookRecord) == BookRecordSize, "a book record is 40 bytes");

struct OpeningBook {
    std::FILE* stream = nullptr;
    // Size of the record area (file length - 4); 0 for a book that failed to
    // load. Any value below 40 means no records: "bench" sets it to 1 for its
    // run to switch the book off, and puts the old value back afterwards.
    uint32_t recordBytes = 0;
};

extern OpeningBook mainBook;
extern OpeningBook styleBook;

// Probes that found no book move since the last reset; at 3 the probe stops
// looking until ResetSearchTables or NewGame clears it.
extern int32_t bookMisses;
constexpr int32_t BookMissLimit = 3;

// The BookLearn switch of "Tarnsel.ini" (1 on, 0 off; -1 until read), which
// the start-up reads. Book learning itself is not built: "result" says so.
extern int bookLearn;

struct BookAnswer {
    int styleClass;  // StyleNotFound when absent
    int32_t count;   // -1 when absent
};

// Opens the file and keeps it open (a book already open in `book` is closed
// first). Prints "found N positions in opening book", or "ERROR: opening book
// was damaged" for a missing file or one whose length is not 4 + 40 x N.
void LoadBook(const char* fileName, OpeningBook& book);

// The key of the current Position with the given side to move.
void PositionBookKey(uint8_t key[BookKeySize], int side);
// Byte by byte, each byte as a signed 8-bit number: <0, 0 or >0.
int CompareBookKeys(const uint8_t* a, const uint8_t* b);

// Binary search for the current Position (with its sideToMove) on disk.
BookAnswer BookLookup(OpeningBook& book);

// The book's choice among the legal moves [start, end) of the side to move.
// Prints one candidate line per weighted move. Returns start + 1 with the
// chosen move at start, or the new end of a list that the style book may have
// shortened when there is no book move.
MoveEntry* ProbeBookWhite(MoveEntry* start, MoveEntry* end);
MoveEntry* ProbeBookBlack(MoveEntry* start, MoveEntry* end);
