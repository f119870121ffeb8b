// King safety: middlegame danger, endgame centralisation, castling and early
// development, back ranks, and the king attack.
#include "eval/king_safety.h"

#include "eval/eval_common.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/pieces.h"

// ---- Tables ------------------------------------------------------------------------

const int32_t KingSquareDanger[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 8, 8, 8, 8, 8, 8, 8, 8, 0,  // 8
    0, 7, 7, 7, 7, 7, 7, 7, 7, 0,  // 7
    0, 6, 6, 6, 6, 6, 6, 6, 6, 0,  // 6
    0, 5, 5, 5, 5, 5, 5, 5, 5, 0,  // 5
    0, 4, 4, 4, 4, 4, 4, 4, 4, 0,  // 4
    0, 3, 3, 3, 3, 3, 3, 3, 3, 0,  // 3
    0, 1, 1, 2, 3, 3, 2, 1, 1, 0,  // 2
    0, 1, 0, 2, 3, 3, 2, 0, 1, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Used while pawns stand on both wings, so the centre pays best and edges and corners cost.
// EvaluateKingCentralisation reads it directly for White's king and through MirrorSquare for
// Black's.
const int32_t KingEndgameBoth[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, -50, -30, -30, -30, -30, -30, -30, -30, 0,  // 8
    0, -30, -30,   0,   0,   0,   0, -30, -30, 0,  // 7
    0, -30, -10,  30,  40,  40,  30, -10, -30, 0,  // 6
    0, -30, -10,  30,  40,  40,  30, -10, -30, 0,  // 5
    0, -30, -10,  20,  30,  30,  20, -10, -30, 0,  // 4
    0, -30, -10,   0,  10,  10,   0, -10, -30, 0,  // 3
    0, -30, -20, -10,   0,   0, -10, -20, -30, 0,  // 2
    0, -50, -40, -30, -20, -20, -30, -40, -50, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// For pawns on files e to h only. The best squares move to files e to g, and a king left on the
// a-file pays up to 90 for being far from the play.
const int32_t KingEndgameKingside[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, -90, -70, -50, -30, -30, -30, -30, -30, 0,  // 8
    0, -70, -50, -30, -20,   0,   0,   0, -10, 0,  // 7
    0, -70, -50, -30, -10,  30,  30,  30,   0, 0,  // 6
    0, -70, -50, -30, -10,  30,  30,  30,   0, 0,  // 5
    0, -70, -50, -30, -10,  30,  30,  30,   0, 0,  // 4
    0, -70, -50, -30, -10,  20,  20,  20,   0, 0,  // 3
    0, -70, -50, -30, -20, -10, -10, -10, -10, 0,  // 2
    0, -90, -70, -50, -40, -30, -20, -20, -30, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// KingEndgameKingside with the files reversed: the value on a4 here is the one on h4 there. Change
// the two together, or the wings will be judged differently.
const int32_t KingEndgameQueenside[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, -30, -30, -30, -30, -30, -50, -70, -90, 0,  // 8
    0, -10,   0,   0,   0, -20, -30, -50, -70, 0,  // 7
    0,   0,  30,  30,  30, -10, -30, -50, -70, 0,  // 6
    0,   0,  30,  30,  30, -10, -30, -50, -70, 0,  // 5
    0,   0,  30,  30,  30, -10, -30, -50, -70, 0,  // 4
    0,   0,  20,  20,  20, -10, -30, -50, -70, 0,  // 3
    0, -10, -10, -10, -10, -20, -30, -50, -70, 0,  // 2
    0, -30, -20, -20, -30, -40, -50, -70, -90, 0,  // 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Turns a danger index into a score. It climbs quickly to 81 at index 8, then by 3 a step to 120
// at index 21, and is flat at 128 from index 24. The callers do no clamping, so their sums must
// stay within 0..63. The castling terms index it too, with twice a shelter difference.
const int32_t KingDangerTable[64] = {
      0,   4,  15,  24,  36,  42,  54,  72,  81,  84,  87,  90,  93,  96,  99, 102,
    105, 108, 111, 114, 117, 120, 124, 127, 128, 128, 128, 128, 128, 128, 128, 128,
    128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
    128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
};

// Tropism -8 .. 119 (stored from index 0 = tropism -8).
const int32_t KingAttackTable[128] = {
    -25, -25, -20, -20, -15, -15, -10,  -5,                      // -8 .. -1
      0,   2,   5,  10,  12,  16,  20,  25,                      //  0 .. 7
     30,  35,  40,  45,  50,  55,  60,  65,  70,  75,            //  8 .. 17
     80,  85,  90,  95, 100, 105, 110, 115, 120,                 // 18 .. 26
    125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125,  // 27 .. 38
    125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125,
    125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125,
    125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125,
    125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125,
    125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125,
    125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125,  // .. 110
    125, 125, 125, 125, 125, 125, 125, 125, 125,                 // 111 .. 119
};

// 16 + max(0, i - 2) / 2, at most 32; 16 stands for a factor of one.
const uint8_t KingDangerWeight[64] = {
    16, 16, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22,
    23, 23, 24, 24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29, 30, 30,
    31, 31, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
};

// ---- Middlegame king danger ----------------------------------------------------------

namespace {

// Callers pass the union of both sides' file sets, so a file counts here only when neither side
// has a pawn on it.
inline int PawnlessFile(int pawnFiles, int file) { return (pawnFiles & FileBit(file)) == 0; }

// Open centre files next to a king still in the middle: 2, 4, 2 for pawnless
// files left, centre and right of the given centre file.
inline int32_t OpenFilesDanger(int pawnFiles, int centreFile) {
    // With centreFile 5 the files tested are d, e and f. If only the d-file still holds a pawn,
    // the result is 4 + 2 = 6; the maximum is 8.
    int32_t d = 0;
    if (PawnlessFile(pawnFiles, centreFile - 1)) d += 2;
    if (PawnlessFile(pawnFiles, centreFile)) d += 4;
    if (PawnlessFile(pawnFiles, centreFile + 1)) d += 2;
    return d;
}

inline int IsPiece(Square s, PieceCode a, PieceCode b) {
    const int p = pos.board[s].piece;
    return p == a || p == b;
}

}  // namespace

// Builds one danger index per king from its square, its pawn shelter and the open files near it,
// and converts both to scores only at the end. It reads the current pawn entry, so EvaluatePawns
// must already have run for this position.
Score EvaluateKingSafety() {
    const PawnEntry& entry = *evalState.currentPawnEntry;
    const int pawnFiles = entry.whitePawnFiles | entry.blackPawnFiles;
    const int whiteHasQueen = pos.pieceLists[WhiteQueen][0] > 0;
    const int blackHasQueen = pos.pieceLists[BlackQueen][0] > 0;

    // White king.
    Square k = pos.whiteKingSquare();
    int32_t d = KingSquareDanger[k];
    // A block counter of 0 means that castling right is still held. With both counters nonzero the
    // king has no castling move left, so the shelter on its own half of the board counts in full.
    if (pos.whiteKingsideBlock != 0 && pos.whiteQueensideBlock != 0) {
        if (FileOf[k] >= 5) {
            d += entry.whiteKingsideShelter;
            // A hole on g2 with an enemy pawn or bishop lodged on f3.
            if (pos.board[G2].piece != WhitePawn && IsPiece(F3, BlackPawn, BlackBishop) && blackHasQueen)
                d += 3;
            // Only a king still on the e-file pays for open centre files here; one on f, g or h
            // has left the centre and is judged by its shelter alone.
            if (FileOf[k] == 5) d += OpenFilesDanger(pawnFiles, 5);
        } else {
            d += entry.whiteQueensideShelter;
            if (pos.board[B2].piece != WhitePawn && IsPiece(C3, BlackPawn, BlackBishop) && blackHasQueen)
                d += 3;
            // For a king on d1 the window moves one file left, to c, d and e.
            if (FileOf[k] == 4) d += OpenFilesDanger(pawnFiles, 4);
        }
    } else if (pos.whiteKingsideBlock == 0 && pos.whiteQueensideBlock != 0) {
        // With one right left, the shelter on that side counts at half weight, because the king
        // may still go there but does not stand there yet. The shift rounds down, so a shelter of
        // 7 adds 3.
        d += entry.whiteKingsideShelter >> 1;
        d += OpenFilesDanger(pawnFiles, 5);
    } else if (pos.whiteKingsideBlock != 0) {
        // Both counters nonzero was handled first, so this branch means the queenside right alone
        // remains.
        d += entry.whiteQueensideShelter >> 1;
        d += OpenFilesDanger(pawnFiles, 5);
    } else {
        // With both rights left the king can still choose its wing, so neither shelter is charged
        // and only the open centre files count.
        d += OpenFilesDanger(pawnFiles, 5);
    }

    // Black king.
    k = pos.blackKingSquare();
    // Mirroring lets Black share White's table: a king on g8 reads g1 and starts at 0, one on e8
    // reads e1 and starts at 3.
    int32_t e = KingSquareDanger[MirrorSquare[k]];
    if (pos.blackKingsideBlock != 0 && pos.blackQueensideBlock != 0) {
        if (FileOf[k] >= 5) {
            e += entry.blackKingsideShelter;
            if (pos.board[G7].piece != BlackPawn && IsPiece(F6, WhitePawn, WhiteBishop) && whiteHasQueen)
                e += 3;
            if (FileOf[k] == 5) e += OpenFilesDanger(pawnFiles, 5);
        } else {
            e += entry.blackQueensideShelter;
            if (pos.board[B7].piece != BlackPawn && IsPiece(C6, WhitePawn, WhiteBishop) && whiteHasQueen)
                e += 3;
            if (FileOf[k] == 4) e += OpenFilesDanger(pawnFiles, 4);
        }
    } else if (pos.blackKingsideBlock == 0 && pos.blackQueensideBlock != 0) {
        e += entry.blackKingsideShelter >> 1;
        e += OpenFilesDanger(pawnFiles, 5);
    } else if (pos.blackKingsideBlock != 0) {
        e += entry.blackQueensideShelter >> 1;
        e += OpenFilesDanger(pawnFiles, 5);
    } else {
        e += OpenFilesDanger(pawnFiles, 5);
    }

    // Without a queen the attack on the enemy king loses most of its sting.
    if (!whiteHasQueen) e >>= 1;
    // White's danger depends on Black's queen, hence the crossed names. The index is halved before
    // the lookup: 9 becomes 4, and the penalty drops from 84 to 36.
    if (!blackHasQueen) d >>= 1;

    // The halved indexes are what later terms see. EvaluateKingAttack uses each one to weight the
    // other side's attack, so this must run before it. In an endgame Evaluate leaves both at 0,
    // which gives the neutral weight.
    evalState.whiteKingDanger = d;
    evalState.blackKingDanger = e;
    return KingDangerTable[e] - KingDangerTable[d];
}

// ---- Endgame king centralisation ----------------------------------------------------

Score EvaluateKingCentralisation() {
    // Pawns of both colours decide the table together, since either king may need to attack or
    // defend them.
    const int pawnFiles = evalState.currentPawnEntry->whitePawnFiles | evalState.currentPawnEntry->blackPawnFiles;
    const int32_t* table;
    if (pawnFiles & KingsideFiles)
        table = (pawnFiles & QueensideFiles) ? KingEndgameBoth : KingEndgameKingside;
    else if (pawnFiles & QueensideFiles)
        table = KingEndgameQueenside;
    else
        return 0;
    // Both kings use the same table, so equal placement cancels out. With pawns on both wings, a
    // White king on e4 (30) against a Black king on g7, read as g2 (-20), gives 50.
    return table[pos.whiteKingSquare()] - table[MirrorSquare[pos.blackKingSquare()]];
}

// ---- Castling and early development -------------------------------------------------

Score EvaluateCastlingWhite() {
    // Evaluate calls this when White had a castling right at the root, even if the right has since
    // been used or lost. That keeps positions before and after castling in one search comparable.
    Score s = 0;
    // A c-pawn blocked by its own knight or bishop in a closed d5 centre.
    if (pos.board[E5].piece != BlackPawn && pos.board[D5].piece == BlackPawn && pos.board[C2].piece == WhitePawn &&
        IsPiece(C3, WhiteKnight, WhiteBishop))
        s = -6;
    // Centre pawns still at home behind a piece.
    if (pos.board[D2].piece == WhitePawn && pos.board[D3].piece != Empty) s -= 12;
    // The test against Empty catches a man of either colour, so an enemy blockader costs the same
    // as White's own piece.
    if (pos.board[E2].piece == WhitePawn && pos.board[E3].piece != Empty) s -= 12;
    // Taken from the current counters, unlike the root count tested below, so it changes as moves
    // are made within the search.
    const int canCastle = pos.whiteKingsideBlock == 0 || pos.whiteQueensideBlock == 0;
    if (canCastle && pos.board[D1].piece != WhiteQueen) s -= 12;

    // With both rights at the root White had a real choice of wing, and the chosen one is compared
    // with the other. A castled king shows the choice by its file; otherwise the lost right does.
    // While both remain nothing is chosen, and only the waiting cost of 24 applies. A king that
    // lost both without castling is compared as kingside.
    if (evalState.rootCastlingRightsWhite == 2) {
        int kingside;
        if (pos.whiteCastled)
            kingside = FileOf[pos.whiteKingSquare()] >= 5;
        else if (pos.whiteQueensideBlock != 0)
            kingside = 1;
        else if (pos.whiteKingsideBlock == 0)
            return s - 24;
        else
            kingside = 0;
        const int32_t kingsideShelter = evalState.currentPawnEntry->whiteKingsideShelter;
        const int32_t queensideShelter = evalState.currentPawnEntry->whiteQueensideShelter;
        const int32_t own = kingside ? kingsideShelter : queensideShelter;
        const int32_t other = kingside ? queensideShelter : kingsideShelter;
        // A larger shelter value means more danger, so this charges for choosing the worse wing.
        // With own 5 and other 2 the index is 2 * 3 = 6, costing 54. A better or equal wing earns
        // nothing.
        if (own > other) s -= KingDangerTable[2 * (own - other)];
    }

    if (canCastle) return s - 24;
    if (pos.whiteCastled) return s;
    // Both rights are gone without castling: 20 in any case and 20 more for each Black queen, so
    // 40 against a single queen. A castled king pays none of this.
    return s - 20 - 20 * pos.pieceLists[BlackQueen][0];
}

Score EvaluateCastlingBlack() {
    // The Black twin of EvaluateCastlingWhite, with ranks mirrored and signs reversed: Black's
    // shortcomings add to the score because it is White's view. A change to one must be repeated
    // in the other.
    Score s = 0;
    if (pos.board[E4].piece != WhitePawn && pos.board[D4].piece == WhitePawn && pos.board[C7].piece == BlackPawn &&
        IsPiece(C6, BlackKnight, BlackBishop))
        s = 6;
    if (pos.board[D7].piece == BlackPawn && pos.board[D6].piece != Empty) s += 12;
    if (pos.board[E7].piece == BlackPawn && pos.board[E6].piece != Empty) s += 12;
    const int canCastle = pos.blackKingsideBlock == 0 || pos.blackQueensideBlock == 0;
    if (canCastle && pos.board[D8].piece != BlackQueen) s += 12;

    if (evalState.rootCastlingRightsBlack == 2) {
        int kingside;
        if (pos.blackCastled)
            kingside = FileOf[pos.blackKingSquare()] >= 5;
        else if (pos.blackQueensideBlock != 0)
            kingside = 1;
        else if (pos.blackKingsideBlock == 0)
            return s + 24;
        else
            kingside = 0;
        const int32_t kingsideShelter = evalState.currentPawnEntry->blackKingsideShelter;
        const int32_t queensideShelter = evalState.currentPawnEntry->blackQueensideShelter;
        const int32_t own = kingside ? kingsideShelter : queensideShelter;
        const int32_t other = kingside ? queensideShelter : kingsideShelter;
        // The same comparison as for White, added because a poor choice of wing by Black helps
        // White.
        if (own > other) s += KingDangerTable[2 * (own - other)];
    }

    if (canCastle) return s + 24;
    if (pos.blackCastled) return s;
    return s + 20 + 20 * pos.pieceLists[WhiteQueen][0];
}

// ---- Back ranks --------------------------------------------------------------------

Score EvaluateBackRanks() {
    Score score = 0;
    Square k = pos.whiteKingSquare();
    // On this board a step toward rank 8 subtracts 10, so a king on g1 tests f2, g2 and h2. In a
    // corner one of the three squares is on the frame.
    if (RankOf[k] == 1) {
        // Three pawns in front of the king leave it no flight square.
        if (pos.board[k - 11].piece == WhitePawn && pos.board[k - 10].piece == WhitePawn &&
            pos.board[k - 9].piece == WhitePawn)
            score -= 12;
        // A rook shut in between the king and the corner.
        if (k >= F1) {
            // Covers kings on f1 to h1. The corner file's second-rank square is tested apart
            // because the loop walks only the first rank; for a king on h1 the loop is empty and
            // h2 alone decides. The flag limits the penalty to one 30, even with two rooks shut
            // in.
            int shut = pos.board[H2].piece == WhiteRook;
            for (Square t = k + 1; t <= H1 && !shut; ++t) shut = pos.board[t].piece == WhiteRook;
            if (shut) score -= 30;
        } else if (k <= C1) {
            // The same for kings on a1 to c1, walking left to a1. Kings on d1 and e1 fall in
            // neither range and pay no rook penalty.
            int shut = pos.board[A2].piece == WhiteRook;
            for (Square t = k - 1; t >= A1 && !shut; --t) shut = pos.board[t].piece == WhiteRook;
            if (shut) score -= 30;
        }
    }
    k = pos.blackKingSquare();
    // For Black the pawn squares lie at plus 9 to 11, since rank 7 follows rank 8 in the array: a
    // king on g8 tests f7, g7 and h7.
    if (RankOf[k] == 8) {
        if (pos.board[k + 9].piece == BlackPawn && pos.board[k + 10].piece == BlackPawn &&
            pos.board[k + 11].piece == BlackPawn)
            score += 12;
        if (k >= F8) {
            // Comparing square numbers is enough to tell the wing, because the king is already
            // known to be on rank 8.
            int shut = pos.board[H7].piece == BlackRook;
            for (Square t = k + 1; t <= H8 && !shut; ++t) shut = pos.board[t].piece == BlackRook;
            if (shut) score += 30;
        } else if (k <= C8) {
            int shut = pos.board[A7].piece == BlackRook;
            for (Square t = k - 1; t >= A8 && !shut; --t) shut = pos.board[t].piece == BlackRook;
            if (shut) score += 30;
        }
    }
    return score;
}

// ---- King attack -------------------------------------------------------------------

Score EvaluateKingAttack() {
    // Needs the tropism sums from EvaluatePieces, which must lie in -8..119 to stay inside the
    // table. White's attack is scaled by the danger of Black's king: tropism 10 gives 40, danger
    // 12 gives weight 21, and 40 * 21 >> 4 is 52.
    const int32_t whiteAttack =
        (KingAttackTable[evalState.whiteTropism + KingAttackOffset] * KingDangerWeight[evalState.blackKingDanger]) >> 4;
    // Black's attack is weighted by White's king danger in the same way. A negative table value
    // stays negative, so pieces far from the enemy king cost their own side.
    const int32_t blackAttack =
        (KingAttackTable[evalState.blackTropism + KingAttackOffset] * KingDangerWeight[evalState.whiteKingDanger]) >> 4;
    return whiteAttack - blackAttack;
}
