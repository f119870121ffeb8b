// The make and unmake paths of the Full and Plain families as templates
// (Side 0 White, 1 Black; Castling true for Full), in a header so that perft
// can call them without going through a routine pointer per move. The
// routines of makemove.h are instances of these.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/compiler.h"
#include "position/attack.h"
#include "position/position.h"

namespace make_paths {


// One template serves both colours (Side 0 White, 1 Black) and both the Full
// and the Plain family (Castling true or false); every colour-dependent
// square and code comes from the traits below.
template <int Side>
struct MakeTraits;

template <>
struct MakeTraits<0> {
    static constexpr PieceCode Pawn = WhitePawn, Rook = WhiteRook, King = WhiteKing;
    static constexpr int Back = 10;  // from the en-passant target to the captured pawn
    static constexpr Square KingHome = E1, KingsideRook = H1, QueensideRook = A1;
    static constexpr Square KingsideTarget = G1;
    static constexpr Square EnemyKingsideRook = H8, EnemyQueensideRook = A8;
    static void OwnKeys(PieceCode p, Square s) { UpdateKeysWhite(p, s); }
    static void EnemyKeys(PieceCode p, Square s) { UpdateKeysBlack(p, s); }
    static int32_t& KingsideBlock() { return pos.whiteKingsideBlock; }
    static int32_t& QueensideBlock() { return pos.whiteQueensideBlock; }
    static int32_t& EnemyKingsideBlock() { return pos.blackKingsideBlock; }
    static int32_t& EnemyQueensideBlock() { return pos.blackQueensideBlock; }
    static uint8_t& Castled() { return pos.whiteCastled; }
    static int32_t& OwnWeight() { return pos.whitePieceWeight; }
    static int32_t& EnemyWeight() { return pos.blackPieceWeight; }
    static constexpr int Sign = 1;  // materialBalance counts for White
    static int CastlingSquareAttacked(Square s) { return CastlingSquareAttackedWhite(s); }
    static int KingAttacked() { return KingAttackedWhite(); }
    static int KingExposed(Square from) { return KingExposedWhite(from); }
    static Square KingSquare() { return pos.whiteKingSquare(); }
    static bool OnHomeRank(Square s) { return s >= A1; }
};

template <>
struct MakeTraits<1> {
    static constexpr PieceCode Pawn = BlackPawn, Rook = BlackRook, King = BlackKing;
    static constexpr int Back = -10;
    static constexpr Square KingHome = E8, KingsideRook = H8, QueensideRook = A8;
    static constexpr Square KingsideTarget = G8;
    static constexpr Square EnemyKingsideRook = H1, EnemyQueensideRook = A1;
    static void OwnKeys(PieceCode p, Square s) { UpdateKeysBlack(p, s); }
    static void EnemyKeys(PieceCode p, Square s) { UpdateKeysWhite(p, s); }
    static int32_t& KingsideBlock() { return pos.blackKingsideBlock; }
    static int32_t& QueensideBlock() { return pos.blackQueensideBlock; }
    static int32_t& EnemyKingsideBlock() { return pos.whiteKingsideBlock; }
    static int32_t& EnemyQueensideBlock() { return pos.whiteQueensideBlock; }
    static uint8_t& Castled() { return pos.blackCastled; }
    static int32_t& OwnWeight() { return pos.blackPieceWeight; }
    static int32_t& EnemyWeight() { return pos.whitePieceWeight; }
    static constexpr int Sign = -1;
    static int CastlingSquareAttacked(Square s) { return CastlingSquareAttackedBlack(s); }
    static int KingAttacked() { return KingAttackedBlack(); }
    static int KingExposed(Square from) { return KingExposedBlack(from); }
    static Square KingSquare() { return pos.blackKingSquare(); }
    static bool OnHomeRank(Square s) { return s <= H8; }
};

// A man leaving the home square of the king or of a rook blocks the castling
// it concerns, whatever man it is; delta is +1 for a make, -1 for its unmake.
template <int Side>
inline void CountHomeSquareLeft(Square from, int delta) {
    using T = MakeTraits<Side>;
    if (!T::OnHomeRank(from)) return;
    if (from == T::KingHome) {
        T::KingsideBlock() += delta;
        T::QueensideBlock() += delta;
    } else if (from == T::QueensideRook) {
        T::QueensideBlock() += delta;
    } else if (from == T::KingsideRook) {
        T::KingsideBlock() += delta;
    }
}

// A capture on an enemy rook's corner blocks that castling of the enemy.
template <int Side>
inline void CountCornerCapture(Square to, int delta) {
    using T = MakeTraits<Side>;
    if (to == T::EnemyQueensideRook)
        T::EnemyQueensideBlock() += delta;
    else if (to == T::EnemyKingsideRook)
        T::EnemyKingsideBlock() += delta;
}

// The enemy man c on s leaves the board.
template <int Side>
inline void RemoveEnemy(PieceCode c, Square s) {
    using T = MakeTraits<Side>;
    T::EnemyKeys(c, s);
    RemoveFromList(s);
    pos.materialBalance += T::Sign * PieceValue[c];
    if (c != (T::Pawn ^ 8)) T::EnemyWeight() -= PieceWeight[c];
    --pos.menCount;
}

// The enemy man c comes back on s, at the end of its list.
template <int Side>
inline void RestoreEnemy(PieceCode c, Square s) {
    using T = MakeTraits<Side>;
    T::EnemyKeys(c, s);
    AddToList(c, s);
    pos.materialBalance -= T::Sign * PieceValue[c];
    if (c != (T::Pawn ^ 8)) T::EnemyWeight() += PieceWeight[c];
    ++pos.menCount;
}

// The pawn on from becomes the piece p on to.
template <int Side>
inline void Promote(Square from, Square to, PieceCode p) {
    using T = MakeTraits<Side>;
    T::OwnKeys(T::Pawn, from);
    RemoveFromList(from);
    pos.materialBalance -= T::Sign * PieceValue[T::Pawn];
    --pos.menCount;
    pos.board[from].piece = Empty;
    T::OwnKeys(p, to);
    AddToList(p, to);
    pos.materialBalance += T::Sign * PieceValue[p];
    T::OwnWeight() += PieceWeight[p];
    ++pos.menCount;
}

// The piece p on to becomes a pawn on from again (the cell of to is left for
// the caller to fill).
template <int Side>
inline void Unpromote(Square from, Square to, PieceCode p) {
    using T = MakeTraits<Side>;
    T::OwnKeys(p, to);
    RemoveFromList(to);
    pos.materialBalance -= T::Sign * PieceValue[p];
    T::OwnWeight() -= PieceWeight[p];
    --pos.menCount;
    T::OwnKeys(T::Pawn, from);
    AddToList(T::Pawn, from);
    pos.materialBalance += T::Sign * PieceValue[T::Pawn];
    ++pos.menCount;
}

template <int Side>
inline void Shift(Square from, Square to) {
    PieceCode c = pos.board[from].piece;
    MakeTraits<Side>::OwnKeys(c, from);
    MakeTraits<Side>::OwnKeys(c, to);
    MoveInList(from, to);
}

// The general routines handle every move; castling, en passant and
// promotions come only here. Ordinary moves take the short paths below.
template <int Side, bool Castling>
TARNSEL_NOINLINE void UnmakeGeneral(Move move) {
    using T = MakeTraits<Side>;
    const Square from = FromSquareOf(move), to = ToSquareOf(move);
    if (Castling) {
        if (IsCastling(move)) {
            T::Castled() = 0;
            if (to == T::KingsideTarget)
                Shift<Side>(T::KingHome + 1, T::KingsideRook);
            else
                Shift<Side>(T::KingHome - 1, T::QueensideRook);
            --T::KingsideBlock();
            --T::QueensideBlock();
        } else {
            CountHomeSquareLeft<Side>(from, -1);
        }
    }

    if (IsPromotion(move))
        Unpromote<Side>(from, to, PromotionPieceOf(move));
    else
        Shift<Side>(to, from);

    const PieceCode captured = CapturedPieceOf(move);
    if (captured == Empty) {
        pos.board[to].piece = Empty;
    } else if (IsEnPassant(move)) {
        RestoreEnemy<Side>(T::Pawn ^ 8, to + T::Back);
        pos.board[to].piece = Empty;
    } else {
        RestoreEnemy<Side>(captured, to);
        if (Castling) CountCornerCapture<Side>(to, -1);
    }
}

template <int Side, bool Castling>
TARNSEL_NOINLINE int MakeGeneral(int inCheck, Move move) {
    using T = MakeTraits<Side>;
    const Square from = FromSquareOf(move), to = ToSquareOf(move);
    if (Castling) {
        if (IsCastling(move)) {
            // The king may not pass over or land on an attacked square.
            if (to == T::KingsideTarget) {
                if (T::CastlingSquareAttacked(T::KingHome + 1) || T::CastlingSquareAttacked(T::KingHome + 2))
                    return 0;
                T::Castled() = 1;
                Shift<Side>(T::KingsideRook, T::KingHome + 1);
            } else {
                if (T::CastlingSquareAttacked(T::KingHome - 1) || T::CastlingSquareAttacked(T::KingHome - 2))
                    return 0;
                T::Castled() = 1;
                Shift<Side>(T::QueensideRook, T::KingHome - 1);
            }
            ++T::QueensideBlock();
            ++T::KingsideBlock();
        } else {
            CountHomeSquareLeft<Side>(from, +1);
        }
    }

    const PieceCode captured = CapturedPieceOf(move);
    if (captured != Empty) {
        if (IsEnPassant(move)) {
            const Square victim = to + T::Back;
            RemoveEnemy<Side>(T::Pawn ^ 8, victim);
            pos.board[victim].piece = Empty;
        } else {
            RemoveEnemy<Side>(captured, to);
            if (Castling) CountCornerCapture<Side>(to, +1);
        }
    }

    if (IsPromotion(move))
        Promote<Side>(from, to, PromotionPieceOf(move));
    else
        Shift<Side>(from, to);

    // The line through the vacated square is all a quiet move can open. A
    // king move or a move out of check needs the complete test, and so does
    // an en-passant capture: it empties a second square, the captured pawn's,
    // which may have shielded the king on a line of its own.
    int exposed = (inCheck || pos.board[to].piece == T::King || IsEnPassant(move)) ? T::KingAttacked()
                                                                              : T::KingExposed(from);
    if (exposed) {
        UnmakeGeneral<Side, Castling>(move);
        return 0;
    }
    return 1;
}

// A board cell as one 64-bit word (listSlot, then piece), for the short
// paths: whole-cell reads and writes keep the processor's store forwarding
// working, and the fields come out with a shift.
inline uint64_t ReadCell(Square s) {
    uint64_t raw;
    std::memcpy(&raw, &pos.board[s], sizeof raw);
    return raw;
}
inline void WriteCell(Square s, uint64_t raw) { std::memcpy(&pos.board[s], &raw, sizeof raw); }
inline PieceCode CellPiece(uint64_t raw) {
    int32_t piece;
    std::memcpy(&piece, reinterpret_cast<const char*>(&raw) + offsetof(BoardCell, piece), sizeof piece);
    return piece;
}
inline int CellSlot(uint64_t raw) {
    int32_t slot;
    std::memcpy(&slot, reinterpret_cast<const char*>(&raw) + offsetof(BoardCell, listSlot), sizeof slot);
    return slot;
}

constexpr uint32_t SpecialMoveFlags = MovePromotion | MoveEnPassant | MoveCastling;

// All ones for the two pawn codes, else 0: a man's move changes the pawn key
// by its lock delta masked with this (no branch, no comparison).
constexpr uint32_t PawnKeyMask[14] = {~0u, 0, 0, 0, 0, 0, 0, 0, ~0u, 0, 0, 0, 0, 0};

// The rest of an ordinary move that needs the complete king test (a king
// move, or any move out of check): taking it back when it leaves the king
// attacked. Kept out of line, as a tail call, so that the short path below
// stays small.
template <int Side, bool Castling>
TARNSEL_NOINLINE int FinishWithKingTest(Move move) {
    if (MakeTraits<Side>::KingAttacked()) {
        UnmakeGeneral<Side, Castling>(move);
        return 0;
    }
    return 1;
}

template <int Side, bool Castling>
TARNSEL_NOINLINE int TakeBackIllegal(Move move) {
    UnmakeGeneral<Side, Castling>(move);
    return 0;
}

// An ordinary move (a double push included): what MakeGeneral does for it,
// written out without the tests that cannot apply. The key updates of the
// man's two squares (and of a captured man) are gathered into one exclusive-or
// each, which gives the same keys as the separate updates. Quiet moves and
// captures get separate copies, so that the quiet path stays short.
template <int Side, bool Castling, bool Capture>
[[gnu::always_inline]] inline PieceCode MoveOrdinary(Move move) {
    using T = MakeTraits<Side>;
    constexpr PieceCode EnemyPawn = T::Pawn ^ 8;
    const uint32_t word = static_cast<uint32_t>(move);
    const uint32_t from = word & 0xFF, to = (word >> 8) & 0xFF;
    // The cell is read and written whole: the next routine reads it whole,
    // and a read that spans two separate narrower writes stalls the processor.
    const uint64_t cell = ReadCell(from);
    const uint32_t c = static_cast<uint32_t>(CellPiece(cell));
    const uint32_t slot = static_cast<uint32_t>(CellSlot(cell));
    if (Castling) CountHomeSquareLeft<Side>(from, +1);
    HashKey key = pos.hashKey ^ IndexKeyTable[c][from] ^ IndexKeyTable[c][to];
    const HashLock lockDelta = LockKeyTable[c][from] ^ LockKeyTable[c][to];
    HashLock lock = pos.hashLock ^ lockDelta;
    // A pawn's move changes the pawn key by the same amount.
    pos.pawnKey ^= lockDelta & PawnKeyMask[c];
    if (Capture) {
        const uint32_t captured = (word >> 16) & 0xFF;
        key ^= IndexKeyTable[captured][to];
        lock ^= LockKeyTable[captured][to];
        if (captured == EnemyPawn) pos.pawnKey ^= LockKeyTable[EnemyPawn][to];
        RemoveFromList(to);
        pos.materialBalance += T::Sign * PieceValue[captured];
        if (captured != EnemyPawn) T::EnemyWeight() -= PieceWeight[captured];
        --pos.menCount;
        if (Castling) CountCornerCapture<Side>(to, +1);
    }
    pos.hashKey = key;
    pos.hashLock = lock;
    // The list move of the man.
    WriteCell(to, cell);
    pos.pieceLists[c][slot] = to;
    pos.board[from].piece = Empty;
    return c;
}

template <int Side, bool Castling, bool Capture>
[[gnu::always_inline]] inline int MakeOrdinary(int inCheck, Move move) {
    using T = MakeTraits<Side>;
    const PieceCode c = MoveOrdinary<Side, Castling, Capture>(move);
    if (inCheck || c == T::King) return FinishWithKingTest<Side, Castling>(move);
    if (T::KingExposed(FromSquareOf(move))) return TakeBackIllegal<Side, Castling>(move);
    return 1;
}

template <int Side, bool Castling>
TARNSEL_NOINLINE int MakeOrdinaryCapture(int inCheck, Move move) {
    return MakeOrdinary<Side, Castling, true>(inCheck, move);
}

template <int Side, bool Castling>
inline int Make(int inCheck, Move move) {
    const uint32_t word = static_cast<uint32_t>(move);
    // One test picks out the quiet ordinary move: no special flag, nothing captured.
    if ((word & (SpecialMoveFlags | 0x00FF0000u)) == (static_cast<uint32_t>(Empty) << 16))
        return MakeOrdinary<Side, Castling, false>(inCheck, move);
    if (word & SpecialMoveFlags) return MakeGeneral<Side, Castling>(inCheck, move);
    return MakeOrdinaryCapture<Side, Castling>(inCheck, move);
}

template <int Side, bool Castling, bool Capture>
[[gnu::always_inline]] inline void UnmakeOrdinary(Move move) {
    using T = MakeTraits<Side>;
    constexpr PieceCode EnemyPawn = T::Pawn ^ 8;
    const uint32_t word = static_cast<uint32_t>(move);
    const uint32_t from = word & 0xFF, to = (word >> 8) & 0xFF;
    const uint64_t cell = ReadCell(to);
    const uint32_t c = static_cast<uint32_t>(CellPiece(cell));
    const uint32_t slot = static_cast<uint32_t>(CellSlot(cell));
    if (Castling) CountHomeSquareLeft<Side>(from, -1);
    HashKey key = pos.hashKey ^ IndexKeyTable[c][from] ^ IndexKeyTable[c][to];
    const HashLock lockDelta = LockKeyTable[c][from] ^ LockKeyTable[c][to];
    HashLock lock = pos.hashLock ^ lockDelta;
    // A pawn's move changes the pawn key by the same amount.
    pos.pawnKey ^= lockDelta & PawnKeyMask[c];
    // The list move back.
    WriteCell(from, cell);
    pos.pieceLists[c][slot] = from;
    if (!Capture) {
        pos.board[to].piece = Empty;
    } else {
        const uint32_t captured = (word >> 16) & 0xFF;
        key ^= IndexKeyTable[captured][to];
        lock ^= LockKeyTable[captured][to];
        if (captured == EnemyPawn) pos.pawnKey ^= LockKeyTable[EnemyPawn][to];
        AddToList(captured, to);
        pos.materialBalance -= T::Sign * PieceValue[captured];
        if (captured != EnemyPawn) T::EnemyWeight() += PieceWeight[captured];
        ++pos.menCount;
        if (Castling) CountCornerCapture<Side>(to, -1);
    }
    pos.hashKey = key;
    pos.hashLock = lock;
}

template <int Side, bool Castling>
TARNSEL_NOINLINE void UnmakeOrdinaryCapture(Move move) {
    UnmakeOrdinary<Side, Castling, true>(move);
}

template <int Side, bool Castling>
inline void Unmake(Move move) {
    const uint32_t word = static_cast<uint32_t>(move);
    if ((word & (SpecialMoveFlags | 0x00FF0000u)) == (static_cast<uint32_t>(Empty) << 16))
        return UnmakeOrdinary<Side, Castling, false>(move);
    if (word & SpecialMoveFlags) return UnmakeGeneral<Side, Castling>(move);
    UnmakeOrdinaryCapture<Side, Castling>(move);
}

}  // namespace make_paths
