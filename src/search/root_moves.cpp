// The set of moves the root may choose from.
#include "search/root_moves.h"

#include <cctype>
#include <cstring>

#include "position/legal_moves.h"
#include "position/notation.h"

namespace {

// Two move words name the same move when they share the squares and the
// piece promoted to; the other bits are the generator's bookkeeping.
bool SameMove(Move a, Move b) {
    return FromSquareOf(a) == FromSquareOf(b) && ToSquareOf(a) == ToSquareOf(b) &&
           PromotionPieceOf(a) == PromotionPieceOf(b);
}

// Ties the set to the current position. RootMoveSetActive compares these same fields, so a set
// lapses by itself once the position changes.
void StampPosition(RootMoveSet& set) {
    set.active = true;
    set.key = pos.hashKey;
    set.lock = pos.hashLock;
    set.side = pos.sideToMove;
}

// Returns the index or -1. It ignores whether the set is active, so callers check that first.
int Find(const RootMoveSet& set, Move move) {
    for (int k = 0; k < set.count; ++k)
        if (SameMove(set.moves[k], move)) return k;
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
    // A move's text and its terminator fit in MoveTextSize, so a word this long cannot match.
    if (std::strlen(word) >= MoveTextSize) return 0;
    MoveEntry legal[MaxMovesPerList];
    const MoveEntry* end = GenerateLegalMoves(legal);
    for (const MoveEntry* e = legal; e < end; ++e) {
        char text[MoveTextSize];
        MoveToText(text, e->move);
        int k = 0;
        // The casts are needed because tolower is undefined for negative char values. A shorter
        // word stops the loop at its own terminator.
        while (text[k] != 0 && std::tolower(static_cast<unsigned char>(text[k])) ==
                                   std::tolower(static_cast<unsigned char>(word[k])))
            ++k;
        // Both must end together: "e2e" against "e2e4" stops at k = 3, where the text still holds
        // '4', and is rejected.
        if (text[k] == 0 && word[k] == 0) return e->move;
    }
    return 0;
}

void ClearRootMoveSet(RootMoveSet& set) {
    set.active = false;
    set.count = 0;
}

bool RootMoveSetActive(const RootMoveSet& set) {
    return set.active && set.key == pos.hashKey && set.lock == pos.hashLock &&
           set.side == pos.sideToMove;
}

bool RootMoveSetEmpty(const RootMoveSet& set) { return RootMoveSetActive(set) && set.count == 0; }

void IncludeAllRootMoves(RootMoveSet& set) {
    MoveEntry legal[MaxMovesPerList];
    const MoveEntry* end = GenerateLegalMoves(legal);
    set.count = 0;
    for (const MoveEntry* e = legal; e < end; ++e) set.moves[set.count++] = e->move;
    StampPosition(set);
}

// An active set with count 0 allows no move, the opposite of a cleared set.
void ExcludeAllRootMoves(RootMoveSet& set) {
    set.count = 0;
    StampPosition(set);
}

bool IncludeRootMove(RootMoveSet& set, Move move) {
    if (!IsLegalHere(move)) return false;
    // Without a set every move is in already.
    if (!RootMoveSetActive(set)) return true;
    // Keeping entries unique matters because ExcludeRootMove removes just one.
    if (Find(set, move) < 0) set.moves[set.count++] = move;
    return true;
}

bool ExcludeRootMove(RootMoveSet& set, Move move) {
    if (!IsLegalHere(move)) return false;
    // The first exclusion starts from the full list: with 20 legal moves, 19 remain.
    if (!RootMoveSetActive(set)) IncludeAllRootMoves(set);
    const int k = Find(set, move);
    // The last entry fills the gap, so order is not kept. With count 5 and k = 1, moves[4] goes to
    // slot 1 and count becomes 4.
    if (k >= 0) set.moves[k] = set.moves[--set.count];
    return true;
}

bool RootMoveAllowed(const RootMoveSet& set, Move move) { return !RootMoveSetActive(set) || Find(set, move) >= 0; }
