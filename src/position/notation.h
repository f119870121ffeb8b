// Move notation: coordinate text out and in, algebraic text for EPD fields.
#pragma once

#include "position/position.h"

// Room for the longest text a word can hold and still name a move.
constexpr int MoveTextSize = 6;

// Writes the coordinate text (e2e4, e7e8Q, "####" for no move) into a buffer
// of at least MoveTextSize bytes.
void MoveToText(char* buffer, Move move);
// The generated move of the side to move that the coordinate word names
// (e2e4, e7e8q, e7e8Q or e7e8=Q), or 0. Whether it leaves the king in check
// is for the make to tell (PlayGameMove in the game record).
Move ParseUserMove(const char* word);
// The move an algebraic text names (Nf3, exd5, O-O, e8=Q), or a move whose
// fromSquare is 0. May remove a trailing check or mate sign from text.
Move ParseSanMove(char* text, int legalFirst);
