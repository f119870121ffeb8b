// Start-up of the position tables for unit tests.
#pragma once

#include <string>

// Does what the engine's start-up does for the Position: seeds the random
// generator with 7 and throws one draw away, fills the key tables for the
// default 16 MB hash (19 index bits), clears the board, sets up the initial
// position and builds the line tables. Safe to call before every test.
void InitForTests();

// The index bits InitForTests fills the key tables with.
constexpr int TestIndexBits = 19;

// SetupFromString that reports whether the text was accepted.
bool SetupForTests(const char* fen);

// For search tests that want the side to move able to take the enemy king,
// which SetupFromString refuses: sets the position up with the other side to
// move and then hands the move over (epSquare 0, sideInCheck recomputed).
// Returns false when the text cannot be set up either way.
bool SetupForTestsAnySide(const char* fen);

extern const char* const InitialPositionFen;

// The FEN of a board given as 64 cells (a1 = 0 .. h8 = 63, '1' for an empty
// square) with side (0 White, 1 Black) to move, no castling rights and the
// en-passant field ep ("-" for none).
std::string FenOfCells(const char* cells, int side, const char* ep);

// The same position with the colours exchanged: ranks mirrored, case swapped,
// the other side to move, castling rights and en-passant square mirrored.
std::string FlipFen(const std::string& fen);
