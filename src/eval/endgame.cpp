// Endgame knowledge: rook-pawn draws and material that cannot win, the
// mop-up of pawnless endings, and opposite-coloured bishops.
#include "eval/endgame.h"

#include "eval/eval_common.h"


// ---- Tables (actual squares for either side, rank 8 first) ----------------------------

const int32_t KbnDarkCorner[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,  30,  40,  50,  60,  70,  80,  90, 100, 0,  // 8
    0,  40,  30,  40,  50,  60,  70,  80,  90, 0,  // 7
    0,  50,  40,  30,  40,  50,  60,  70,  80, 0,  // 6
    0,  60,  50,  40,  30,  40,  50,  60,  70, 0,  // 5
    0,  70,  60,  50,  40,  30,  40,  50,  60, 0,  // 4
    0,  80,  70,  60,  50,  40,  30,  40,  50, 0,  // 3
    0,  90,  80,  70,  60,  50,  40,  30,  40, 0,  // 2
    0, 100,  90,  80,  70,  60,  50,  40,  30, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

const int32_t KbnLightCorner[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 100,  90,  80,  70,  60,  50,  40,  30, 0,  // 8
    0,  90,  80,  70,  60,  50,  40,  30,  40, 0,  // 7
    0,  80,  70,  60,  50,  40,  30,  40,  50, 0,  // 6
    0,  70,  60,  50,  40,  30,  40,  50,  60, 0,  // 5
    0,  60,  50,  40,  40,  40,  50,  60,  70, 0,  // 4
    0,  50,  40,  30,  40,  50,  60,  70,  80, 0,  // 3
    0,  40,  30,  40,  50,  60,  70,  80,  90, 0,  // 2
    0,  30,  40,  50,  60,  70,  80,  90, 100, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

const int32_t LoneKingEdge[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 100,  96,  93,  90,  90,  93,  96, 100, 0,  // 8
    0,  96,  80,  70,  60,  60,  70,  80,  96, 0,  // 7
    0,  93,  70,  60,  50,  50,  60,  70,  93, 0,  // 6
    0,  90,  60,  50,  40,  40,  50,  60,  90, 0,  // 5
    0,  90,  60,  50,  40,  40,  50,  60,  90, 0,  // 4
    0,  93,  70,  60,  50,  50,  60,  70,  93, 0,  // 3
    0,  96,  80,  70,  60,  60,  70,  80,  96, 0,  // 2
    0, 100,  96,  93,  90,  90,  93,  96, 100, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// ---- Recognizer ------------------------------------------------------------------------

namespace {

inline int IsRookPawn(Square s) { return FileOf[s] == 1 || FileOf[s] == 8; }

// All pawns of code p stand on the a- or h-file.
inline int OnlyRookPawns(PieceCode p) {
    const int32_t* list = pos.pieceLists[p];
    for (int i = 1; i <= list[0]; ++i)
        if (!IsRookPawn(list[i])) return 0;
    return 1;
}

// A pawn of code p stands on the given file.
inline int PawnOnFile(PieceCode p, int file) {
    const int32_t* list = pos.pieceLists[p];
    for (int i = 1; i <= list[0]; ++i)
        if (FileOf[list[i]] == file) return 1;
    return 0;
}

// White pushes a rook pawn toward corner c: drawn when the Black king gets
// there first and before the pawn does.
inline WinRestriction CornerTestWhite(Square c, int whiteToMove) {
    const int dB = SquareDistance(pos.blackKingSquare(), c);
    int dW = SquareDistance(pos.whiteKingSquare(), c);
    if (dB <= 1) dW += 1;
    const int dP = SquareDistance(LeadingWhitePawn(FileOf[c]), c);
    if (dB < dW - whiteToMove && dB <= dP - whiteToMove) return EndgameDraw;
    return WinRestrictionNone;
}

// Black pushes a rook pawn toward corner c. The tempo deliberately enters as
// whiteToMove here, not as the mirror image of White's test: the defending
// White king is allowed one step more than the Black king is in White's test.
inline WinRestriction CornerTestBlack(Square c, int whiteToMove) {
    int dB = SquareDistance(pos.blackKingSquare(), c);
    const int dW = SquareDistance(pos.whiteKingSquare(), c);
    if (dW <= 1) dB += 1;
    const int dP = SquareDistance(LeadingBlackPawn(FileOf[c]), c);
    if (dW < dB + whiteToMove && dW <= dP + whiteToMove) return EndgameDraw;
    return WinRestrictionNone;
}

// Who cannot win by the material left (both sides have a piece, or the
// attacker's extra material is not a rook pawn ending).
inline WinRestriction MaterialRestriction() {
    const int WP = pos.pieceLists[WhitePawn][0], BP = pos.pieceLists[BlackPawn][0];
    const int WU = pos.whitePieceWeight, BU = pos.blackPieceWeight;
    if (WP > 0 && BP > 0) return WinRestrictionNone;
    if (WP == 0 && ((WU == 5 && BU == 3) || (WU == 8 && BU == 5))) return WhiteCannotWin;
    if (BP == 0 && ((WU == 3 && BU == 5) || (WU == 5 && BU == 8))) return BlackCannotWin;
    if (WP == 0 && WU <= 6 && WU - BU == 3) return WhiteCannotWin;
    if (BP == 0 && BU <= 6 && BU - WU == 3) return BlackCannotWin;
    if (WP == 0 && WU < 4) return WhiteCannotWin;
    if (BP == 0 && BU < 4) return BlackCannotWin;
    return WinRestrictionNone;
}

// Black has rook pawns only and White no piece.
inline WinRestriction BlackAttacks(int whiteToMove) {
    const int BU = pos.blackPieceWeight;
    if (pos.pieceLists[BlackPawn][0] == 0 || BU > 3 || !OnlyRookPawns(BlackPawn)) return MaterialRestriction();
    const int32_t* bishops = pos.pieceLists[BlackBishop];
    if (bishops[0] > 0) {
        int allLight = 1;
        for (int i = 1; i <= bishops[0]; ++i)
            if (!LightSquare[bishops[i]]) allLight = 0;
        // A light-squared bishop controls h1, a dark-squared one a1.
        if (allLight) return PawnOnFile(BlackPawn, 8) ? WinRestrictionNone : CornerTestBlack(A1, whiteToMove);
        return PawnOnFile(BlackPawn, 1) ? WinRestrictionNone : CornerTestBlack(H1, whiteToMove);
    }
    if (pos.pieceLists[WhitePawn][0] > 0 || BU > 0) return WinRestrictionNone;
    const int aPawn = PawnOnFile(BlackPawn, 1), hPawn = PawnOnFile(BlackPawn, 8);
    if (aPawn && hPawn) return WinRestrictionNone;
    return CornerTestBlack(aPawn ? A1 : H1, whiteToMove);
}

// White has rook pawns only and Black no piece.
inline WinRestriction WhiteAttacks(int whiteToMove) {
    const int WU = pos.whitePieceWeight;
    if (pos.pieceLists[WhitePawn][0] == 0 || WU > 3 || !OnlyRookPawns(WhitePawn))
        return WU > 0 ? MaterialRestriction() : BlackAttacks(whiteToMove);
    const int32_t* bishops = pos.pieceLists[WhiteBishop];
    if (bishops[0] > 0) {
        int anyDark = 0;
        for (int i = 1; i <= bishops[0]; ++i)
            if (!LightSquare[bishops[i]]) anyDark = 1;
        // A dark-squared bishop controls h8, a light-squared one a8.
        if (anyDark) return PawnOnFile(WhitePawn, 8) ? WinRestrictionNone : CornerTestWhite(A8, whiteToMove);
        return PawnOnFile(WhitePawn, 1) ? WinRestrictionNone : CornerTestWhite(H8, whiteToMove);
    }
    if (pos.pieceLists[BlackPawn][0] > 0 || WU > 0) return WinRestrictionNone;
    const int aPawn = PawnOnFile(WhitePawn, 1), hPawn = PawnOnFile(WhitePawn, 8);
    if (aPawn && hPawn) return WinRestrictionNone;
    return CornerTestWhite(aPawn ? A8 : H8, whiteToMove);
}

}  // namespace

WinRestriction RecognizeEndgame(int side) {
    const int whiteToMove = side == 0;
    const int WU = pos.whitePieceWeight, BU = pos.blackPieceWeight;
    // A bishop and a knight (or two bishops) with pawns always keep winning chances.
    if (WU == 6 && pos.pieceLists[WhiteBishop][0] > 0 && pos.pieceLists[WhitePawn][0] > 0) return WinRestrictionNone;
    if (BU == 6 && pos.pieceLists[BlackBishop][0] > 0 && pos.pieceLists[BlackPawn][0] > 0) return WinRestrictionNone;
    if (WU == 0 && BU == 0) {
        if (!OnlyRookPawns(WhitePawn) || !OnlyRookPawns(BlackPawn)) return WinRestrictionNone;
        return WhiteAttacks(whiteToMove);
    }
    if (BU == 0) return WhiteAttacks(whiteToMove);
    if (WU == 0) return BlackAttacks(whiteToMove);
    return MaterialRestriction();
}

// ---- Mop-up ------------------------------------------------------------------------------

Score EvaluateMopUp() {
    const int WU = pos.whitePieceWeight, BU = pos.blackPieceWeight;
    const Square wK = pos.whiteKingSquare(), bK = pos.blackKingSquare();
    Score r = 0;
    // King, bishop and knight: mate only in a corner of the bishop's colour.
    if (BU == 0 && WU == 6 && pos.pieceLists[WhiteBishop][0] > 0 && pos.pieceLists[WhiteKnight][0] > 0) {
        r = (LightSquare[pos.pieceLists[WhiteBishop][1]] ? KbnLightCorner : KbnDarkCorner)[bK];
    } else if (WU == 0 && BU == 6 && pos.pieceLists[BlackBishop][0] > 0 && pos.pieceLists[BlackKnight][0] > 0) {
        r = -(LightSquare[pos.pieceLists[BlackBishop][1]] ? KbnLightCorner : KbnDarkCorner)[wK];
    }
    const int d = SquareDistance(wK, bK);
    if (pos.materialBalance > 0) {
        if (r == 0) r = LoneKingEdge[bK];
        return r + 45 - 15 * d;
    }
    if (pos.materialBalance < 0) {
        if (r == 0) r = -LoneKingEdge[wK];
        return r - 45 + 15 * d;
    }
    return r;
}

// ---- Opposite-coloured bishops -------------------------------------------------------------

Score ScaleOppositeBishops(Score score) {
    const int WU = pos.whitePieceWeight, BU = pos.blackPieceWeight;
    if (WU > 11 || BU > 11 || pos.pieceLists[WhiteBishop][0] != 1 || pos.pieceLists[BlackBishop][0] != 1) return score;
    if (LightSquare[pos.pieceLists[WhiteBishop][1]] == LightSquare[pos.pieceLists[BlackBishop][1]]) return score;
    const int32_t balance = pos.materialBalance;
    if (balance > 200 || balance < -200) {
        if (WU == 3 && BU == 3) return score >> 1;
        if (WU == BU) return balance + ((score - balance) >> 1);  // only the positional part halves
        return score;
    }
    if (WU == 3 && BU == 3) return score >> 2;
    return score;
}
