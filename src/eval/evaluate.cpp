// The evaluation driver: material, then the pawn, passed-pawn, king, piece
// and endgame terms in a fixed order, with the recognizer's draw and
// cannot-win rulings around them.
#include "eval/evaluate.h"

#include "eval/endgame.h"
#include "eval/king_safety.h"
#include "eval/passed_pawns.h"
#include "eval/pawns.h"
#include "eval/pieces.h"


void SetRootCastlingRights() {
    evalState.rootCastlingRightsWhite = (pos.whiteKingsideBlock == 0) + (pos.whiteQueensideBlock == 0);
    evalState.rootCastlingRightsBlack = (pos.blackKingsideBlock == 0) + (pos.blackQueensideBlock == 0);
}

namespace {

// A rook is worth less than two minor pieces than the plain values say.
constexpr int32_t RookForTwoMinors = 75;
// A bishop on a7/h7 shut in by a pawn on b6/g6 (and the Black twins).
constexpr int32_t TrappedBishop = 175;

inline int Count(PieceCode p) { return pos.pieceLists[p][0]; }

}  // namespace

Score EvaluateMaterial() {
    int32_t balance = pos.materialBalance;
    if (pos.whitePieceWeight >= 4 || pos.blackPieceWeight >= 4) {
        const int minorsW = Count(WhiteKnight) + Count(WhiteBishop);
        const int minorsB = Count(BlackKnight) + Count(BlackBishop);
        if (minorsW != minorsB) {
            const int rookDiff = Count(WhiteRook) - Count(BlackRook);
            if (rookDiff == 1 && minorsB - minorsW == 2) balance -= RookForTwoMinors;
            if (rookDiff == -1 && minorsW - minorsB == 2) balance += RookForTwoMinors;
        }
    }
    return balance;
}

Score EvaluateTrappedBishops() {
    int32_t score = 0;
    if (pos.board[A7].piece == WhiteBishop && pos.board[B6].piece == BlackPawn) score -= TrappedBishop;
    if (pos.board[H7].piece == WhiteBishop && pos.board[G6].piece == BlackPawn) score -= TrappedBishop;
    if (pos.board[A2].piece == BlackBishop && pos.board[B3].piece == WhitePawn) score += TrappedBishop;
    if (pos.board[H2].piece == BlackBishop && pos.board[G3].piece == WhitePawn) score += TrappedBishop;
    return score;
}

Score Evaluate(int side, Score alpha, Score beta) {
    (void)alpha;  // the window is accepted but not used
    (void)beta;

    // 1. Endgame recognition with few pieces left.
    evalState.winRestriction = WinRestrictionNone;
    if (pos.whitePieceWeight <= 8 && pos.blackPieceWeight <= 8) {
        const WinRestriction verdict = RecognizeEndgame(side);
        if (verdict == EndgameDraw) return 0;
        evalState.winRestriction = verdict;
    }

    // 2. Material, with a rook against two minor pieces.
    const int32_t balance = EvaluateMaterial();

    int32_t score;
    if (Count(WhitePawn) == 0 && Count(BlackPawn) == 0) {
        // 3. Pawnless: material and the mop-up alone.
        score = balance + EvaluateMopUp();
    } else {
        // 4. Pawn structure; makes the current pawn entry.
        score = balance + EvaluatePawns();

        // 5. Passed pawns, and the race against a side without pieces.
        const int whitePassed = evalState.currentPawnEntry->whitePassedFiles;
        const int blackPassed = evalState.currentPawnEntry->blackPassedFiles;
        if (whitePassed | blackPassed) {
            score += EvaluatePassedPawns();
            if ((pos.whitePieceWeight == 0 && blackPassed) || (pos.blackPieceWeight == 0 && whitePassed))
                score += EvaluatePawnRace(side);
        }

        // 6. Trapped bishops.
        score += EvaluateTrappedBishops();

        // 7. Castling and development while castling rights counted at the root.
        if (evalState.rootCastlingRightsWhite != 0) score += EvaluateCastlingWhite();
        if (evalState.rootCastlingRightsBlack != 0) score += EvaluateCastlingBlack();

        // 8. King safety in the middlegame, king centralisation in the endgame.
        evalState.whiteKingDanger = 0;
        evalState.blackKingDanger = 0;
        if (IsEndgame())
            score += EvaluateKingCentralisation();
        else
            score += EvaluateKingSafety();

        // 9. Back ranks.
        score += EvaluateBackRanks();

        // 10. Pieces; also sums the tropism the king attack reads.
        score += EvaluatePieces();

        // 11. King attack.
        score += EvaluateKingAttack();

        // 12. Opposite-coloured bishops.
        score = ScaleOppositeBishops(score);
    }

    // 13. A side that cannot win gets no winning score.
    if (evalState.winRestriction == WhiteCannotWin && score > 0) score = 0;
    if (evalState.winRestriction == BlackCannotWin && score < 0) score = 0;
    return score;
}
