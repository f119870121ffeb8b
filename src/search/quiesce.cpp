// Quiescence search: stand pat or resolve the captures and queen promotions
// that can still change the score inside the window.
#include "search/quiesce.h"

#include "eval/evaluate.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/ordering.h"
#include "search/search_side.h"


namespace {

using search_side::SearchSide;

// One body for both sides (Black lowers beta and is cut off at alpha); the
// result is fail-hard apart from the two early exits.
template <int Side>
Score Quiesce(int ply, Score alpha, Score beta) {
    using T = SearchSide<Side>;
    Score& own = T::Own(alpha, beta);
    Score& cut = T::Cut(alpha, beta);

    thisThread.pvTable[ply][0] = 0;
    if (ply > thisThread.selectiveDepth) thisThread.selectiveDepth = ply;
    const Score stand = Evaluate(Side, alpha, beta);
    if (ply > QuiescencePlyLimit) return stand;
    if (!T::Better(cut, stand)) return cut;
    if (T::Better(stand, own)) own = stand;
    // Only captures that can close the gap up to our bound, less a margin.
    generator.captureThreshold = T::Sign * (own - stand) - 100;
    MoveEntry list[MaxMovesPerList];
    MoveEntry* const end = T::GenerateCaptures(list);
    for (MoveEntry* e = list; e < end; ++e) {
        PickBestMove(e, end);
        const Move m = e->move;
        // The enemy's last move left its king en prise: that line is illegal.
        if (CapturedPieceOf(m) == T::EnemyKing) return T::KingCaptured;
        T::MakeCapture(m);
        ++thisThread.quiescenceNodes;
        const Score v = T::QuiesceReply(ply + 1, alpha, beta);
        T::UnmakeCapture(m);
        if (T::Better(v, own)) {
            UpdatePvRow(ply, m);
            own = v;
            if (!T::Better(cut, v)) return cut;
        }
    }
    return own;
}

}  // namespace

Score QuiesceWhite(int ply, Score alpha, Score beta) { return Quiesce<0>(ply, alpha, beta); }
Score QuiesceBlack(int ply, Score alpha, Score beta) { return Quiesce<1>(ply, alpha, beta); }
