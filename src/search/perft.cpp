#include "search/perft.h"

#include "position/makemove.h"
#include "position/movegen.h"

uint64_t perftNodes;

// Each call handles two plies, the side's move and the reply, so each twin
// calls the other side's generator and make routines directly. The leaves of
// one call are counted locally and added to perftNodes at its end; the make
// slots are read once, since nothing changes them during a count.
void PerftWhite(int depth, int epSquare, int inCheck) {
    int (*const makeWhite)(int, Move) = MakeWhite;
    void (*const unmakeWhite)(Move) = UnmakeWhite;
    int (*const makeBlack)(int, Move) = MakeBlack;
    void (*const unmakeBlack)(Move) = UnmakeBlack;
    MoveEntry moves[MaxMovesPerList];
    MoveEntry replies[MaxMovesPerList];
    uint64_t leaves = 0;
    MoveEntry* const end = GenerateMovesWhite(moves, inCheck, epSquare);
    if (depth <= 1) {
        for (MoveEntry* m = moves; m != end; ++m) {
            if (!makeWhite(inCheck, m->move)) continue;
            ++leaves;
            unmakeWhite(m->move);
        }
        perftNodes += leaves;
        return;
    }
    for (MoveEntry* m = moves; m != end; ++m) {
        const Move move = m->move;
        if (!makeWhite(inCheck, move)) continue;
        const int ep1 = IsDoublePush(move) ? FromSquareOf(move) - 10 : 0;
        const int check1 = GivesCheckWhite(move);
        MoveEntry* const replyEnd = GenerateMovesBlack(replies, check1, ep1);
        if (depth - 1 <= 1) {
            for (MoveEntry* r = replies; r != replyEnd; ++r) {
                if (!makeBlack(check1, r->move)) continue;
                ++leaves;
                unmakeBlack(r->move);
            }
        } else {
            for (MoveEntry* r = replies; r != replyEnd; ++r) {
                const Move reply = r->move;
                if (!makeBlack(check1, reply)) continue;
                PerftWhite(depth - 2, IsDoublePush(reply) ? FromSquareOf(reply) + 10 : 0, GivesCheckBlack(reply));
                unmakeBlack(reply);
            }
        }
        unmakeWhite(move);
    }
    perftNodes += leaves;
}

void PerftBlack(int depth, int epSquare, int inCheck) {
    int (*const makeWhite)(int, Move) = MakeWhite;
    void (*const unmakeWhite)(Move) = UnmakeWhite;
    int (*const makeBlack)(int, Move) = MakeBlack;
    void (*const unmakeBlack)(Move) = UnmakeBlack;
    MoveEntry moves[MaxMovesPerList];
    MoveEntry replies[MaxMovesPerList];
    uint64_t leaves = 0;
    MoveEntry* const end = GenerateMovesBlack(moves, inCheck, epSquare);
    if (depth <= 1) {
        for (MoveEntry* m = moves; m != end; ++m) {
            if (!makeBlack(inCheck, m->move)) continue;
            ++leaves;
            unmakeBlack(m->move);
        }
        perftNodes += leaves;
        return;
    }
    for (MoveEntry* m = moves; m != end; ++m) {
        const Move move = m->move;
        if (!makeBlack(inCheck, move)) continue;
        const int ep1 = IsDoublePush(move) ? FromSquareOf(move) + 10 : 0;
        const int check1 = GivesCheckBlack(move);
        MoveEntry* const replyEnd = GenerateMovesWhite(replies, check1, ep1);
        if (depth - 1 <= 1) {
            for (MoveEntry* r = replies; r != replyEnd; ++r) {
                if (!makeWhite(check1, r->move)) continue;
                ++leaves;
                unmakeWhite(r->move);
            }
        } else {
            for (MoveEntry* r = replies; r != replyEnd; ++r) {
                const Move reply = r->move;
                if (!makeWhite(check1, reply)) continue;
                PerftBlack(depth - 2, IsDoublePush(reply) ? FromSquareOf(reply) - 10 : 0, GivesCheckWhite(reply));
                unmakeWhite(reply);
            }
        }
        unmakeBlack(move);
    }
    perftNodes += leaves;
}
