// Move ordering: the best-move tables, the principal variation that each
// iteration walks down first, history credit, and the two routines that put
// a move list in order.
#pragma once

#include <cstdint>

#include "position/movegen.h"
#include "position/position.h"
#include "search/search_thread.h"

struct BestMovePair {
    Move latest;
    Move older;
};
static_assert(sizeof(BestMovePair) == 8, "a best-move pair is 8 bytes");

// transpositionEntries pairs each, indexed by hashKey (allocated by AllocateHash).
extern BestMovePair* bestMovesWhite;
extern BestMovePair* bestMovesBlack;

// Ordering scores given here.
constexpr int32_t PvMoveScore = 2000000000;
constexpr int32_t LatestBestScore = 9000000;
constexpr int32_t OlderBestScore = 8000000;

// Row 0 of the thread's principal-variation table: the best line of the
// whole search.
inline Move* PrincipalVariation() { return thisThread.pvTable[0]; }

void OrderMovesWhite(MoveEntry* first, MoveEntry* end, int ply);
void OrderMovesBlack(MoveEntry* first, MoveEntry* end, int ply);
void PickBestMove(MoveEntry* first, MoveEntry* end);
void SortMoves(MoveEntry* first, MoveEntry* end);
void RecordBestMove(BestMovePair& pair, Move move);
// Adds amount to the counter of the move's from- and to-square. The counter
// saturates at HistoryLimit, so that neither it nor the generators' castling
// score (history + 10000) can wrap around in a very long search.
constexpr int32_t HistoryLimit = 2147483647 - 10000;
void CreditHistory(HistoryTable& table, Move move, int32_t amount);

// Zeroes both best-move tables.
void ClearBestMoveTables();

// A move is quiet when it captures nothing.
inline bool IsQuietMove(Move m) { return CapturedPieceOf(m) == Empty; }

// Row ply becomes move followed by row ply + 1 (up to its first zero entry).
inline void UpdatePvRow(int ply, Move move) {
    Move* row = thisThread.pvTable[ply];
    const Move* below = thisThread.pvTable[ply + 1];
    row[0] = move;
    int k = 0;
    while (below[k] != 0 && k + 2 < PvRowLength) {
        row[k + 1] = below[k];
        ++k;
    }
    row[k + 1] = 0;
}
