// The set of moves the root may choose from.
#include "search/root_moves.h"

#include <cctype>
#include <cstring>

#include "position/legal_moves.h"
#include "position/notation.h"

RootMoveSet rootMoveSet;

namespace {

// Two move words name the same move when they share the squares and the
// piece promoted to; the other bits are the generator's bookkeeping.
bool SameMove(Move a, Move b) {
    return FromSquareOf(a) == FromSquareOf(b) && ToSquareOf(a) == ToSquareOf(b) &&
           PromotionPieceOf(a) == PromotionPieceOf(b);
}

void StampPosition() {
    rootMoveSet.active = true;
    rootMoveSet.key = pos.hashKey;
    rootMoveSet.lock = pos.hashLock;
    rootMoveSet.side = pos.sideToMove;
}

int Find(Move move) {
    for (int k = 0; k < rootMoveSet.count; ++k)
        if (SameMove(rootMoveSet.moves[k], move)) return k;
    return -1;
}

bool IsLegalHere(Move move) {
    MoveEntry legal[MaxMovesPerList];
    const MoveEntry* end = GenerateLegalMoves(legal);
    for (const MoveEntry* e = legal; e < end; ++e)
        if (SameMove(e->move, move)) return true;
    return false;
}

}  // namespace

Move LegalMoveNamed(const char* word) {
    if (std::strlen(word) >= MoveTextSize) return 0;
    MoveEntry legal[MaxMovesPerList];
    const MoveEntry* end = GenerateLegalMoves(legal);
    for (const MoveEntry* e = legal; e < end; ++e) {
        char text[MoveTextSize];
        MoveToText(text, e->move);
        int k = 0;
        while (text[k] != 0 && std::tolower(static_cast<unsigned char>(text[k])) ==
                                   std::tolower(static_cast<unsigned char>(word[k])))
            ++k;
        if (text[k] == 0 && word[k] == 0) return e->move;
    }
    return 0;
}

void ClearRootMoveSet() {
    rootMoveSet.active = false;
    rootMoveSet.count = 0;
}

bool RootMoveSetActive() {
    return rootMoveSet.active && rootMoveSet.key == pos.hashKey && rootMoveSet.lock == pos.hashLock &&
           rootMoveSet.side == pos.sideToMove;
}

bool RootMoveSetEmpty() { return RootMoveSetActive() && rootMoveSet.count == 0; }

void IncludeAllRootMoves() {
    MoveEntry legal[MaxMovesPerList];
    const MoveEntry* end = GenerateLegalMoves(legal);
    rootMoveSet.count = 0;
    for (const MoveEntry* e = legal; e < end; ++e) rootMoveSet.moves[rootMoveSet.count++] = e->move;
    StampPosition();
}

void ExcludeAllRootMoves() {
    rootMoveSet.count = 0;
    StampPosition();
}

bool IncludeRootMove(Move move) {
    if (!IsLegalHere(move)) return false;
    // Without a set every move is in already.
    if (!RootMoveSetActive()) return true;
    if (Find(move) < 0) rootMoveSet.moves[rootMoveSet.count++] = move;
    return true;
}

bool ExcludeRootMove(Move move) {
    if (!IsLegalHere(move)) return false;
    if (!RootMoveSetActive()) IncludeAllRootMoves();
    const int k = Find(move);
    if (k >= 0) rootMoveSet.moves[k] = rootMoveSet.moves[--rootMoveSet.count];
    return true;
}

bool RootMoveAllowed(Move move) { return !RootMoveSetActive() || Find(move) >= 0; }
