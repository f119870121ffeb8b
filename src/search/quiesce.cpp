// Quiescence search: stand pat or resolve the captures and queen promotions
// that can still change the score inside the window.
#include "search/quiesce.h"

#include "eval/evaluate.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/ordering.h"

uint32_t quiescenceNodes = 0;

Score QuiesceWhite(int ply, Score alpha, Score beta) {
    PvTable[ply][0] = 0;
    const Score stand = Evaluate(0, alpha, beta);
    if (ply > QuiescencePlyLimit) return stand;
    if (stand >= beta) return beta;
    if (stand > alpha) alpha = stand;
    // Only captures that can close the gap up to alpha, less a margin.
    captureThreshold = alpha - stand - 100;
    MoveEntry list[MaxMovesPerList];
    MoveEntry* const end = GenerateCapturesWhite(list);
    for (MoveEntry* e = list; e < end; ++e) {
        PickBestMove(e, end);
        const Move m = e->move;
        // Black's last move left its king en prise: that line is illegal.
        if (CapturedPieceOf(m) == BlackKing) return 32767;
        MakeCaptureWhite(m);
        ++quiescenceNodes;
        const Score v = QuiesceBlack(ply + 1, alpha, beta);
        UnmakeCaptureWhite(m);
        if (v > alpha) {
            UpdatePvRow(ply, m);
            alpha = v;
            if (v >= beta) return beta;
        }
    }
    return alpha;
}

Score QuiesceBlack(int ply, Score alpha, Score beta) {
    PvTable[ply][0] = 0;
    const Score stand = Evaluate(1, alpha, beta);
    if (ply > QuiescencePlyLimit) return stand;
    if (stand <= alpha) return alpha;
    if (stand < beta) beta = stand;
    captureThreshold = stand - beta - 100;
    MoveEntry list[MaxMovesPerList];
    MoveEntry* const end = GenerateCapturesBlack(list);
    for (MoveEntry* e = list; e < end; ++e) {
        PickBestMove(e, end);
        const Move m = e->move;
        if (CapturedPieceOf(m) == WhiteKing) return -32767;
        MakeCaptureBlack(m);
        ++quiescenceNodes;
        const Score v = QuiesceWhite(ply + 1, alpha, beta);
        UnmakeCaptureBlack(m);
        if (v < beta) {
            UpdatePvRow(ply, m);
            beta = v;
            if (v <= alpha) return alpha;
        }
    }
    return beta;
}
