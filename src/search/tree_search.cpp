// Alpha-beta search below the root. Scores stay in White's view: White's
// nodes raise alpha, Black's lower beta.
#include "search/tree_search.h"

#include "control/input_poll.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/transposition.h"

uint32_t searchNodes = 0;
int searchAborted = 0;
Move plyMoveSlots[2 + 256];

// The input poll, left out when a test runs the search to a fixed number
// of iterations.
static inline bool MustStop() { return iterationLimit <= 0 && CheckInput(); }

static inline void ClearPvRow(int ply) { PvTable[ply][0] = 0; }

// Byte 1 (the to-square) of a ply's move word: 0 until a legal move is found,
// and 0 for a null move.
static inline void ClearToSquareByte(Move& m) { m = static_cast<Move>(static_cast<uint32_t>(m) & ~0xFF00u); }
static inline void MarkLegalMoveFound(Move& m) {
    m = static_cast<Move>((static_cast<uint32_t>(m) & ~0xFF00u) | 0x100u);
}

// One extension at most: check, an enemy pawn that has just reached its
// seventh rank (seventhRank: 2 for a Black pawn, 7 for a White one), or an
// equal recapture of a piece.
static inline int Extension(int ply, int inCheck, PieceCode enemyPawn, int seventhRank) {
    if (inCheck) return 1;
    const Move previous = plyMoves[ply - 1];
    const Square to = ToSquareOf(previous);
    if (board[to].piece == enemyPawn && RankOf[to] == seventhRank) return 1;
    const Move before = plyMoves[ply - 2];
    if (to == ToSquareOf(before)) {
        const int taken = PieceValue[CapturedPieceOf(previous)];
        if (taken > 100 && taken == PieceValue[CapturedPieceOf(before)]) return 1;
    }
    return 0;
}

// The same two moves played back and forth: returns the list entry of the
// move that would repeat the position of four plies ago, or nullptr.
static inline MoveEntry* FindBackAndForth(int ply, MoveEntry* first, MoveEntry* end) {
    const Move m1 = plyMoves[ply - 1], m2 = plyMoves[ply - 2], m3 = plyMoves[ply - 3];
    if (CapturedPieceOf(m1) != Empty || CapturedPieceOf(m2) != Empty || CapturedPieceOf(m3) != Empty) return nullptr;
    if (FromSquareOf(m1) != ToSquareOf(m3) || ToSquareOf(m1) != FromSquareOf(m3)) return nullptr;
    const Square from = ToSquareOf(m2), to = FromSquareOf(m2);
    for (MoveEntry* e = first; e < end; ++e)
        if (FromSquareOf(e->move) == from && ToSquareOf(e->move) == to) return e;
    return nullptr;
}

Score SearchWhite(int ply, int d, Score alpha, Score beta, int ep, int inCheck) {
    ++searchNodes;
    if ((searchNodes & 0xFFFF) == 0xFFFF && MustStop()) {
        searchAborted = 1;
        return alpha;
    }
    d += Extension(ply, inCheck, BlackPawn, 2);
    // The deepest rows of the principal-variation table end the line.
    if (ply >= MaxSearchPly) d = 0;

    const Score hashed = ProbeTranspositionWhite(d, alpha, beta, ply);
    if (hashed != NoTranspositionResult) {
        ClearPvRow(ply);
        return hashed;
    }
    // The endgame tablebase probe belongs here, once tables can be registered.

    if (d <= 0) {
        const Score v = QuiesceWhite(ply, alpha, beta);
        StoreTranspositionWhite(v, 0, v >= beta ? LowerBound : v <= alpha ? UpperBound : ExactBound, ply);
        return v;
    }

    Move& current = plyMoves[ply];
    ClearToSquareByte(current);

    // Null move: let Black move twice; if that still fails to get below beta,
    // White's position is good enough for a cut.
    if (!inCheck && materialBalance > beta - 100 && ToSquareOf(plyMoves[ply - 1]) != 0 && whitePieceWeight > 5) {
        const Score v = d - 3 > 0 ? SearchBlack(ply + 1, d - 3, beta - 1, beta, 0, 0)
                                  : QuiesceBlack(ply + 1, beta - 1, beta);
        if (v >= beta) {
            ClearPvRow(ply);
            return beta;
        }
    }

    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = GenerateMovesWhite(list, inCheck, ep);

    if (MoveEntry* repeat = FindBackAndForth(ply, list, end)) {
        // Its value is the draw score, taken straight into the window.
        if (alpha < 0) {
            if (beta <= 0) {
                ClearPvRow(ply);
                return 0;
            }
            alpha = 0;
        }
        *repeat = *(end - 1);
        --end;
        MarkLegalMoveFound(current);
    }

    Move best = 0;
    OrderMovesWhite(list, end, ply);
    for (MoveEntry* e = list; e < end; ++e) {
        PickBestMove(e, end);
        const Move m = e->move;
        if (!MakeWhite(inCheck, m)) continue;
        // The child's first look is at its table entry: start the load now.
        __builtin_prefetch(&transpositionBlack[hashKey]);
        current = m;
        const int childEp = IsDoublePush(m) ? FromSquareOf(m) - 10 : 0;
        const int check = GivesCheckWhite(m);
        const Score v = SearchBlack(ply + 1, d - 1, alpha, beta, childEp, check);
        UnmakeWhite(m);
        if (searchAborted) return alpha;
        if (v > alpha) {
            best = m;
            UpdatePvRow(ply, m);
            if (v >= beta) {
                if (IsQuietMove(m)) CreditHistory(historyWhite, m, d * d);
                RecordBestMove(bestMovesWhite[hashKey], m);
                StoreTranspositionWhite(v, d, LowerBound, ply);
                return v;
            }
            alpha = v;
        }
    }

    if (ToSquareOf(current) == 0) {
        ClearPvRow(ply);
        return inCheck ? ply - 32767 : 0;
    }
    if (best != 0) {
        RecordBestMove(bestMovesWhite[hashKey], best);
        if (IsQuietMove(best)) CreditHistory(historyWhite, best, 4 * d * d);
        StoreTranspositionWhite(alpha, d, ExactBound, ply);
        return alpha;
    }
    ClearPvRow(ply);
    StoreTranspositionWhite(alpha, d, UpperBound, ply);
    return alpha;
}

Score SearchBlack(int ply, int d, Score alpha, Score beta, int ep, int inCheck) {
    ++searchNodes;
    if ((searchNodes & 0xFFFF) == 0xFFFF && MustStop()) {
        searchAborted = 1;
        return beta;
    }
    d += Extension(ply, inCheck, WhitePawn, 7);
    if (ply >= MaxSearchPly) d = 0;

    const Score hashed = ProbeTranspositionBlack(d, alpha, beta, ply);
    if (hashed != NoTranspositionResult) {
        ClearPvRow(ply);
        return hashed;
    }
    // The endgame tablebase probe belongs here, once tables can be registered.

    if (d <= 0) {
        const Score v = QuiesceBlack(ply, alpha, beta);
        StoreTranspositionBlack(v, 0, v >= beta ? LowerBound : v <= alpha ? UpperBound : ExactBound, ply);
        return v;
    }

    Move& current = plyMoves[ply];
    ClearToSquareByte(current);

    if (!inCheck && materialBalance < alpha + 100 && ToSquareOf(plyMoves[ply - 1]) != 0 && blackPieceWeight > 5) {
        const Score v = d - 3 > 0 ? SearchWhite(ply + 1, d - 3, alpha, alpha + 1, 0, 0)
                                  : QuiesceWhite(ply + 1, alpha, alpha + 1);
        if (v <= alpha) {
            ClearPvRow(ply);
            return alpha;
        }
    }

    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = GenerateMovesBlack(list, inCheck, ep);

    if (MoveEntry* repeat = FindBackAndForth(ply, list, end)) {
        if (beta > 0) {
            if (alpha >= 0) {
                ClearPvRow(ply);
                return 0;
            }
            beta = 0;
        }
        *repeat = *(end - 1);
        --end;
        MarkLegalMoveFound(current);
    }

    Move best = 0;
    OrderMovesBlack(list, end, ply);
    for (MoveEntry* e = list; e < end; ++e) {
        PickBestMove(e, end);
        const Move m = e->move;
        if (!MakeBlack(inCheck, m)) continue;
        __builtin_prefetch(&transpositionWhite[hashKey]);
        current = m;
        const int childEp = IsDoublePush(m) ? FromSquareOf(m) + 10 : 0;
        const int check = GivesCheckBlack(m);
        const Score v = SearchWhite(ply + 1, d - 1, alpha, beta, childEp, check);
        UnmakeBlack(m);
        if (searchAborted) return beta;
        if (v < beta) {
            best = m;
            UpdatePvRow(ply, m);
            if (v <= alpha) {
                if (IsQuietMove(m)) CreditHistory(historyBlack, m, d * d);
                RecordBestMove(bestMovesBlack[hashKey], m);
                StoreTranspositionBlack(v, d, UpperBound, ply);
                return v;
            }
            beta = v;
        }
    }

    if (ToSquareOf(current) == 0) {
        ClearPvRow(ply);
        return inCheck ? 32767 - ply : 0;
    }
    if (best != 0) {
        RecordBestMove(bestMovesBlack[hashKey], best);
        if (IsQuietMove(best)) CreditHistory(historyBlack, best, 4 * d * d);
        StoreTranspositionBlack(beta, d, ExactBound, ply);
        return beta;
    }
    ClearPvRow(ply);
    StoreTranspositionBlack(beta, d, LowerBound, ply);
    return beta;
}
