// Move ordering: best-move and principal-variation bonuses, selection and sort.
#include "search/ordering.h"

#include <cstring>

#include "search/transposition.h"

BestMovePair* bestMovesWhite = nullptr;
BestMovePair* bestMovesBlack = nullptr;

// A pair is read and written as one word: other threads update the same
// slots while this one orders its moves.
static inline BestMovePair LoadPair(const BestMovePair& slot) {
    const uint64_t word = LoadSharedWord(&slot);
    BestMovePair pair;
    std::memcpy(&pair, &word, sizeof pair);
    return pair;
}

static inline void OrderMoves(const BestMovePair& slot, MoveEntry* first, MoveEntry* end, int ply) {
    const BestMovePair pair = LoadPair(slot);
    for (MoveEntry* e = first; e < end; ++e) {
        if (e->move == pair.latest) e->score = LatestBestScore;
        else if (e->move == pair.older) e->score = OlderBestScore;
    }
    if (!thisThread.followPv) return;
    // Walk down the previous iteration's line: its move of this ply goes first.
    const Move expected = PrincipalVariation()[ply];
    for (MoveEntry* e = first; e < end; ++e) {
        if (e->move == expected) {
            e->score = PvMoveScore;
            return;
        }
    }
    thisThread.followPv = false;
}

void OrderMovesWhite(MoveEntry* first, MoveEntry* end, int ply) {
    OrderMoves(bestMovesWhite[pos.hashKey], first, end, ply);
}

void OrderMovesBlack(MoveEntry* first, MoveEntry* end, int ply) {
    OrderMoves(bestMovesBlack[pos.hashKey], first, end, ply);
}

void PickBestMove(MoveEntry* first, MoveEntry* end) {
    // The best score so far in a local: clang reloads it through the pointer otherwise.
    MoveEntry* best = first;
    int32_t bestScore = first->score;
    for (MoveEntry* e = first + 1; e < end; ++e)
        if (e->score > bestScore) {
            best = e;
            bestScore = e->score;
        }
    const MoveEntry t = *best;
    *best = *first;
    *first = t;
}

void SortMoves(MoveEntry* first, MoveEntry* end) {
    for (MoveEntry* i = first; i < end; ++i) {
        for (MoveEntry* j = end - 1; j > i; --j) {
            if (i->score < j->score) {
                const MoveEntry t = *i;
                *i = *j;
                *j = t;
            }
        }
    }
}

void RecordBestMove(BestMovePair& slot, Move move) {
    BestMovePair pair = LoadPair(slot);
    if (pair.latest != move) {
        pair.older = pair.latest;
        pair.latest = move;
        uint64_t word;
        std::memcpy(&word, &pair, sizeof word);
        StoreSharedWord(&slot, word);
    }
}

void CreditHistory(HistoryTable& table, Move move, int32_t amount) {
    int32_t& counter = table[FromSquareOf(move)][ToSquareOf(move)];
    counter = counter > HistoryLimit - amount ? HistoryLimit : counter + amount;
}

void ClearBestMoveTables() {
    if (bestMovesWhite == nullptr) return;
    std::memset(bestMovesWhite, 0, sizeof(BestMovePair) * transpositionEntries);
    std::memset(bestMovesBlack, 0, sizeof(BestMovePair) * transpositionEntries);
}
