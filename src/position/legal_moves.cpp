/*
 * Filters the generated list in place by trying each move on pos, which ends as it began.
 */
#include "position/legal_moves.h"

#include "position/makemove.h"
#include "position/movegen.h"

MoveEntry* GenerateLegalMoves(MoveEntry* list) {
    SelectMakeRoutines();
    int (*const make)(int, Move) = ForSideToMove(MakeWhite, MakeBlack);
    void (*const unmake)(Move) = ForSideToMove(UnmakeWhite, UnmakeBlack);
    MoveEntry* end = ForSideToMove(GenerateMovesWhite, GenerateMovesBlack)(list, pos.sideInCheck, pos.epSquare);
    for (MoveEntry* e = list; e < end;) {
        // A refused make has already restored pos; e stays put so that the entry moved in is
        // tested too.
        if (!make(pos.sideInCheck, e->move)) {
            *e = *--end;  // the last entry fills the hole
            continue;
        }
        unmake(e->move);
        ++e;
    }
    return end;
}
