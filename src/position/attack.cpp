/*
 * Tells whether a king or a castling square is attacked by looking outward from that square
 * instead of generating the other side's moves. The full king tests try pawns, knights, diagonal
 * lines, straight lines and lastly the other king, and return 1 at the first hit. The castling
 * tests do the same with fewer directions, and the exposure tests follow a single line. All of
 * them read the shared board and king squares and change neither.
 */
#include "position/attack.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// The first occupied cell from square along step.
inline PieceCode FirstMan(Square square, int step) {
    // The walk starts one step out, so the man on the square itself is not seen. No bounds test is
    // needed as long as the rim holds OffBoard, which is not Empty and ends the walk.
    Square s = square + step;
    while (board[s].piece == Empty) s += step;
    return board[s].piece;
}

// Also true when both squares are the same. Ranks 1 and 2 with files 5 and 6 differ by one each
// and count as adjacent; files 5 and 7 do not.
inline int KingsAdjacent(Square a, Square b) {
    return std::abs(RankOf[a] - RankOf[b]) < 2 && std::abs(FileOf[a] - FileOf[b]) < 2;
}

}  // namespace

int KingAttackedWhite() {
    const Square k = whiteKingSquare;
    // Black pawns capture toward higher indexes, so an attacker stands at a lower one: for a king
    // on 95, on 86 or 84.
    if (board[k - 9].piece == BlackPawn || board[k - 11].piece == BlackPawn) return 1;
    if (board[k - 21].piece == BlackKnight || board[k - 19].piece == BlackKnight ||
        board[k - 12].piece == BlackKnight || board[k - 8].piece == BlackKnight ||
        board[k + 8].piece == BlackKnight || board[k + 12].piece == BlackKnight ||
        board[k + 19].piece == BlackKnight || board[k + 21].piece == BlackKnight)
        return 1;
    // Only the first man on each line matters: a man of either colour hides a slider behind it.
    for (int step : {-9, -11, 9, 11}) {
        PieceCode p = FirstMan(k, step);
        if (p == BlackQueen || p == BlackBishop) return 1;
    }
    for (int step : {-10, -1, 1, 10}) {
        PieceCode p = FirstMan(k, step);
        if (p == BlackQueen || p == BlackRook) return 1;
    }
    // The tests above match no king code, so a king next to this one has to be found separately.
    return KingsAdjacent(k, blackKingSquare);
}

int KingAttackedBlack() {
    const Square k = blackKingSquare;
    // White pawns capture toward lower indexes, hence the plus signs.
    if (board[k + 9].piece == WhitePawn || board[k + 11].piece == WhitePawn) return 1;
    if (board[k - 21].piece == WhiteKnight || board[k - 19].piece == WhiteKnight ||
        board[k - 12].piece == WhiteKnight || board[k - 8].piece == WhiteKnight ||
        board[k + 8].piece == WhiteKnight || board[k + 12].piece == WhiteKnight ||
        board[k + 19].piece == WhiteKnight || board[k + 21].piece == WhiteKnight)
        return 1;
    for (int step : {-9, -11, 9, 11}) {
        PieceCode p = FirstMan(k, step);
        if (p == WhiteQueen || p == WhiteBishop) return 1;
    }
    for (int step : {-10, -1, 1, 10}) {
        PieceCode p = FirstMan(k, step);
        if (p == WhiteQueen || p == WhiteRook) return 1;
    }
    return KingsAdjacent(k, whiteKingSquare);
}

// Only what can reach the first rank: from above, and the king. Along the
// rank itself nothing can attack while the castling counter is 0, since the
// rook stands at its end and the squares between are empty.
int CastlingSquareAttackedWhite(Square s) {
    if (board[s - 9].piece == BlackPawn || board[s - 11].piece == BlackPawn) return 1;
    if (board[s - 21].piece == BlackKnight || board[s - 19].piece == BlackKnight ||
        board[s - 12].piece == BlackKnight || board[s - 8].piece == BlackKnight)
        return 1;
    for (int step : {-9, -11}) {
        PieceCode p = FirstMan(s, step);
        if (p == BlackQueen || p == BlackBishop) return 1;
    }
    PieceCode p = FirstMan(s, -10);
    if (p == BlackQueen || p == BlackRook) return 1;
    return KingsAdjacent(s, blackKingSquare);
}

// The mirror of the White test: the men that matter stand at higher indexes, so every offset and
// step is positive.
int CastlingSquareAttackedBlack(Square s) {
    if (board[s + 9].piece == WhitePawn || board[s + 11].piece == WhitePawn) return 1;
    if (board[s + 8].piece == WhiteKnight || board[s + 12].piece == WhiteKnight ||
        board[s + 19].piece == WhiteKnight || board[s + 21].piece == WhiteKnight)
        return 1;
    for (int step : {9, 11}) {
        PieceCode p = FirstMan(s, step);
        if (p == WhiteQueen || p == WhiteBishop) return 1;
    }
    PieceCode p = FirstMan(s, 10);
    if (p == WhiteQueen || p == WhiteRook) return 1;
    return KingsAdjacent(s, whiteKingSquare);
}

// Looks only along the line that a move from fromSquare can have opened, so that square must
// already be empty on the board, or the walk would stop there. With the king on 95 and fromSquare
// 75, the step is -10; if 85 and 75 are empty and a black queen stands on 65, the result is 1.
int KingExposedWhite(Square fromSquare) {
    const Square k = whiteKingSquare;
    int d = LineStep[fromSquare][k];
    // A step of 0 means that no line joins the two squares, so leaving fromSquare uncovers
    // nothing. Walking with step 0 would also never leave the king's own cell.
    if (d == 0) return 0;
    PieceCode p = FirstMan(k, d);
    return p == BlackQueen || p == SliderOnStep(1, d);
}

int KingExposedBlack(Square fromSquare) {
    const Square k = blackKingSquare;
    int d = LineStep[fromSquare][k];
    if (d == 0) return 0;
    PieceCode p = FirstMan(k, d);
    // A queen counts on any line; the other slider code depends on the step.
    return p == WhiteQueen || p == SliderOnStep(0, d);
}
