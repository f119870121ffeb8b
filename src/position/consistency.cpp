/*
 * Checks the incrementally kept parts of the position in three stages and stops at the first that
 * fails. The board and the piece lists are compared first, because the material sums are then
 * computed from the list counts alone. The hash keys come last, recomputed in place and put back
 * afterwards.
 */
#include "position/consistency.h"

#include "position/position.h"

namespace {

bool IsPlayingSquare(Square s) { return FileOf[s] != 0; }

bool IsKing(PieceCode p) { return p == WhiteKing || p == BlackKing; }

// Each man on the board sits in its list at the slot its cell names, and each
// list entry names a square holding a man of the list's code.
bool BoardAndListsAgree() {
    int kings[2] = {0, 0};
    int men = 0;
    for (Square s = 0; s < 120; ++s) {
        const PieceCode p = pos.board[s].piece;
        if (!IsPlayingSquare(s)) {
            if (p != OffBoard) return false;
            continue;
        }
        if (p == Empty) continue;
        // The code is range-checked before it is used to index the piece lists.
        if (p < 0 || p > BlackKing || p == OffBoard) return false;
        if (IsKing(p)) {
            // For a king, entry 0 holds its square; for other men it holds the count, and their
            // squares start at slot 1.
            if (pos.pieceLists[p][0] != s) return false;
            ++kings[p == BlackKing];
            continue;
        }
        const int slot = pos.board[s].listSlot;
        if (slot < 1 || slot > pos.pieceLists[p][0] || pos.pieceLists[p][slot] != s) return false;
        ++men;
    }
    // Exactly one king a side, and menCount leaves the kings out.
    if (kings[0] != 1 || kings[1] != 1 || men != pos.menCount) return false;
    // The opposite direction: a stale entry beyond the men really on the board would escape the
    // first pass, since no cell names its slot.
    for (PieceCode p = 0; p <= BlackKing; ++p) {
        if (p == Empty || p == OffBoard || IsKing(p)) continue;
        const int n = pos.pieceLists[p][0];
        if (n < 0 || n > MaxMenPerList) return false;
        for (int i = 1; i <= n; ++i) {
            const Square s = pos.pieceLists[p][i];
            if (s < 0 || s >= 120 || pos.board[s].piece != p || pos.board[s].listSlot != i) return false;
        }
    }
    return true;
}

bool SumsAgree() {
    int balance = 0, whiteWeight = 0, blackWeight = 0;
    for (PieceCode p = 0; p <= BlackKing; ++p) {
        if (p == Empty || p == OffBoard || IsKing(p)) continue;
        const int n = pos.pieceLists[p][0];
        balance += (IsWhitePiece(p) ? n : -n) * PieceValue[p];
        // Pawns count in the balance but not in the piece weights. Two white men and one black man
        // of value v add +v to the balance.
        if (p == WhitePawn || p == BlackPawn) continue;
        (IsWhitePiece(p) ? whiteWeight : blackWeight) += n * PieceWeight[p];
    }
    return balance == pos.materialBalance && whiteWeight == pos.whitePieceWeight && blackWeight == pos.blackPieceWeight;
}

bool KeysAgree() {
    const HashKey key = pos.hashKey;
    const HashLock lock = pos.hashLock;
    const PawnKey pawns = pos.pawnKey;
    // RecomputeKeys overwrites the keys in pos, so the kept values are saved first and restored
    // whatever the outcome; a check must not alter the position.
    RecomputeKeys();
    const bool agree = key == pos.hashKey && lock == pos.hashLock && pawns == pos.pawnKey;
    pos.hashKey = key;
    pos.hashLock = lock;
    pos.pawnKey = pawns;
    return agree;
}

}  // namespace

int PositionIsConsistent() { return BoardAndListsAgree() && SumsAgree() && KeysAgree(); }
