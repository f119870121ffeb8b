// Passed pawns with the kings: escort and blockade, and the race of pawns
// that a king without pieces behind it cannot catch.
#include "eval/passed_pawns.h"

#include <cstdlib>

#include "eval/eval_common.h"
#include "eval/pawns.h"

namespace {

// By the pawn's rank counted from its own side.
const uint8_t PasserKingSupport[8] = {0, 0, 0, 0, 0, 12, 60, 100};
const uint8_t PasserBlocked[8] = {0, 0, 8, 12, 16, 30, 45, 60};

// A won race scores this less 10 per move the winning pawn still needs.
constexpr int32_t RaceWin = 650;

// SharedKeyWithoutPawn: two pawn structures with the same 32-bit pawnKey share
// a pawn-table entry, so the current entry may name a passed file on which the
// board has no pawn of that colour. Such a file is skipped rather than read
// off the board's edge.

}  // namespace

Score EvaluatePassedPawns() {
    int32_t sum = 0;
    const Square wK = pos.whiteKingSquare(), bK = pos.blackKingSquare();

    for (int set = evalState.currentPawnEntry->whitePassedFiles; set != 0;) {
        const int file = LowestFileOf[set];
        set &= ~FileBit(file);
        const Square p = LeadingWhitePawn(file);
        if (p == 0) continue;  // see SharedKeyWithoutPawn above
        const int r = RankOf[p];
        // The king beside the pawn's file, level with it or ahead.
        if (std::abs(FileOf[p] - FileOf[wK]) == 1 && RankOf[wK] >= r) sum += PasserKingSupport[r];
        if (pos.board[p - 10].piece != Empty) sum -= PasserBlocked[r];
    }
    for (int set = evalState.currentPawnEntry->blackPassedFiles; set != 0;) {
        const int file = LowestFileOf[set];
        set &= ~FileBit(file);
        const Square p = LeadingBlackPawn(file);
        if (p == 0) continue;
        const int r = RankOf[p];
        if (std::abs(FileOf[p] - FileOf[bK]) == 1 && RankOf[bK] <= r) sum -= PasserKingSupport[9 - r];
        if (pos.board[p + 10].piece != Empty) sum += PasserBlocked[9 - r];
    }
    return sum;
}

Score EvaluatePawnRace(int side) {
    const int whiteToMove = side == 0 ? 1 : 0;
    const int blackToMove = 1 - whiteToMove;
    const Square wK = pos.whiteKingSquare(), bK = pos.blackKingSquare();
    int bestW = 8, bestB = 8;  // 8: no unstoppable pawn
    Square promoW = 0, promoB = 0;

    if (pos.blackPieceWeight == 0) {
        for (int set = evalState.currentPawnEntry->whitePassedFiles; set != 0;) {
            const int file = LowestFileOf[set];
            set &= ~FileBit(file);
            const Square p = LeadingWhitePawn(file);
            if (p == 0) continue;
            const int r = RankOf[p];
            const Square promo = 20 + file;  // rank-8 square of the file
            int d = 8 - r;
            if (d == 6) d = 5;  // the double step
            // Rule of the square: the king reaches the queening square in time.
            if (d >= SquareDistance(bK, promo) - 1 + whiteToMove) continue;
            int moves = 8 - r;
            bool ownKingInFront = false;
            for (Square s = p - 10; s >= promo; s -= 10)
                if (s == wK) ownKingInFront = true;
            if (ownKingInFront) {
                if (file == 1 || file == 8) continue;  // a rook pawn stuck behind its own king
                moves += 1;
            }
            if (r == 2) moves -= 1;
            if (moves < bestW) {
                bestW = moves;
                promoW = promo;
            }
        }
    }
    if (pos.whitePieceWeight == 0) {
        for (int set = evalState.currentPawnEntry->blackPassedFiles; set != 0;) {
            const int file = LowestFileOf[set];
            set &= ~FileBit(file);
            const Square p = LeadingBlackPawn(file);
            if (p == 0) continue;
            const int r = RankOf[p];
            const Square promo = 90 + file;  // rank-1 square of the file
            int d = r - 1;
            if (d == 6) d = 5;
            if (d >= SquareDistance(wK, promo) - 1 + blackToMove) continue;
            int moves = r - 1;
            bool ownKingInFront = false;
            for (Square s = p + 10; s <= promo; s += 10)
                if (s == bK) ownKingInFront = true;
            if (ownKingInFront) {
                if (file == 1 || file == 8) continue;
                moves += 1;
            }
            if (r == 7) moves -= 1;
            if (moves < bestB) {
                bestB = moves;
                promoB = promo;
            }
        }
    }

    if (bestW == 8 && bestB == 8) return 0;
    if (bestB == 8) return RaceWin - 10 * bestW;
    if (bestW == 8) return 10 * bestB - RaceWin;

    // Both sides have a runner: count in White-moves-first order.
    if (whiteToMove == 0) bestB -= 1;
    if (bestW < bestB) return RaceWin - 10 * bestW;
    if (bestB < bestW - 1) return 10 * bestB - RaceWin;
    if (bestW == bestB) {
        // White queens first: a check on the new queen's line decides, or the
        // new queen covers Black's queening square unless Black's king guards it.
        if (LineStep[promoW][bK] != 0) return RaceWin - 10 * bestW;
        if (LineStep[promoW][promoB] == 0) return 0;
        if (SquareDistance(promoB, bK) <= 1) return 0;
        return RaceWin - 10 * bestW;
    }
    // bestB == bestW - 1: Black queens first.
    if (LineStep[promoB][wK] != 0) return 10 * bestB - RaceWin;
    if (LineStep[promoB][promoW] == 0) return 0;
    if (SquareDistance(promoW, wK) <= 1) return 0;
    return 10 * bestB - RaceWin;
}
