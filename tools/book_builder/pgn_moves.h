// Reading games from PGN text and playing their moves on the engine's
// Position, for the book builder.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "position/position.h"

// One game as the PGN gives it: its move words (move numbers, comments,
// variations, annotation glyphs and the result removed) and the tags that
// the builder reads.
struct PgnGame {
    std::vector<std::string> moves;
    int weight = 1;        // the "Weight" tag: how much each of its positions counts
    std::string name;      // "Opening" and "Variation" tags, for messages
    int firstLine = 0;     // line of the file where the game starts
    std::string fen;       // the "FEN" tag: the position the game starts from
    int fenLine = 0;       // line of the FEN tag
};

// Reads the next game; false at the end of the file. Games without moves
// (a lone result) are skipped.
bool ReadPgnGame(std::FILE* file, int& lineNumber, PgnGame& game);

// Sets up the initial position for replaying a game.
void StartGamePosition();
// Sets up the position a game starts from: its FEN tag's, or else the
// initial position. False, with the reason, when the FEN cannot be set up
// (the position is then left as it was).
bool StartGamePosition(const PgnGame& game, const char*& reason);

// The legal move of the side to move that a word names, in standard
// algebraic notation (Nf3, exd5, O-O, e8=Q, with or without + # ! ?) or in
// coordinates (g1f3, e7e8q); 0 when it names none or is ambiguous.
Move FindMove(const std::string& word);

// Plays a legal move for the side to move and hands the move to the other
// side (en-passant square, check and make routines brought up to date).
void PlayMove(Move move);
