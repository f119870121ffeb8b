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
        const PieceCode p = board[s].piece;
        if (!IsPlayingSquare(s)) {
            if (p != OffBoard) return false;
            continue;
        }
        if (p == Empty) continue;
        if (p < 0 || p > BlackKing || p == OffBoard) return false;
        if (IsKing(p)) {
            if (pieceLists[p][0] != s) return false;
            ++kings[p == BlackKing];
            continue;
        }
        const int slot = board[s].listSlot;
        if (slot < 1 || slot > pieceLists[p][0] || pieceLists[p][slot] != s) return false;
        ++men;
    }
    if (kings[0] != 1 || kings[1] != 1 || men != menCount) return false;
    for (PieceCode p = 0; p <= BlackKing; ++p) {
        if (p == Empty || p == OffBoard || IsKing(p)) continue;
        const int n = pieceLists[p][0];
        if (n < 0 || n > MaxMenPerList) return false;
        for (int i = 1; i <= n; ++i) {
            const Square s = pieceLists[p][i];
            if (s < 0 || s >= 120 || board[s].piece != p || board[s].listSlot != i) return false;
        }
    }
    return true;
}

bool SumsAgree() {
    int balance = 0, whiteWeight = 0, blackWeight = 0;
    for (PieceCode p = 0; p <= BlackKing; ++p) {
        if (p == Empty || p == OffBoard || IsKing(p)) continue;
        const int n = pieceLists[p][0];
        balance += (IsWhitePiece(p) ? n : -n) * PieceValue[p];
        if (p == WhitePawn || p == BlackPawn) continue;
        (IsWhitePiece(p) ? whiteWeight : blackWeight) += n * PieceWeight[p];
    }
    return balance == materialBalance && whiteWeight == whitePieceWeight && blackWeight == blackPieceWeight;
}

bool KeysAgree() {
    const HashKey key = hashKey;
    const HashLock lock = hashLock;
    const PawnKey pawns = pawnKey;
    RecomputeKeys();
    const bool agree = key == hashKey && lock == hashLock && pawns == pawnKey;
    hashKey = key;
    hashLock = lock;
    pawnKey = pawns;
    return agree;
}

}  // namespace

int PositionIsConsistent() { return BoardAndListsAgree() && SumsAgree() && KeysAgree(); }
