// Putting a position on the board: FEN/EPD text, a line of a text file, the
// xboard edit mode, and the board display.
#pragma once

#include "position/position.h"

// The words after "bm" of the last EPD record (each at most 9 characters),
// how many there are, and the moves they name.
constexpr int MaxEpdBestMoves = 10;
constexpr int EpdMoveTextSize = 10;
extern char epdMoveTexts[MaxEpdBestMoves][EpdMoveTextSize];
extern int epdBestMoveCount;
extern Move epdBestMoves[MaxEpdBestMoves];

// Sets the whole Position from a FEN or EPD line. A line that breaks the form
// prints one "Error ..." line and leaves the Position and the game untouched.
void SetupFromString(const char* text);

// The check SetupFromString makes before it touches anything: nullptr when
// the text can be set up, else the reason it cannot (the words of the
// "Error (bad position): " line). Changes nothing.
const char* CheckSetupString(const char* text);

// Reads the next best-move word at text[position] into the next free slot of
// epdMoveTexts. Returns 1 if it stored one, 0 at the end of the list (end of
// text, ";", or all slots used). position is advanced past what was read.
int ReadEpdMoveToken(const char* text, int& position);

// Sets up line n (1-based; below 1 means the first) of a text file;
// "Error file reading" if there is no such line.
void SetupFromFileLine(const char* fileName, int n);

// The xboard edit mode: reads words from standard input until ".".
void EditPosition();

// Prints the board, rank 8 first; "+" before a man whose list entry disagrees.
void DisplayBoard();
