#include "position/see.h"

namespace {

enum : uint8_t { RankFileLine = 0, DiagonalLine = 1, NoLine = 2 };

struct AttackerEntry {
    int16_t value;     // PieceValue of the attacker
    uint8_t lineKind;  // RankFileLine, DiagonalLine or NoLine (knights)
    uint8_t square;
    int8_t step;       // from the target square toward the attacker
};

// Every man enters at most one list at most once, and a side has at most 16.
// The lists live on the stack of each exchange evaluation.
struct AttackerLists {
    AttackerEntry whiteAttackers[16];
    AttackerEntry blackAttackers[16];
    int whiteAttackerCount;
    int blackAttackerCount;
};

inline void Append(AttackerLists& lists, PieceCode piece, uint8_t lineKind, Square square, int step) {
    AttackerEntry entry;
    entry.value = static_cast<int16_t>(PieceValue[piece]);
    entry.lineKind = lineKind;
    entry.square = static_cast<uint8_t>(square);
    entry.step = static_cast<int8_t>(step);
    if (IsWhitePiece(piece))
        lists.whiteAttackers[lists.whiteAttackerCount++] = entry;
    else
        lists.blackAttackers[lists.blackAttackerCount++] = entry;
}

inline bool IsRookOrQueen(PieceCode p) {
    return p == WhiteRook || p == WhiteQueen || p == BlackRook || p == BlackQueen;
}
inline bool IsBishopOrQueen(PieceCode p) {
    return p == WhiteBishop || p == WhiteQueen || p == BlackBishop || p == BlackQueen;
}

// The first man beyond square along step, if it is a slider of the line's kind.
inline void AppendSliderBeyond(AttackerLists& lists, Square square, int step, uint8_t lineKind) {
    Square s = square + step;
    while (pos.board[s].piece == Empty) s += step;
    PieceCode p = pos.board[s].piece;
    if (lineKind == RankFileLine ? IsRookOrQueen(p) : IsBishopOrQueen(p)) Append(lists, p, lineKind, s, step);
}

inline void CollectKnight(AttackerLists& lists, Square s) {
    const PieceCode p = pos.board[s].piece;
    if (p == WhiteKnight || p == BlackKnight) Append(lists, p, NoLine, s, 0);
}

// A rank or file from the target.
inline void CollectStraight(AttackerLists& lists, Square to, int step) {
    const Square s = to + step;
    const PieceCode p = pos.board[s].piece;
    if (p == Empty) {
        AppendSliderBeyond(lists, s, step, RankFileLine);
    } else if (IsRookOrQueen(p) || p == WhiteKing || p == BlackKing) {
        Append(lists, p, RankFileLine, s, step);
    }
}

// A diagonal from the target; adjacentPawn is the pawn code that attacks the
// target from the adjacent square of this diagonal.
inline void CollectDiagonal(AttackerLists& lists, Square to, int step, PieceCode adjacentPawn) {
    Square s = to + step;
    PieceCode p = pos.board[s].piece;
    if (p == Empty) {
        AppendSliderBeyond(lists, s, step, DiagonalLine);
    } else if (p == adjacentPawn || IsBishopOrQueen(p) || p == WhiteKing || p == BlackKing) {
        Append(lists, p, DiagonalLine, s, step);
    }
}

// Both attacker lists of the target square, the capturing man left out.
void CollectAttackers(AttackerLists& lists, Square from, Square to) {
    PieceCode mover = pos.board[from].piece;
    pos.board[from].piece = Empty;  // men behind the mover attack directly
    lists.whiteAttackerCount = 0;
    lists.blackAttackerCount = 0;

    for (int offset : KnightOffsets) CollectKnight(lists, to + offset);

    CollectStraight(lists, to, 10);
    CollectStraight(lists, to, -10);
    CollectStraight(lists, to, 1);
    CollectStraight(lists, to, -1);

    // Toward rank 1 a white pawn attacks the target, toward rank 8 a black one.
    CollectDiagonal(lists, to, 11, WhitePawn);
    CollectDiagonal(lists, to, 9, WhitePawn);
    CollectDiagonal(lists, to, -11, BlackPawn);
    CollectDiagonal(lists, to, -9, BlackPawn);

    pos.board[from].piece = mover;
}

// Brings the cheapest of entries i.. to position i (the earliest on equal
// values), uncovers the line behind it and returns its value.
inline int TakeCheapest(AttackerLists& lists, AttackerEntry* list, int count, int i) {
    int best = i;
    for (int j = i + 1; j < count; ++j)
        if (list[j].value < list[best].value) best = j;
    AttackerEntry used = list[best];
    list[best] = list[i];
    list[i] = used;
    if (used.lineKind != NoLine) AppendSliderBeyond(lists, used.square, used.step, used.lineKind);
    return used.value;
}

// The exchange on `to` seen from the capturing side: each side in turn
// recaptures with its cheapest man, and either may stop when going on would
// lose. lo is the best result the capturer is already sure of, hi the best the
// defender has not yet ruled out. The counts are read afresh after every
// capture, since a slider behind the man just used joins its list.
int ResolveExchange(AttackerLists& lists, Square from, Square to, AttackerEntry* own, const int& ownCount,
                    AttackerEntry* enemy, const int& enemyCount) {
    int captured = PieceValue[pos.board[to].piece];
    if (enemyCount == 0) return captured;

    int lo = -15000;
    int hi = captured;
    int cur = captured - PieceValue[pos.board[from].piece];
    int i = 0;
    for (;;) {
        if (cur > lo) {
            lo = cur;
            if (cur > hi) return hi;
        }
        cur += TakeCheapest(lists, enemy, enemyCount, i);
        if (i >= ownCount) return lo;
        if (cur < hi) {
            hi = cur;
            if (cur < lo) return lo;
        }
        cur -= TakeCheapest(lists, own, ownCount, i);
        ++i;
        if (i >= enemyCount) return hi;
    }
}

}  // namespace

int StaticExchangeWhite(Square from, Square to) {
    AttackerLists lists;
    CollectAttackers(lists, from, to);
    return ResolveExchange(lists, from, to, lists.whiteAttackers, lists.whiteAttackerCount, lists.blackAttackers, lists.blackAttackerCount);
}

int StaticExchangeBlack(Square from, Square to) {
    AttackerLists lists;
    CollectAttackers(lists, from, to);
    return ResolveExchange(lists, from, to, lists.blackAttackers, lists.blackAttackerCount, lists.whiteAttackers, lists.whiteAttackerCount);
}
