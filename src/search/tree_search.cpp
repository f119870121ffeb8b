// Alpha-beta search below the root. Scores stay in White's view: White's
// nodes raise alpha, Black's lower beta.
#include "search/tree_search.h"

#include "knowledge/tablebase.h"
#include "platform/compiler.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/search_driver.h"
#include "search/search_side.h"
#include "search/search_threads.h"
#include "search/transposition.h"

PER_THREAD SearchThread thisThread;

namespace {

using search_side::SearchSide;

// The input poll costs a system call, so it comes every 65536 nodes. The
// clock is cheap to read, and a move near its hard limit must not run a
// whole poll interval past it, so the hard limit alone is tested every 256
// nodes in between (with the interface's own limits: a node count, a mate).
constexpr uint32_t InputPollMask = 0xFFFF;
constexpr uint32_t ClockPollMask = 0xFF;
static_assert((InputPollMask & ClockPollMask) == ClockPollMask, "every input poll falls on a clock poll");

inline bool MustStop() {
    if (thisThread.threadIndex != 0) return HelperMustStop();
    if ((thisThread.searchNodes & InputPollMask) == InputPollMask) return CheckInput();
    return HardStopReached();
}

inline void ClearPvRow(int ply) { thisThread.pvTable[ply][0] = 0; }

// Byte 1 (the to-square) of a ply's move word: 0 until a legal move is found,
// and 0 for a null move.
inline void ClearToSquareByte(Move& m) { m = static_cast<Move>(static_cast<uint32_t>(m) & ~0xFF00u); }
inline void MarkLegalMoveFound(Move& m) {
    m = static_cast<Move>((static_cast<uint32_t>(m) & ~0xFF00u) | 0x100u);
}

// One extension at most: check, an enemy pawn that has just reached its
// seventh rank (seventhRank: 2 for a Black pawn, 7 for a White one), or an
// equal recapture of a piece.
inline int Extension(int ply, int inCheck, PieceCode enemyPawn, int seventhRank) {
    if (inCheck) return 1;
    const Move previous = PlyMoves()[ply - 1];
    const Square to = ToSquareOf(previous);
    if (pos.board[to].piece == enemyPawn && RankOf[to] == seventhRank) return 1;
    const Move before = PlyMoves()[ply - 2];
    if (to == ToSquareOf(before)) {
        const int taken = PieceValue[CapturedPieceOf(previous)];
        if (taken > 100 && taken == PieceValue[CapturedPieceOf(before)]) return 1;
    }
    return 0;
}

// The same two moves played back and forth: returns the list entry of the
// move that would repeat the position of four plies ago, or nullptr.
inline MoveEntry* FindBackAndForth(int ply, MoveEntry* first, MoveEntry* end) {
    const Move m1 = PlyMoves()[ply - 1], m2 = PlyMoves()[ply - 2], m3 = PlyMoves()[ply - 3];
    if (CapturedPieceOf(m1) != Empty || CapturedPieceOf(m2) != Empty || CapturedPieceOf(m3) != Empty) return nullptr;
    if (FromSquareOf(m1) != ToSquareOf(m3) || ToSquareOf(m1) != FromSquareOf(m3)) return nullptr;
    const Square from = ToSquareOf(m2), to = FromSquareOf(m2);
    for (MoveEntry* e = first; e < end; ++e)
        if (FromSquareOf(e->move) == from && ToSquareOf(e->move) == to) return e;
    return nullptr;
}

// One body for both sides: T::Better, T::Own and T::Cut turn White's
// comparisons into Black's (Black lowers beta and is cut off at alpha).
template <int Side>
Score Search(int ply, int d, Score alpha, Score beta, int ep, int inCheck) {
    using T = SearchSide<Side>;
    Score& own = T::Own(alpha, beta);
    Score& cut = T::Cut(alpha, beta);

    ++thisThread.searchNodes;
    if ((thisThread.searchNodes & ClockPollMask) == ClockPollMask && MustStop()) {
        thisThread.searchAborted = 1;
        return own;
    }
    d += Extension(ply, inCheck, T::EnemyPawn, T::EnemySeventhRank);
    // The deepest rows of the principal-variation table end the line.
    if (ply >= MaxSearchPly) d = 0;

    const Score hashed = T::ProbeTransposition(d, alpha, beta, ply);
    if (hashed != NoTranspositionResult) {
        ClearPvRow(ply);
        return hashed;
    }
    // The tables' exact answer; like a mate it is not stored, and it needs no
    // move generation. The en-passant right is this node's own.
    if (pos.menCount <= thisThread.searchProbeLimit) {
        const Score r = ProbeTablebase(ply, Side, ep);
        if (r != NoTablebaseResult) {
            ++thisThread.tablebaseHits;
            ClearPvRow(ply);
            return r;
        }
        // Within the tables' material but unanswered with an en-passant right
        // (the capture leads where no table is): the other moves still lead
        // to positions the tables answer, which the quiescence search would
        // never probe, so the node searches its moves.
        if (ep != 0 && d <= 0 && ply < MaxSearchPly) d = 1;
    }

    if (d <= 0) {
        const Score v = T::Quiesce(ply, alpha, beta);
        T::StoreTransposition(v, 0, v >= beta ? LowerBound : v <= alpha ? UpperBound : ExactBound, ply);
        return v;
    }

    Move& current = PlyMoves()[ply];
    ClearToSquareByte(current);

    // Null move: let the enemy move twice; if that still fails to get past
    // the bound that cuts us off, our position is good enough for a cut.
    // The reply searches the zero window just inside that bound.
    if (!inCheck && T::Better(pos.materialBalance, cut - T::Sign * 100) &&
        ToSquareOf(PlyMoves()[ply - 1]) != 0 && T::PieceWeight() > 5) {
        const Score lo = Side == 0 ? beta - 1 : alpha, hi = Side == 0 ? beta : alpha + 1;
        const Score v = d - 3 > 0 ? T::SearchReply(ply + 1, d - 3, lo, hi, 0, 0) : T::QuiesceReply(ply + 1, lo, hi);
        if (!T::Better(cut, v)) {
            ClearPvRow(ply);
            return cut;
        }
    }

    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = T::Generate(list, inCheck, ep);

    if (MoveEntry* repeat = FindBackAndForth(ply, list, end)) {
        // Its value is the draw score, taken straight into the window.
        if (T::Better(0, own)) {
            if (!T::Better(cut, 0)) {
                ClearPvRow(ply);
                return 0;
            }
            own = 0;
        }
        *repeat = *(end - 1);
        --end;
        MarkLegalMoveFound(current);
    }

    Move best = 0;
    T::Order(list, end, ply);
    for (MoveEntry* e = list; e < end; ++e) {
        PickBestMove(e, end);
        const Move m = e->move;
        if (!T::Make(inCheck, m)) continue;
        // The child's first look is at its table entry: start the load now.
        Prefetch(T::ReplyTranspositionSlot());
        current = m;
        const int childEp = IsDoublePush(m) ? FromSquareOf(m) + T::PassedOver : 0;
        const int check = T::GivesCheck(m);
        const Score v = T::SearchReply(ply + 1, d - 1, alpha, beta, childEp, check);
        T::Unmake(m);
        if (thisThread.searchAborted) return own;
        if (T::Better(v, own)) {
            best = m;
            UpdatePvRow(ply, m);
            if (!T::Better(cut, v)) {
                if (IsQuietMove(m)) CreditHistory(T::History(), m, d * d);
                RecordBestMove(T::BestMoves(), m);
                T::StoreTransposition(v, d, T::CutBound, ply);
                return v;
            }
            own = v;
        }
    }

    if (ToSquareOf(current) == 0) {
        ClearPvRow(ply);
        return inCheck ? T::Mated(ply) : 0;
    }
    if (best != 0) {
        RecordBestMove(T::BestMoves(), best);
        if (IsQuietMove(best)) CreditHistory(T::History(), best, 4 * d * d);
        T::StoreTransposition(own, d, ExactBound, ply);
        return own;
    }
    ClearPvRow(ply);
    T::StoreTransposition(own, d, T::FailBound, ply);
    return own;
}

}  // namespace

Score SearchWhite(int ply, int depth, Score alpha, Score beta, int epSquare, int inCheck) {
    return Search<0>(ply, depth, alpha, beta, epSquare, inCheck);
}
Score SearchBlack(int ply, int depth, Score alpha, Score beta, int epSquare, int inCheck) {
    return Search<1>(ply, depth, alpha, beta, epSquare, inCheck);
}
