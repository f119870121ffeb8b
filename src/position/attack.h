// Attack tests on the kings and on the castling path.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <utility>

#include "position/position.h"

// Defined here so that the make routines can inline them.

namespace attack_detail {

// The first occupied cell from square along step, and the man on it.
inline Square FirstOccupied(Square square, int step) {
    Square s = square + step;
    while (pos.board[s].piece == Empty) s += step;
    return s;
}
// The man itself. The walk's index is a 64-bit integer, so a step needs no
// sign extension, and the board is indexed directly: a pointer into the
// thread's position would first have to read the thread pointer.
inline PieceCode FirstMan(Square square, int step) {
    std::ptrdiff_t s = square;
    const std::ptrdiff_t stride = step;
    do s += stride;
    while (pos.board[s].piece == Empty);
    return pos.board[s].piece;
}

// 1 if the first man from square along step is one of the two given codes.
inline int SliderOn(Square square, int step, PieceCode queen, PieceCode slider) {
    const PieceCode p = FirstMan(square, step);
    return p == queen || p == slider;
}

// 1 if the knight code stands a knight jump away from square, for the jumps
// KnightOffsets[I...], tested in that order.
template <std::size_t... I>
inline int KnightOn(Square square, PieceCode knight, std::index_sequence<I...>) {
    return ((pos.board[square + KnightOffsets[I]].piece == knight) || ...);
}
using AllJumps = std::make_index_sequence<8>;
// The jumps that land on a back rank from the ranks in front of it: toward
// Black's side for White's first rank, toward White's for Black's.
using JumpsFromAboveWhite = std::index_sequence<0, 1, 2, 3>;
using JumpsFromAboveBlack = std::index_sequence<4, 5, 6, 7>;

inline int KingsAdjacent(Square a, Square b) {
    return std::abs(RankOf[a] - RankOf[b]) < 2 && std::abs(FileOf[a] - FileOf[b]) < 2;
}

}  // namespace attack_detail

// 1 if that king is attacked in the current position, else 0.
inline int KingAttackedWhite() {
    const Square k = pos.whiteKingSquare();
    if (pos.board[k - 9].piece == BlackPawn || pos.board[k - 11].piece == BlackPawn) return 1;
    if (attack_detail::KnightOn(k, BlackKnight, attack_detail::AllJumps())) return 1;
    if (attack_detail::SliderOn(k, -9, BlackQueen, BlackBishop) || attack_detail::SliderOn(k, -11, BlackQueen, BlackBishop) ||
        attack_detail::SliderOn(k, 9, BlackQueen, BlackBishop) || attack_detail::SliderOn(k, 11, BlackQueen, BlackBishop))
        return 1;
    if (attack_detail::SliderOn(k, -10, BlackQueen, BlackRook) || attack_detail::SliderOn(k, -1, BlackQueen, BlackRook) ||
        attack_detail::SliderOn(k, 1, BlackQueen, BlackRook) || attack_detail::SliderOn(k, 10, BlackQueen, BlackRook))
        return 1;
    return attack_detail::KingsAdjacent(k, pos.blackKingSquare());
}

inline int KingAttackedBlack() {
    const Square k = pos.blackKingSquare();
    if (pos.board[k + 9].piece == WhitePawn || pos.board[k + 11].piece == WhitePawn) return 1;
    if (attack_detail::KnightOn(k, WhiteKnight, attack_detail::AllJumps())) return 1;
    if (attack_detail::SliderOn(k, -9, WhiteQueen, WhiteBishop) || attack_detail::SliderOn(k, -11, WhiteQueen, WhiteBishop) ||
        attack_detail::SliderOn(k, 9, WhiteQueen, WhiteBishop) || attack_detail::SliderOn(k, 11, WhiteQueen, WhiteBishop))
        return 1;
    if (attack_detail::SliderOn(k, -10, WhiteQueen, WhiteRook) || attack_detail::SliderOn(k, -1, WhiteQueen, WhiteRook) ||
        attack_detail::SliderOn(k, 1, WhiteQueen, WhiteRook) || attack_detail::SliderOn(k, 10, WhiteQueen, WhiteRook))
        return 1;
    return attack_detail::KingsAdjacent(k, pos.whiteKingSquare());
}

// 1 if the given square of White's first rank (Black's eighth rank) is
// attacked by the other side. Only what can reach the first rank is looked
// at: from above, and the king. Along the rank itself nothing can attack while
// the castling counter is 0, since the rook stands at its end and the squares
// between are empty.
inline int CastlingSquareAttackedWhite(Square s) {
    if (pos.board[s - 9].piece == BlackPawn || pos.board[s - 11].piece == BlackPawn) return 1;
    if (attack_detail::KnightOn(s, BlackKnight, attack_detail::JumpsFromAboveWhite())) return 1;
    if (attack_detail::SliderOn(s, -9, BlackQueen, BlackBishop) ||
        attack_detail::SliderOn(s, -11, BlackQueen, BlackBishop) || attack_detail::SliderOn(s, -10, BlackQueen, BlackRook))
        return 1;
    return attack_detail::KingsAdjacent(s, pos.blackKingSquare());
}

inline int CastlingSquareAttackedBlack(Square s) {
    if (pos.board[s + 9].piece == WhitePawn || pos.board[s + 11].piece == WhitePawn) return 1;
    if (attack_detail::KnightOn(s, WhiteKnight, attack_detail::JumpsFromAboveBlack())) return 1;
    if (attack_detail::SliderOn(s, 9, WhiteQueen, WhiteBishop) ||
        attack_detail::SliderOn(s, 11, WhiteQueen, WhiteBishop) || attack_detail::SliderOn(s, 10, WhiteQueen, WhiteRook))
        return 1;
    return attack_detail::KingsAdjacent(s, pos.whiteKingSquare());
}

// 1 if the own king is attacked along the line from it through the (now
// vacated) fromSquare.
inline int KingExposedWhite(Square fromSquare) {
    const Square k = pos.whiteKingSquare();
    // LineStep[fromSquare][k], read from the king's row (which stays in the
    // cache while the king stands): the step from k toward fromSquare.
    const std::ptrdiff_t d = -LineStep[k][fromSquare];
    if (d == 0) return 0;
    PieceCode p = attack_detail::FirstMan(k, static_cast<int>(d));
    return p == BlackQueen || p == SliderOnStepTable[1][d + 11];
}

inline int KingExposedBlack(Square fromSquare) {
    const Square k = pos.blackKingSquare();
    const std::ptrdiff_t d = -LineStep[k][fromSquare];
    if (d == 0) return 0;
    PieceCode p = attack_detail::FirstMan(k, static_cast<int>(d));
    return p == WhiteQueen || p == SliderOnStepTable[0][d + 11];
}
