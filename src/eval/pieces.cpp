// Piece placement for knights, bishops, rooks and queens, and the closeness
// of each piece to the enemy king that feeds the king attack.
#include "eval/pieces.h"

#include "eval/eval_common.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"

// ---- Tables ------------------------------------------------------------------------

const int32_t KnightTable[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, -16, -16,  -8,  -8,  -8,  -8, -16, -16, 0,  // 8
    0, -16, -16,   4,   4,   4,   4, -16, -16, 0,  // 7
    0,  -8,   2,   6,   6,   6,   6,   3,  -8, 0,  // 6
    0,  -8,   2,   6,   6,   6,   6,   2,  -8, 0,  // 5
    0,  -8,   2,   4,   4,   4,   4,   2,  -8, 0,  // 4
    0,  -8,   2,   2,   2,   2,   2,   2,  -8, 0,  // 3
    0,  -8,  -8,   0,   0,   0,   0,  -8,  -8, 0,  // 2
    0,  -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Nonzero values stand only on files c to f, and the callers skip zero entries, so OutpostWhite
// and OutpostBlack can scan the files beside the knight without entering the frame. A value added
// on the a- or h-file would break that.
const int32_t KnightOutpost[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,  0,  0,  0,  0,  0,  0,  0,  0, 0,  // 8
    0,  0,  0,  0,  0,  0,  0,  0,  0, 0,  // 7
    0,  0,  0,  4,  8,  8,  4,  0,  0, 0,  // 6
    0,  0,  0, 12, 20, 20, 12,  0,  0, 0,  // 5
    0,  0,  0, 12, 16, 16, 12,  0,  0, 0,  // 4
    0,  0,  0,  0,  6,  6,  0,  0,  0, 0,  // 3
    0,  0,  0,  0,  0,  0,  0,  0,  0, 0,  // 2
    0,  0,  0,  0,  0,  0,  0,  0,  0, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// The corners and their neighbours cost 16, but b2 and g2 hold 2, so a fianchettoed bishop escapes
// the edge penalty that a2, b1, g1 and h2 do not all share equally: a2 is -16, g1 is -16.
const int32_t BishopTable[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, -16, -16,   0,   0,   0,   0, -16, -16, 0,  // 8
    0, -16,   2,   4,   4,   4,   4,   2, -16, 0,  // 7
    0,  -4,   2,   6,   6,   6,   6,   2,  -4, 0,  // 6
    0,  -4,   2,   6,   6,   6,   6,   2,  -4, 0,  // 5
    0,  -4,   2,   4,   4,   4,   4,   2,  -4, 0,  // 4
    0,  -4,   2,   2,   2,   2,   2,   2,  -4, 0,  // 3
    0, -16,   2,   0,   0,   0,   0,   2, -16, 0,  // 2
    0, -16, -16,  -8,  -8,  -8,  -8, -16, -16, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Each rank holds the same numbers, so only the file matters here: a rook on the d-file gets 6
// wherever it stands. The reward for reaching the seventh rank is added separately in the rook
// functions.
const int32_t RookTable[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 4, 6, 6, 4, 0, 0, 0,  // 8
    0, 0, 0, 4, 6, 6, 4, 0, 0, 0,  // 7
    0, 0, 0, 4, 6, 6, 4, 0, 0, 0,  // 6
    0, 0, 0, 4, 6, 6, 4, 0, 0, 0,  // 5
    0, 0, 0, 4, 6, 6, 4, 0, 0, 0,  // 4
    0, 0, 0, 4, 6, 6, 4, 0, 0, 0,  // 3
    0, 0, 0, 4, 6, 6, 4, 0, 0, 0,  // 2
    0, 0, 0, 4, 6, 6, 4, 0, 0, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// The ranks are not symmetric (a4 costs 10, a5 costs nothing), so a Black queen has to be looked
// up through MirrorSquare to get the same value as a White one.
const int32_t QueenTable[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,   0,   0,   0,   0,   0,   0,   0,   0, 0,  // 8
    0, -15,   0,   4,   5,   5,   4,   0, -15, 0,  // 7
    0,   0,   2,   4,  10,  10,   4,   2,   0, 0,  // 6
    0,   0,   2,  10,  12,  12,  10,   2,   0, 0,  // 5
    0, -10,   2,  10,  12,  12,  10,   2, -10, 0,  // 4
    0, -10, -10,   4,  10,  10,   4, -10, -10, 0,  // 3
    0, -10,   2,   8,   8,   8,   8,   2, -10, 0,  // 2
    0, -10,  -8,   0,   0,   0,   0,  -8, -10, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// Closeness to the enemy king by king-step distance (or, for the file terms,
// by the distance between the piece's file and the king's).
const uint8_t KnightTropism[8] = {3, 3, 3, 2, 1, 0, 0, 0};
const uint8_t BishopTropism[8] = {3, 3, 3, 2, 1, 0, 0, 0};
const uint8_t RookTropism[8] = {3, 3, 3, 2, 1, 0, 0, 0};
// The entry for distance 7 must stay 0: the rook functions start with a file distance of 7 to mean
// that the file gives no pressure, and then only RookTropism counts.
const uint8_t RookFileTropism[8] = {4, 3, 1, 0, 0, 0, 0, 0};
const uint8_t QueenTropism[8] = {4, 4, 4, 2, 1, 0, 0, 0};
// A value of 5 tops everything in QueenTropism, so a queen on the king's file or next to it, with
// no own pawn ahead, counts as fully close from any rank. Index 7 stands for a blocked file and
// must stay 0.
const uint8_t QueenFileTropism[8] = {5, 5, 3, 0, 0, 0, 0, 0};


// ---- Helpers -------------------------------------------------------------------------

namespace {

inline int AbsoluteDifference(int a, int b) { return a > b ? a - b : b - a; }
inline int Larger(int a, int b) { return a > b ? a : b; }

// Whether a man of code p stands on the file of s strictly above it, up to
// rank 7 (toward Black), or strictly below it down to rank 2 (toward White).
inline int ManAbove(Square s, PieceCode p) {
    // The board is ten squares wide, so a step of -10 is one rank up. Rank 7 is 31 to 38, and the
    // bound leaves out rank 8, where no pawn can stand. From d5 (54) the squares tested are 44 and
    // 34.
    for (Square t = s - 10; t > 30; t -= 10)
        if (pos.board[t].piece == p) return 1;
    return 0;
}
inline int ManBelow(Square s, PieceCode p) {
    // Rank 2 is 81 to 88, so the bound stops the walk before rank 1.
    for (Square t = s + 10; t < 90; t += 10)
        if (pos.board[t].piece == p) return 1;
    return 0;
}

// Whether a bishop of code p stands on a square of the given colour.
inline int BishopOnColour(PieceCode p, int light) {
    // Slot 0 of a piece list holds the count and the squares start at slot 1, which is why the
    // loop runs from 1 up to and including the count.
    for (int i = 1; i <= pos.pieceLists[p][0]; ++i)
        if (LightSquare[pos.pieceLists[p][i]] == light) return 1;
    return 0;
}

// Walking along a rank from `from` toward `to` over empty squares reaches `to`.
inline int ClearAlongRank(Square from, Square to) {
    // Both squares must lie on the same rank and differ. The walk needs no bounds test because it
    // halts at the first square that is not empty, be it a man or the frame; the answer is yes
    // only if that square is the target.
    const int step = to > from ? 1 : -1;
    Square t = from + step;
    while (pos.board[t].piece == Empty) t += step;
    return t == to;
}

// The outpost value of a knight on s (already read from KnightOutpost at the
// knight's own-side square), with its pawn support.
inline int32_t OutpostWhite(Square s, int32_t o) {
    // A Black pawn above the knight on a neighbouring file could attack it now or after advancing,
    // so there is no outpost at all. Pawns level with the knight or below it have already gone
    // past and are not counted.
    if (ManAbove(s - 1, BlackPawn) || ManAbove(s + 1, BlackPawn)) return 0;
    int32_t score = o;
    // White pawns one rank below on either side protect the knight, so supports is 0, 1 or 2. On
    // d5, where o is 20, no support gives 20, one pawn gives 30 and two give 40. One pawn is also
    // enough for 40 when Black has no knight and no bishop of that square's colour.
    const int supports = (pos.board[s + 9].piece == WhitePawn) + (pos.board[s + 11].piece == WhitePawn);
    if (supports > 0) {
        // No enemy minor piece can ever challenge the knight there.
        if (pos.pieceLists[BlackKnight][0] == 0 && !BishopOnColour(BlackBishop, LightSquare[s]))
            score += o;
        else
            score += supports == 2 ? o : o >> 1;
    }
    // The knight holds an unmoved centre pawn on d7 or e7 in place. The 12 points come on top and
    // are not scaled by pawn support.
    if ((s == D6 || s == E6) && pos.board[s - 10].piece == BlackPawn) score += 12;
    return score;
}
// Here s is the knight's real square, while o was read at the mirrored one. The result is positive
// and the caller subtracts it. Black's supporting pawns stand one rank above the knight, hence the
// offsets -11 and -9.
inline int32_t OutpostBlack(Square s, int32_t o) {
    if (ManBelow(s - 1, WhitePawn) || ManBelow(s + 1, WhitePawn)) return 0;
    int32_t score = o;
    const int supports = (pos.board[s - 11].piece == BlackPawn) + (pos.board[s - 9].piece == BlackPawn);
    if (supports > 0) {
        if (pos.pieceLists[WhiteKnight][0] == 0 && !BishopOnColour(WhiteBishop, LightSquare[s]))
            score += o;
        else
            score += supports == 2 ? o : o >> 1;
    }
    if ((s == D3 || s == E3) && pos.board[s + 10].piece == WhitePawn) score += 12;
    return score;
}

// Walking a file from `from` by `step` over squares that are neither frame
// nor a pawn of code p ends on the square returned.
inline Square FirstPawnOrFrame(Square from, int step, PieceCode p) {
    // Other pieces, and pawns of the other colour, do not stop the walk. If there is no pawn of
    // code p, the result is a frame square, which never equals a pawn's square.
    Square t = from;
    while (pos.board[t].piece != OffBoard && pos.board[t].piece != p) t += step;
    return t;
}

}  // namespace

// ---- Knights -------------------------------------------------------------------------

Score EvaluateKnightsWhite() {
    Score score = 0;
    const Square bK = pos.blackKingSquare();
    for (int i = 1; i <= pos.pieceLists[WhiteKnight][0]; ++i) {
        const Square s = pos.pieceLists[WhiteKnight][i];
        score += KnightTable[s];
        const int32_t o = KnightOutpost[s];
        if (o != 0) score += OutpostWhite(s, o);
        // This adds to a running sum shared by all of White's piece functions, which
        // EvaluatePieces sets to zero first. Calling the function without that reset would add to
        // the previous position's total.
        evalState.whiteTropism += KnightTropism[SquareDistance(s, bK)];
    }
    return score;
}

// Scores are in White's view, so Black's knights are subtracted, but blackTropism still grows as
// Black's pieces come closer to the White king.
Score EvaluateKnightsBlack() {
    Score score = 0;
    const Square wK = pos.whiteKingSquare();
    for (int i = 1; i <= pos.pieceLists[BlackKnight][0]; ++i) {
        const Square s = pos.pieceLists[BlackKnight][i];
        score -= KnightTable[MirrorSquare[s]];
        const int32_t o = KnightOutpost[MirrorSquare[s]];
        if (o != 0) score -= OutpostBlack(s, o);
        evalState.blackTropism += KnightTropism[SquareDistance(s, wK)];
    }
    return score;
}

// ---- Bishops -------------------------------------------------------------------------

Score EvaluateBishopsWhite() {
    Score score = 0;
    for (int i = 1; i <= pos.pieceLists[WhiteBishop][0]; ++i) {
        score += BishopTable[pos.pieceLists[WhiteBishop][i]];
        evalState.whiteTropism += BishopTropism[SquareDistance(pos.pieceLists[WhiteBishop][i], pos.blackKingSquare())];
    }
    return score;
}

Score EvaluateBishopsBlack() {
    Score score = 0;
    for (int i = 1; i <= pos.pieceLists[BlackBishop][0]; ++i) {
        score -= BishopTable[MirrorSquare[pos.pieceLists[BlackBishop][i]]];
        evalState.blackTropism += BishopTropism[SquareDistance(pos.pieceLists[BlackBishop][i], pos.whiteKingSquare())];
    }
    return score;
}

// Pawns of either colour on files a..c and on files f..h.
static inline int PawnsOnBothWings() {
    // File f is the bit 256 >> f, so 0xE0 covers files a to c and 0x07 covers f to h; the d- and
    // e-files count for neither wing. A White pawn on a2 and a Black pawn on h7 are enough. The
    // current pawn entry must already belong to this position.
    const int files = evalState.currentPawnEntry->whitePawnFiles | evalState.currentPawnEntry->blackPawnFiles;
    return (files & 0xE0) != 0 && (files & 0x07) != 0;
}

Score EvaluateBishopPairWhite() {
    if (pos.pieceLists[WhiteBishop][0] == 0) return 0;
    Score score = 0;
    // The pair and the single bishop are exclusive cases, so slot 1 below is the only bishop. With
    // five of eight pawns on light squares, a light-squared bishop loses 20 and a dark-squared one
    // 12. The bonus of 30 further asks for a low White piece weight and no Black bishop.
    if (pos.pieceLists[WhiteBishop][0] >= 2) {
        score += 25;
    } else {
        // A lone bishop is hampered by its own pawns on its colour.
        const int lightPawns = evalState.currentPawnEntry->whiteLightPawns;
        if (LightSquare[pos.pieceLists[WhiteBishop][1]])
            score -= 4 * lightPawns;
        else
            score -= 4 * (pos.pieceLists[WhitePawn][0] - lightPawns);
        // Against knights, a bishop is at its best with pawns on both wings.
        if (pos.whitePieceWeight < 7 && pos.pieceLists[BlackBishop][0] == 0 && PawnsOnBothWings()) score += 30;
    }
    if (!IsEndgame()) {
        // Outside the endgame, a pawn on g3 with the bishop on f1, g2 or h1 and the king one step
        // from g2 earns 10, as the bishop can cover the squares the pawn has weakened. The same
        // holds around b2 for a king on files a to c; on d or e neither case applies.
        const Square wK = pos.whiteKingSquare();
        if (FileOf[wK] > 5) {
            if (pos.board[G2].piece != WhitePawn && pos.board[G3].piece == WhitePawn && SquareDistance(wK, G2) == 1 &&
                (pos.board[G2].piece == WhiteBishop || pos.board[F1].piece == WhiteBishop || pos.board[H1].piece == WhiteBishop))
                score += 10;
        } else if (FileOf[wK] < 4) {
            if (pos.board[B2].piece != WhitePawn && pos.board[B3].piece == WhitePawn && SquareDistance(wK, B2) == 1 &&
                (pos.board[B2].piece == WhiteBishop || pos.board[C1].piece == WhiteBishop || pos.board[A1].piece == WhiteBishop))
                score += 10;
        }
    }
    return score;
}

// Signs are reversed from White's version: the pair lowers the score, and own pawns on the
// bishop's colour raise it.
Score EvaluateBishopPairBlack() {
    if (pos.pieceLists[BlackBishop][0] == 0) return 0;
    Score score = 0;
    if (pos.pieceLists[BlackBishop][0] >= 2) {
        score -= 25;
    } else {
        const int lightPawns = evalState.currentPawnEntry->blackLightPawns;
        if (LightSquare[pos.pieceLists[BlackBishop][1]])
            score += 4 * lightPawns;
        else
            score += 4 * (pos.pieceLists[BlackPawn][0] - lightPawns);
        if (pos.blackPieceWeight < 7 && pos.pieceLists[WhiteBishop][0] == 0 && PawnsOnBothWings()) score -= 30;
    }
    if (!IsEndgame()) {
        const Square bK = pos.blackKingSquare();
        if (FileOf[bK] > 5) {
            if (pos.board[G7].piece != BlackPawn && pos.board[G6].piece == BlackPawn && SquareDistance(bK, G7) == 1 &&
                (pos.board[G7].piece == BlackBishop || pos.board[F8].piece == BlackBishop || pos.board[H8].piece == BlackBishop))
                score -= 10;
        } else if (FileOf[bK] < 4) {
            if (pos.board[B7].piece != BlackPawn && pos.board[B6].piece == BlackPawn && SquareDistance(bK, B7) == 1 &&
                (pos.board[B7].piece == BlackBishop || pos.board[C8].piece == BlackBishop || pos.board[A8].piece == BlackBishop))
                score -= 10;
        }
    }
    return score;
}

// ---- Rooks ---------------------------------------------------------------------------

Score EvaluateRooksWhite() {
    Score score = 0;
    const PawnEntry& entry = *evalState.currentPawnEntry;
    const Square bK = pos.blackKingSquare();
    for (int i = 1; i <= pos.pieceLists[WhiteRook][0]; ++i) {
        const Square s = pos.pieceLists[WhiteRook][i];
        const int f = FileOf[s];
        const int bit = FileBit(f);
        score += RookTable[s];
        // Seven reads 0 from RookFileTropism. It is replaced by the true distance to the king's
        // file only if the rook has no own pawn ahead: on an open file (24 points), on one holding
        // only enemy pawns (5), or with its own pawns all behind it.
        int fileDist = 7;
        if (((entry.whitePawnFiles | entry.blackPawnFiles) & bit) == 0) {
            score += 24;
            fileDist = AbsoluteDifference(f, FileOf[bK]);
        } else if ((entry.whitePawnFiles & bit) == 0) {
            score += 5;
            fileDist = AbsoluteDifference(f, FileOf[bK]);
        } else if (!ManAbove(s, WhitePawn)) {
            fileDist = AbsoluteDifference(f, FileOf[bK]);
        }
        // Boxed in between its own men or the edge.
        const int right = pos.board[s + 1].piece, left = pos.board[s - 1].piece;
        // Any own man counts as a wall, another rook or the king included. A rook on h1 with a
        // knight on g1 is boxed in by the frame and the knight and loses 20.
        if ((IsWhitePiece(right) || right == OffBoard) && (IsWhitePiece(left) || left == OffBoard)) score -= 20;
        // Behind a passed pawn, its own or the enemy's.
        if ((entry.whitePassedFiles & bit) && FirstPawnOrFrame(s - 10, -10, WhitePawn) == LeadingWhitePawn(f))
            score += 20;
        // The rook stands above the enemy passer, so the walk goes down the board. The bonus needs
        // the first pawn met to be the leading one; with doubled pawns, a rook behind the rear
        // pawn gets nothing. A file marked as passed but without such a pawn gives no match
        // either.
        if ((entry.blackPassedFiles & bit) && FirstPawnOrFrame(s + 10, 10, BlackPawn) == LeadingBlackPawn(f))
            score += 20;
        // On the seventh with the king shut in on the eighth; doubled there.
        if (RankOf[s] == 7 && RankOf[bK] == 8) {
            score += 30;
            // Starting at i + 1 looks at each pair of rooks once. Two rooks on the seventh with
            // nothing between them bring 30 + 30 + 16 = 76.
            for (int j = i + 1; j <= pos.pieceLists[WhiteRook][0]; ++j)
                if (RankOf[pos.pieceLists[WhiteRook][j]] == 7 && ClearAlongRank(pos.pieceLists[WhiteRook][j], s)) score += 16;
        }
        // The larger value is taken, not the sum, so a rook near the king on an open file is not
        // counted twice. On an open e-file at e1 against a king on g8, the file gives 1 and the
        // distance 0, so 1 is added.
        evalState.whiteTropism += Larger(RookFileTropism[fileDist], RookTropism[SquareDistance(s, bK)]);
    }
    return score;
}

// The walks for passed pawns match White's, because standing behind a given pawn is the same for
// either rook. Only the sign of the bonus changes.
Score EvaluateRooksBlack() {
    Score score = 0;
    const PawnEntry& entry = *evalState.currentPawnEntry;
    const Square wK = pos.whiteKingSquare();
    for (int i = 1; i <= pos.pieceLists[BlackRook][0]; ++i) {
        const Square s = pos.pieceLists[BlackRook][i];
        const int f = FileOf[s];
        const int bit = FileBit(f);
        score -= RookTable[MirrorSquare[s]];
        int fileDist = 7;
        if (((entry.whitePawnFiles | entry.blackPawnFiles) & bit) == 0) {
            score -= 24;
            fileDist = AbsoluteDifference(f, FileOf[wK]);
        } else if ((entry.blackPawnFiles & bit) == 0) {
            score -= 5;
            fileDist = AbsoluteDifference(f, FileOf[wK]);
        } else if (!ManBelow(s, BlackPawn)) {
            fileDist = AbsoluteDifference(f, FileOf[wK]);
        }
        const int right = pos.board[s + 1].piece, left = pos.board[s - 1].piece;
        // Boxed in: bad for Black, so it counts for White.
        if ((IsBlackPiece(right) || right == OffBoard) && (IsBlackPiece(left) || left == OffBoard)) score += 20;
        if ((entry.whitePassedFiles & bit) && FirstPawnOrFrame(s - 10, -10, WhitePawn) == LeadingWhitePawn(f))
            score -= 20;
        if ((entry.blackPassedFiles & bit) && FirstPawnOrFrame(s + 10, 10, BlackPawn) == LeadingBlackPawn(f))
            score -= 20;
        // For Black the target rank is the second, with the White king held on the first.
        if (RankOf[s] == 2 && RankOf[wK] == 1) {
            score -= 30;
            for (int j = i + 1; j <= pos.pieceLists[BlackRook][0]; ++j)
                if (RankOf[pos.pieceLists[BlackRook][j]] == 2 && ClearAlongRank(pos.pieceLists[BlackRook][j], s)) score -= 16;
        }
        evalState.blackTropism += Larger(RookFileTropism[fileDist], RookTropism[SquareDistance(s, wK)]);
    }
    return score;
}

// ---- Queens --------------------------------------------------------------------------

Score EvaluateQueensWhite() {
    Score score = 0;
    const Square bK = pos.blackKingSquare();
    for (int i = 1; i <= pos.pieceLists[WhiteQueen][0]; ++i) {
        const Square s = pos.pieceLists[WhiteQueen][i];
        score += QueenTable[s];
        if (RankOf[s] == 7 && RankOf[bK] == 8) {
            // The search starts at 1 because the rooks are a separate list from the queen, and it
            // stops at the first rook with a clear line, so the bonus is given at most once per
            // queen.
            for (int j = 1; j <= pos.pieceLists[WhiteRook][0]; ++j)
                if (RankOf[pos.pieceLists[WhiteRook][j]] == 7 && ClearAlongRank(pos.pieceLists[WhiteRook][j], s)) {
                    score += 10;
                    break;
                }
        }
        // Only an own pawn ahead closes the file; enemy pawns and pieces in between are ignored.
        const int fileDist = ManAbove(s, WhitePawn) ? 7 : AbsoluteDifference(FileOf[s], FileOf[bK]);
        evalState.whiteTropism += Larger(QueenTropism[SquareDistance(s, bK)], QueenFileTropism[fileDist]);
        // Both dangers must be set before the queens are scored, which EvaluateKingSafety does in
        // the middlegame. The gap has to be at least 5: dangers of 9 and 4 qualify, 8 and 4 do
        // not.
        if (evalState.blackKingDanger > evalState.whiteKingDanger + 4) score += 30;
        // A queen on the far wing from the enemy king adds little to an attack.
        if (pos.pieceLists[WhitePawn][0] > 4 &&
            ((FileOf[s] < 3 && FileOf[bK] > 5) || (FileOf[s] > 6 && FileOf[bK] < 4))) {
            evalState.whiteTropism -= 8;
            // The king attack table is indexed by tropism plus 8, so -8 is the lowest value that
            // still lands inside it. One distant queen cannot go below that, since the sum before
            // it is never negative, but a second one could take it to -16.
            if (evalState.whiteTropism < -8) evalState.whiteTropism = -8;
        }
    }
    return score;
}

// The distant-queen deduction lowers blackTropism and not the score, so it weakens Black's attack
// term without changing this function's result.
Score EvaluateQueensBlack() {
    Score score = 0;
    const Square wK = pos.whiteKingSquare();
    for (int i = 1; i <= pos.pieceLists[BlackQueen][0]; ++i) {
        const Square s = pos.pieceLists[BlackQueen][i];
        score -= QueenTable[MirrorSquare[s]];
        if (RankOf[s] == 2 && RankOf[wK] == 1) {
            for (int j = 1; j <= pos.pieceLists[BlackRook][0]; ++j)
                if (RankOf[pos.pieceLists[BlackRook][j]] == 2 && ClearAlongRank(pos.pieceLists[BlackRook][j], s)) {
                    score -= 10;
                    break;
                }
        }
        const int fileDist = ManBelow(s, BlackPawn) ? 7 : AbsoluteDifference(FileOf[s], FileOf[wK]);
        evalState.blackTropism += Larger(QueenTropism[SquareDistance(s, wK)], QueenFileTropism[fileDist]);
        if (evalState.whiteKingDanger > evalState.blackKingDanger + 4) score -= 30;
        if (pos.pieceLists[BlackPawn][0] > 4 &&
            ((FileOf[s] < 3 && FileOf[wK] > 5) || (FileOf[s] > 6 && FileOf[wK] < 4))) {
            // The deduction applies to the whole sum gathered so far, not just this queen's share:
            // knights, bishops and rooks worth 3 and a distant queen worth 0 leave -5.
            evalState.blackTropism -= 8;
            if (evalState.blackTropism < -8) evalState.blackTropism = -8;
        }
    }
    return score;
}

// ---- All pieces ------------------------------------------------------------------------

Score EvaluatePieces() {
    // Both sums start from zero for each position, then every piece function adds its share.
    // EvaluatePawns must have run for this position, because the bishop-pair and rook terms read
    // its current entry.
    evalState.whiteTropism = 0;
    evalState.blackTropism = 0;
    Score score = EvaluateKnightsWhite();
    score += EvaluateKnightsBlack();
    score += EvaluateBishopsWhite();
    score += EvaluateBishopsBlack();
    score += EvaluateBishopPairWhite();
    score += EvaluateBishopPairBlack();
    score += EvaluateRooksWhite();
    score += EvaluateRooksBlack();
    // Queens come last so that their deduction works on the sums of the other pieces. If a queen
    // ran first, the floor at -8 would be applied before the knights, bishops and rooks had been
    // added.
    score += EvaluateQueensWhite();
    score += EvaluateQueensBlack();
    return score;
}
