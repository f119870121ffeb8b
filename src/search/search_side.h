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
struct SearchSide {
    static constexpr bool White = Side == 0;
    static constexpr int Sign = White ? 1 : -1;  // materialBalance counts for White
    // White prefers the higher score, Black the lower.
    static bool Better(Score a, Score b) { return White ? a > b : a < b; }
    static Score& Own(Score& alpha, Score& beta) { return White ? alpha : beta; }
    static Score& Cut(Score& alpha, Score& beta) { return White ? beta : alpha; }
    // The value of being mated at ply p, and of capturing the enemy king.
    static Score Mated(int ply) { return Sign * (ply - MateScore); }
    static constexpr Score KingCaptured = Sign * MateScore;
    // Transposition bounds: a cut proves the score is at least (White) or at
    // most (Black) the stored one; a node that found nothing better, the other.
    static constexpr uint8_t CutBound = White ? LowerBound : UpperBound;
    static constexpr uint8_t FailBound = White ? UpperBound : LowerBound;
    // After a double push the en-passant target is the square passed over.
    static constexpr int PassedOver = White ? -10 : 10;
    // The enemy's pawn one step from promotion, extended when it gets there.
    static constexpr PieceCode EnemyPawn = White ? BlackPawn : WhitePawn;
    static constexpr PieceCode EnemyKing = White ? BlackKing : WhiteKing;
    static constexpr int EnemySeventhRank = White ? 2 : 7;

    static constexpr auto Generate = White ? GenerateMovesWhite : GenerateMovesBlack;
    static constexpr auto GenerateCaptures = White ? GenerateCapturesWhite : GenerateCapturesBlack;
    static constexpr auto Order = White ? OrderMovesWhite : OrderMovesBlack;
    static constexpr auto MakeCapture = White ? MakeCaptureWhite : MakeCaptureBlack;
    static constexpr auto UnmakeCapture = White ? UnmakeCaptureWhite : UnmakeCaptureBlack;
    static constexpr auto GivesCheck = White ? GivesCheckWhite : GivesCheckBlack;
    static constexpr auto SearchReply = White ? SearchBlack : SearchWhite;
    static constexpr auto Quiesce = White ? QuiesceWhite : QuiesceBlack;
    static constexpr auto QuiesceReply = White ? QuiesceBlack : QuiesceWhite;
    static constexpr auto ProbeTransposition = White ? ProbeTranspositionWhite : ProbeTranspositionBlack;
    static constexpr auto StoreTransposition = White ? StoreTranspositionWhite : StoreTranspositionBlack;
    // The make routines are slots that SelectMakeRoutines fills before a search.
    static int Make(int inCheck, Move m) { return White ? MakeWhite(inCheck, m) : MakeBlack(inCheck, m); }
    static void Unmake(Move m) { White ? UnmakeWhite(m) : UnmakeBlack(m); }
    // The table the reply's node looks at first.
    static const TranspositionEntry* ReplyTranspositionSlot() {
        return &(White ? transpositionBlack : transpositionWhite)[pos.hashKey];
    }
    static HistoryTable& History() { return White ? generator.historyWhite : generator.historyBlack; }
    static BestMovePair& BestMoves() { return (White ? bestMovesWhite : bestMovesBlack)[pos.hashKey]; }
    static int32_t PieceWeight() { return White ? pos.whitePieceWeight : pos.blackPieceWeight; }
};

// A score seen from the side to move at the root: what the thinking lines
// and rootScore show.
template <int Side>
inline Score SideView(Score s) {
    return Side == 0 ? s : -s;
}

}  // namespace search_side
