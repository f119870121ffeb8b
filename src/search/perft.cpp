#include "search/perft.h"

#include "position/makemove.h"
#include "position/movegen.h"

uint64_t perftNodes;

// Each call handles two plies, the side's move and the reply, so each twin
// calls the other side's generator and make routines directly. The leaves of
// one call are counted locally and added to perftNodes at its end.
void PerftWhite(int depth, int epSquare, int inCheck) {
    MoveEntry moves[MaxMovesPerList];
    MoveEntry replies[MaxMovesPerList];
    uint64_t leaves = 0;
    MoveEntry* end = GenerateMovesWhite(moves, inCheck, epSquare);
    for (MoveEntry* m = moves; m != end; ++m) {
        const Move move = m->move;
        if (!MakeWhite(inCheck, move)) continue;
        if (depth <= 1) {
            ++leaves;
        } else {
            const int ep1 = IsDoublePush(move) ? FromSquareOf(move) - 10 : 0;
            const int check1 = GivesCheckWhite(move);
            MoveEntry* replyEnd = GenerateMovesBlack(replies, check1, ep1);
            for (MoveEntry* r = replies; r != replyEnd; ++r) {
                const Move reply = r->move;
                if (!MakeBlack(check1, reply)) continue;
                if (depth - 1 <= 1)
                    ++leaves;
                else
                    PerftWhite(depth - 2, IsDoublePush(reply) ? FromSquareOf(reply) + 10 : 0, GivesCheckBlack(reply));
                UnmakeBlack(reply);
            }
        }
        UnmakeWhite(move);
    }
    perftNodes += leaves;
}

void PerftBlack(int depth, int epSquare, int inCheck) {
    MoveEntry moves[MaxMovesPerList];
    MoveEntry replies[MaxMovesPerList];
    uint64_t leaves = 0;
    MoveEntry* end = GenerateMovesBlack(moves, inCheck, epSquare);
    for (MoveEntry* m = moves; m != end; ++m) {
        const Move move = m->move;
        if (!MakeBlack(inCheck, move)) continue;
        if (depth <= 1) {
            ++leaves;
        } else {
            const int ep1 = IsDoublePush(move) ? FromSquareOf(move) + 10 : 0;
            const int check1 = GivesCheckBlack(move);
            MoveEntry* replyEnd = GenerateMovesWhite(replies, check1, ep1);
            for (MoveEntry* r = replies; r != replyEnd; ++r) {
                const Move reply = r->move;
                if (!MakeWhite(check1, reply)) continue;
                if (depth - 1 <= 1)
                    ++leaves;
                else
                    PerftBlack(depth - 2, IsDoublePush(reply) ? FromSquareOf(reply) - 10 : 0, GivesCheckWhite(reply));
                UnmakeWhite(reply);
            }
        }
        UnmakeBlack(move);
    }
    perftNodes += leaves;
}
