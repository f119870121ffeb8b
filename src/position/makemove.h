// Making and taking back moves in place, with the legality test, and the
// test whether a move just made gives check.
#pragma once

#include "position/position.h"

// Full: castling and castling bookkeeping included.
int MakeWhiteFull(int inCheck, Move move);
void UnmakeWhiteFull(Move move);
int MakeBlackFull(int inCheck, Move move);
void UnmakeBlackFull(Move move);

// Plain: for when no side can castle any more.
int MakeWhitePlain(int inCheck, Move move);
void UnmakeWhitePlain(Move move);
int MakeBlackPlain(int inCheck, Move move);
void UnmakeBlackPlain(Move move);

// Captures and promotions only, no legality test (quiescence search).
void MakeCaptureWhite(Move move);
void UnmakeCaptureWhite(Move move);
void MakeCaptureBlack(Move move);
void UnmakeCaptureBlack(Move move);

// The slots through which normal moves are made: 1 when the move was made and
// is legal, 0 when it is illegal (the position is then as before).
extern int (*MakeWhite)(int inCheck, Move move);
extern void (*UnmakeWhite)(Move move);
extern int (*MakeBlack)(int inCheck, Move move);
extern void (*UnmakeBlack)(Move move);

// Plain routines into the slots when all four castling counters are non-zero,
// else the Full ones. Never called inside a search.
void SelectMakeRoutines();

// Called after the move has been made: 1 if it checks the enemy king.
int GivesCheckWhite(Move move);
int GivesCheckBlack(Move move);
