// Book files for tests, written without the engine's own key code: a record's
// placement is read off the board square by square in the file's order, and
// records are sorted by their key bytes with the sign bit flipped (which is
// the signed-byte order of the format).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestBookRecord {
    uint8_t key[33];
    uint8_t styleClass;
    int32_t count;
};

// The key of the board as it stands, with the given side to move.
TestBookRecord RecordOfBoard(int side, int styleClass, int32_t count);
// The key of the position after the coordinate move (legal for the side to
// move), with the other side to move; the board is left unchanged.
TestBookRecord RecordAfterMove(const char* moveText, int styleClass, int32_t count);

// The whole file: header, then the records sorted (or as given).
std::string BookFileBytes(std::vector<TestBookRecord> records, bool sort = true);
// Writes bytes to path; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
