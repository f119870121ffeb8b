// The "test" command: walks a file of positions (one FEN or EPD line each)
// and shows the board and the static evaluation of every one. No search.
#pragma once

// Longest line kept from the test file; the rest of a longer line is dropped.
constexpr int TestLineLength = 199;

// Runs the file to its end, its first empty line or a failed read. Creates
// "TestSuite.log" afresh and opens "err.epd" for appending (both stay empty).
void RunTestSuite(const char* fileName);
