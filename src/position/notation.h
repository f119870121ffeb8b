// Move notation: coordinate text out and in, algebraic text for EPD fields.
#pragma once

#include "position/position.h"

// Room for the longest text a word can hold and still name a move.
constexpr int MoveTextSize = 6;

// Writes the coordinate text (e2e4, e7e8Q, "####" for no move) into a buffer
// of at least MoveTextSize bytes.
void MoveToText(char* buffer, Move move);
// Plays the coordinate move the word names; 1 when played, 0 with the game
// unchanged otherwise.
int TryUserMove(const char* word);
// The move an algebraic text names (Nf3, exd5, O-O, e8=Q), or a move whose
// fromSquare is 0. May remove a trailing check or mate sign from text.
Move ParseSanMove(char* text, int legalFirst);
