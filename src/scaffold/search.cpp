// Temporary placeholders so the tree links while the search is written.
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/transposition.h"
#include "search/tree_search.h"

// Answers the search calls without visiting a position: searches return a bound of the window they
// were given, probes report no result, and the root functions return move 0. AllocateHash does
// nothing, so the table pointers stay null and transpositionEntries stays 0.
TranspositionEntry* transpositionWhite = nullptr;
TranspositionEntry* transpositionBlack = nullptr;
uint32_t transpositionEntries = 0;
int indexBits = 0;
void AllocateHash(int) {}
uint32_t TranspositionEntriesFor(int) { return 16384; }
void ClearTranspositionTables() {}
// Both Score references are left untouched, so the caller's values are the same after a probe.
Score ProbeTranspositionWhite(int, Score&, Score&, int) { return NoTranspositionResult; }
Score ProbeTranspositionBlack(int, Score&, Score&, int) { return NoTranspositionResult; }
void StoreTranspositionWhite(Score, int, int, int) {}
void StoreTranspositionBlack(Score, int, int, int) {}

BestMovePair* bestMovesWhite = nullptr;
BestMovePair* bestMovesBlack = nullptr;
Move PvTable[PvRows][PvRowLength];
bool followPv = false;
void OrderMovesWhite(MoveEntry*, MoveEntry*, int) {}
void OrderMovesBlack(MoveEntry*, MoveEntry*, int) {}
void PickBestMove(MoveEntry*, MoveEntry*) {}
void SortMoves(MoveEntry*, MoveEntry*) {}
void RecordBestMove(BestMovePair&, Move) {}
void CreditHistory(int32_t (*)[120], Move, int32_t) {}
void ClearBestMoveTables() {}

uint32_t quiescenceNodes = 0;
// White raises alpha and Black lowers beta, so each side returns its own bound, meaning no
// improvement. With alpha 10 and beta 50, White yields 10 and Black 50.
Score QuiesceWhite(int, Score alpha, Score) { return alpha; }
Score QuiesceBlack(int, Score, Score beta) { return beta; }

uint32_t searchNodes = 0;
int searchAborted = 0;
Move plyMoveSlots[2 + 256];
Score SearchWhite(int, int, Score alpha, Score, int, int) { return alpha; }
Score SearchBlack(int, int, Score, Score beta, int, int) { return beta; }

Score rootScore = 0;
int rootDepth = 0;
Score lastIterationScore = 0;
int stableIterations = 0;
bool rootFailingLow = false;
int ExtraPlySearch = 3;
int iterationLimit = 0;
// Move 0 stands for no move, so a caller must not play it.
Move SearchRootWhite() { return 0; }
Move SearchRootBlack() { return 0; }
void PrintThinkingLine(Score, int) {}
bool IsExpectedBestMove(Move) { return false; }
