// What the search twins need to know about the side to move. One template
// body serves White and Black (Side 0 White, 1 Black) in the root, tree and
// quiescence searches; the White and Black routines the rest of the engine
// calls are thin wrappers around it. Scores stay in White's view on both
// sides: White raises alpha and is cut off at beta, Black lowers beta and is
// cut off at alpha, so the traits name the bound a side moves ("own") and
// the bound that cuts it off, and which of two scores the side prefers.
#pragma once

#include <cstdint>

#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/transposition.h"
#include "search/tree_search.h"

namespace search_side {

template <int Side>
struct SearchSide;

template <>
struct SearchSide<0> {
    static constexpr int Side = 0;
    static constexpr int Sign = 1;  // materialBalance counts for White
    // Prefers the higher score.
    static bool Better(Score a, Score b) { return a > b; }
    static Score& Own(Score& alpha, Score&) { return alpha; }
    static Score& Cut(Score&, Score& beta) { return beta; }
    // The value of being mated at ply p, and of capturing the enemy king.
    static Score Mated(int ply) { return ply - MateScore; }
    static constexpr Score KingCaptured = MateScore;
    // Transposition bounds: a cut proves the score is at least the stored
    // one; a node that found nothing better proves it is at most.
    static constexpr uint8_t CutBound = LowerBound, FailBound = UpperBound;
    // After a double push the en-passant target is the square passed over.
    static constexpr int PassedOver = -10;
    // The enemy's pawn one step from promotion, extended when it gets there.
    static constexpr PieceCode EnemyPawn = BlackPawn, EnemyKing = BlackKing;
    static constexpr int EnemySeventhRank = 2;

    static MoveEntry* Generate(MoveEntry* list, int inCheck, int ep) { return GenerateMovesWhite(list, inCheck, ep); }
    static MoveEntry* GenerateCaptures(MoveEntry* list) { return GenerateCapturesWhite(list); }
    static void Order(MoveEntry* first, MoveEntry* end, int ply) { OrderMovesWhite(first, end, ply); }
    static int Make(int inCheck, Move m) { return MakeWhite(inCheck, m); }
    static void Unmake(Move m) { UnmakeWhite(m); }
    static void MakeCapture(Move m) { MakeCaptureWhite(m); }
    static void UnmakeCapture(Move m) { UnmakeCaptureWhite(m); }
    static int GivesCheck(Move m) { return GivesCheckWhite(m); }
    static Score SearchReply(int ply, int depth, Score alpha, Score beta, int ep, int inCheck) {
        return SearchBlack(ply, depth, alpha, beta, ep, inCheck);
    }
    static Score QuiesceReply(int ply, Score alpha, Score beta) { return QuiesceBlack(ply, alpha, beta); }
    static Score Quiesce(int ply, Score alpha, Score beta) { return QuiesceWhite(ply, alpha, beta); }
    static Score ProbeTransposition(int depth, Score& alpha, Score& beta, int ply) {
        return ProbeTranspositionWhite(depth, alpha, beta, ply);
    }
    static void StoreTransposition(Score score, int depth, int bound, int ply) {
        StoreTranspositionWhite(score, depth, bound, ply);
    }
    // The table the reply's node looks at first.
    static const TranspositionEntry* ReplyTranspositionSlot() { return &transpositionBlack[hashKey]; }
    static HistoryTable& History() { return historyWhite; }
    static BestMovePair& BestMoves() { return bestMovesWhite[hashKey]; }
    static int32_t PieceWeight() { return whitePieceWeight; }
};

template <>
struct SearchSide<1> {
    static constexpr int Side = 1;
    static constexpr int Sign = -1;
    // Prefers the lower score.
    static bool Better(Score a, Score b) { return a < b; }
    static Score& Own(Score&, Score& beta) { return beta; }
    static Score& Cut(Score& alpha, Score&) { return alpha; }
    static Score Mated(int ply) { return MateScore - ply; }
    static constexpr Score KingCaptured = -MateScore;
    static constexpr uint8_t CutBound = UpperBound, FailBound = LowerBound;
    static constexpr int PassedOver = 10;
    static constexpr PieceCode EnemyPawn = WhitePawn, EnemyKing = WhiteKing;
    static constexpr int EnemySeventhRank = 7;

    static MoveEntry* Generate(MoveEntry* list, int inCheck, int ep) { return GenerateMovesBlack(list, inCheck, ep); }
    static MoveEntry* GenerateCaptures(MoveEntry* list) { return GenerateCapturesBlack(list); }
    static void Order(MoveEntry* first, MoveEntry* end, int ply) { OrderMovesBlack(first, end, ply); }
    static int Make(int inCheck, Move m) { return MakeBlack(inCheck, m); }
    static void Unmake(Move m) { UnmakeBlack(m); }
    static void MakeCapture(Move m) { MakeCaptureBlack(m); }
    static void UnmakeCapture(Move m) { UnmakeCaptureBlack(m); }
    static int GivesCheck(Move m) { return GivesCheckBlack(m); }
    static Score SearchReply(int ply, int depth, Score alpha, Score beta, int ep, int inCheck) {
        return SearchWhite(ply, depth, alpha, beta, ep, inCheck);
    }
    static Score QuiesceReply(int ply, Score alpha, Score beta) { return QuiesceWhite(ply, alpha, beta); }
    static Score Quiesce(int ply, Score alpha, Score beta) { return QuiesceBlack(ply, alpha, beta); }
    static Score ProbeTransposition(int depth, Score& alpha, Score& beta, int ply) {
        return ProbeTranspositionBlack(depth, alpha, beta, ply);
    }
    static void StoreTransposition(Score score, int depth, int bound, int ply) {
        StoreTranspositionBlack(score, depth, bound, ply);
    }
    static const TranspositionEntry* ReplyTranspositionSlot() { return &transpositionWhite[hashKey]; }
    static HistoryTable& History() { return historyBlack; }
    static BestMovePair& BestMoves() { return bestMovesBlack[hashKey]; }
    static int32_t PieceWeight() { return blackPieceWeight; }
};

// A score seen from the side to move at the root: what the thinking lines
// and rootScore show.
template <int Side>
inline Score SideView(Score s) {
    return Side == 0 ? s : -s;
}

}  // namespace search_side
