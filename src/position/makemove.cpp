/*
 * Instantiates the make and unmake templates for both colours and both families, and adds the
 * capture-only routines and the check test. Everything works in place on the global pos, so an
 * unmake needs the same move word as its make and must run in reverse order. Normal moves go
 * through four routine pointers, which start at Full and are switched together by
 * SelectMakeRoutines. A move must be made and unmade by the same family, because Plain leaves the
 * castling counters alone.
 */
#include "position/makemove.h"

#include <cassert>

#include "position/attack.h"
#include "position/consistency.h"
#include "position/makemove_paths.h"

namespace {

using namespace make_paths;

// The quiescence search's routines: no castling bookkeeping, no en passant,
// no legality test. A plain capture takes the short path of the make routines.
template <int Side>
void MakeCapture(Move move) {
    const Square from = FromSquareOf(move), to = ToSquareOf(move);
    const PieceCode captured = CapturedPieceOf(move);
    if (!IsPromotion(move)) {
        if (captured != Empty)
            MoveOrdinary<Side, false, true>(move);
        else
            MoveOrdinary<Side, false, false>(move);
        return;
    }
    // The victim goes first: RemoveFromList is given only the square, so that square must still
    // hold the victim.
    if (captured != Empty) RemoveEnemy<Side>(captured, to);
    Promote<Side>(from, to, PromotionPieceOf(move));
}

template <int Side>
void UnmakeCapture(Move move) {
    const Square from = FromSquareOf(move), to = ToSquareOf(move);
    const PieceCode captured = CapturedPieceOf(move);
    if (!IsPromotion(move)) {
        if (captured != Empty)
            UnmakeOrdinary<Side, false, true>(move);
        else
            UnmakeOrdinary<Side, false, false>(move);
        return;
    }
    Unpromote<Side>(from, to, PromotionPieceOf(move));
    // One branch must run, because the cell of to still shows the promoted piece after Unpromote.
    if (captured != Empty)
        RestoreEnemy<Side>(captured, to);
    else
        pos.board[to].piece = Empty;
}

template <int Side>
int GivesCheck(Move move) {
    constexpr PieceCode Queen = Side == 0 ? WhiteQueen : BlackQueen;
    constexpr PieceCode Rook = Side == 0 ? WhiteRook : BlackRook;
    constexpr int Back = MakeTraits<Side>::Back;
    const Square k = Side == 0 ? pos.blackKingSquare() : pos.whiteKingSquare();
    const Square from = FromSquareOf(move), to = ToSquareOf(move);

    // When this line gives no check, control falls through to the tests below; castling returns at
    // once.
    if (IsEnPassant(move)) {
        // The captured pawn's square may open a line of its own.
        int d = LineStep[to + Back][k];
        if (d != 0) {
            PieceCode p = pos.board[attack_detail::FirstOccupied(k, d)].piece;
            if (p == Queen || p == SliderOnStep(Side, d)) return 1;
        }
    } else if (IsCastling(move)) {
        // Only the rook, now beside the king's home square, can check.
        const Square home = Side == 0 ? E1 : E8;
        // A white king on C1 puts the rook on D1, otherwise on F1.
        const Square r = to == home - 2 ? home - 1 : home + 1;
        int d = PieceAttackStep[Rook][r][k];
        if (d == 0) return 0;
        return attack_detail::FirstOccupied(k, d) == r;
    }

    // Read from the board, not from the move, so a promoted pawn is tested as the piece it has
    // become.
    const PieceCode c = pos.board[to].piece;
    int d = PieceAttackStep[c][to][k];
    if (d != 0) {
        const PieceCode base = c & 7;
        // The mask strips the colour bit, so the white codes serve both sides; these two men need
        // no clear line.
        if (base == WhitePawn || base == WhiteKnight) return 1;
        if (attack_detail::FirstOccupied(k, d) == to) return 1;
    }

    // Discovered check: the walk starts at the king, so only the first man met on the line through
    // from counts.
    d = LineStep[from][k];
    if (d != 0) {
        PieceCode p = pos.board[attack_detail::FirstOccupied(k, d)].piece;
        if (p == Queen || p == SliderOnStep(Side, d)) return 1;
    }
    return 0;
}

// Debug builds check the whole Position after each make and unmake (a
// refused move included); release builds compile the checks away.
inline int Checked(int made) {
    assert(PositionIsConsistent());
    return made;
}
inline void Check() { assert(PositionIsConsistent()); }

}  // namespace

int MakeWhiteFull(int inCheck, Move move) { return Checked(Make<0, true>(inCheck, move)); }
void UnmakeWhiteFull(Move move) { Unmake<0, true>(move); Check(); }
int MakeBlackFull(int inCheck, Move move) { return Checked(Make<1, true>(inCheck, move)); }
void UnmakeBlackFull(Move move) { Unmake<1, true>(move); Check(); }

int MakeWhitePlain(int inCheck, Move move) { return Checked(Make<0, false>(inCheck, move)); }
void UnmakeWhitePlain(Move move) { Unmake<0, false>(move); Check(); }
int MakeBlackPlain(int inCheck, Move move) { return Checked(Make<1, false>(inCheck, move)); }
void UnmakeBlackPlain(Move move) { Unmake<1, false>(move); Check(); }

void MakeCaptureWhite(Move move) { MakeCapture<0>(move); Check(); }
void UnmakeCaptureWhite(Move move) { UnmakeCapture<0>(move); Check(); }
void MakeCaptureBlack(Move move) { MakeCapture<1>(move); Check(); }
void UnmakeCaptureBlack(Move move) { UnmakeCapture<1>(move); Check(); }

int (*MakeWhite)(int inCheck, Move move) = MakeWhiteFull;
void (*UnmakeWhite)(Move move) = UnmakeWhiteFull;
int (*MakeBlack)(int inCheck, Move move) = MakeBlackFull;
void (*UnmakeBlack)(Move move) = UnmakeBlackFull;

// With all four counters non-zero the generator adds no castling move, so Plain never meets one. A
// single counter at 0 keeps Full for both colours.
void SelectMakeRoutines() {
    bool noCastling = pos.whiteKingsideBlock != 0 && pos.whiteQueensideBlock != 0 && pos.blackKingsideBlock != 0 &&
                      pos.blackQueensideBlock != 0;
    MakeWhite = noCastling ? MakeWhitePlain : MakeWhiteFull;
    UnmakeWhite = noCastling ? UnmakeWhitePlain : UnmakeWhiteFull;
    MakeBlack = noCastling ? MakeBlackPlain : MakeBlackFull;
    UnmakeBlack = noCastling ? UnmakeBlackPlain : UnmakeBlackFull;
}

int GivesCheckWhite(Move move) { return GivesCheck<0>(move); }
int GivesCheckBlack(Move move) { return GivesCheck<1>(move); }
