// Iterative deepening and the root search, as White/Black twins.
#include "search/root_search.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/evaluate.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "position/consistency.h"
#include "position/gamerecord.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/setup.h"
#include "protocol/front_end.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/search_driver.h"
#include "search/search_side.h"
#include "search/transposition.h"
#include "search/tree_search.h"

int ExtraPlySearch = 3;
int searchDepthLimit = 0;
bool rootUsesBook = true;
bool rootAnalysis = false;

constexpr Score AspirationWidth = 31;


void PrintThinkingLine(Score score, int depth, LineBound bound) {
    thisThread.rootLineBound = bound;
    frontEnd.bestLine(score, depth);
}

bool IsExpectedBestMove(Move move) {
    for (int k = 0; k < epdBestMoveCount && k < MaxEpdBestMoves; ++k)
        if ((static_cast<uint32_t>(epdBestMoves[k]) & 0xFFFF) == (static_cast<uint32_t>(move) & 0xFFFF)) return true;
    return false;
}

// The principal variation becomes move followed by the line found below it.
static void SetPrincipalVariation(Move move) { UpdatePvRow(0, move); }

// Work common to both twins before the moves are listed.
static void PrepareSearch() {
    assert(PositionIsConsistent());
    SelectMakeRoutines();
    std::memset(generator.historyWhite, 0, sizeof(HistoryTable));
    std::memset(generator.historyBlack, 0, sizeof(HistoryTable));
    SetRootCastlingRights();
    thisThread.searchAborted = 0;
    thisThread.quiescenceNodes = 0;
    thisThread.searchNodes = 0;
    // The first plies of the search see the moves really played before the root.
    PlyMoves()[-1] = pos.lastMove;
    PlyMoves()[-2] = pos.previousMove;

    // The opponent played the reply we expected: follow the old line from
    // its third entry.
    Move* pv = PrincipalVariation();
    if (FromSquareOf(pv[1]) != 0 &&
        (static_cast<uint32_t>(pv[1]) & 0xFFFF) == (static_cast<uint32_t>(pos.lastMove) & 0xFFFF)) {
        int k = 2;
        while (k < PvRowLength && FromSquareOf(pv[k]) != 0) {
            pv[k - 2] = pv[k];
            ++k;
        }
        pv[k - 2] = 0;
    }
    thisThread.followPv = true;
}

// Whatever the root ends with when it has nothing to search.
static Move NoRootMove() {
    PrincipalVariation()[0] = 0;
    thisThread.rootScore = 0;
    thisThread.rootDepth = 0;
    return 0;
}

namespace {

using search_side::SearchSide;
using search_side::SideView;

// Entry k moves to the front; the entries before it move one place back.
void MoveToFront(MoveEntry* list, int k) {
    const MoveEntry e = list[k];
    std::memmove(list + 1, list, sizeof(MoveEntry) * k);
    list[0] = e;
}

// Makes a root move, searches the reply with the window whose edges are
// `own` (the bound the side to move pushes) and `cut` (the bound that cuts
// it off), and takes the move back. A move that repeats a game position is
// worth the draw score unsearched.
template <int Side>
Score SearchRootMove(const MoveEntry& entry, int depth, Score own, Score cut) {
    using T = SearchSide<Side>;
    const Move m = entry.move;
    PlyMoves()[0] = m;
    T::Make(pos.sideInCheck, m);
    Score v;
    if (entry.score == RepetitionMark) {
        v = 0;
        thisThread.pvTable[1][0] = 0;
    } else {
        const int ep = IsDoublePush(m) ? FromSquareOf(m) + T::PassedOver : 0;
        const Score alpha = Side == 0 ? own : cut, beta = Side == 0 ? cut : own;
        v = T::SearchReply(1, depth, alpha, beta, ep, T::GivesCheck(m));
    }
    T::Unmake(m);
    return v;
}

// The legal root moves in search order: illegal ones dropped, those that
// repeat a game position marked to go first. Returns the end of the list.
template <int Side>
MoveEntry* ListRootMoves(MoveEntry* list) {
    using T = SearchSide<Side>;
    MoveEntry* end = T::Generate(list, pos.sideInCheck, pos.epSquare);
    T::Order(list, end, 0);
    for (MoveEntry* e = list; e < end;) {
        if (!T::Make(pos.sideInCheck, e->move)) {
            *e = *(end - 1);
            --end;
            continue;
        }
        if (RepeatsGamePosition()) e->score = RepetitionMark;
        T::Unmake(e->move);
        ++e;
    }
    SortMoves(list, end);
    return end;
}

// The book may pick one move or shorten the list. Should a damaged style book
// exclude every legal move, the root searches them all rather than give up a
// game that is still on.
MoveEntry* ChooseBookMove(MoveEntry* list, MoveEntry* end, MoveEntry* (*probe)(MoveEntry*, MoveEntry*)) {
    MoveEntry legal[MaxMovesPerList];
    const int count = static_cast<int>(end - list);
    std::memcpy(legal, list, sizeof(MoveEntry) * count);
    MoveEntry* bookEnd = probe(list, end);
    if (bookEnd != list || count == 0) return bookEnd;
    std::memcpy(list, legal, sizeof(MoveEntry) * count);
    return end;
}

// A single candidate is played without search.
Move PlayOnlyMove(Move move) {
    PrincipalVariation()[0] = move;
    PrincipalVariation()[1] = 0;
    PrintThinkingLine(1, 99);
    thisThread.rootScore = 0;
    thisThread.rootDepth = 0;
    return move;
}

// Each step of an iteration answers 0 to go on, or the move the search ends
// with (a move word is never 0).

// The score v of a search in the window (own, cut), own being the side to
// move's lower edge: beyond an edge it is only a bound.
template <int Side>
LineBound BoundIn(Score v, Score own, Score cut) {
    using T = SearchSide<Side>;
    if (!T::Better(v, own)) return UpperBoundLine;
    if (!T::Better(cut, v)) return LowerBoundLine;
    return ExactLine;
}

// The first root move in the aspiration window around the last iteration's
// score; searched again with the window open on the side it fell out of.
// Leaves the best score so far in v.
template <int Side>
Move SearchFirstRootMove(const MoveEntry& first, int i, Score& v) {
    using T = SearchSide<Side>;
    const int n = i + 1;
    const Move m = first.move;
    const Score c = thisThread.lastIterationScore;
    // The window's edge below which (for the side to move) the move fails
    // low, and the edge beyond which it fails high.
    const Score lowEdge = c - T::Sign * AspirationWidth, highEdge = c + T::Sign * AspirationWidth;
    thisThread.rootMoveNumber = 1;
    v = SearchRootMove<Side>(first, i, lowEdge, highEdge);
    if (thisThread.searchAborted) return m;
    thisThread.rootScore = SideView<Side>(v);
    if (FixedTimeSearch() && TargetTimeUsed()) return m;
    SetPrincipalVariation(m);
    PrintThinkingLine(SideView<Side>(v), n, BoundIn<Side>(v, lowEdge, highEdge));
    thisThread.rootFailingLow = false;

    // One re-search with the window (own, cut); reports its score.
    auto research = [&](Score own, Score cut) {
        v = SearchRootMove<Side>(first, i, own, cut);
        if (thisThread.searchAborted) return false;
        thisThread.rootScore = SideView<Side>(v);
        SetPrincipalVariation(m);
        PrintThinkingLine(SideView<Side>(v), n, BoundIn<Side>(v, own, cut));
        return true;
    };
    if (!T::Better(v, lowEdge)) {
        thisThread.rootFailingLow = !FixedTimeSearch();
        if (i > 3 && TimeLimitReached(thisThread.rootFailingLow)) return m;
        if (!research(-T::Sign * MateScore, lowEdge)) return m;
    }
    if (!T::Better(highEdge, v)) {
        if (i > 3 && TimeLimitReached(false)) return m;
        if (!research(highEdge, T::Sign * MateScore)) return m;
    }
    if (FixedTimeSearch() && TargetTimeUsed()) return m;
    thisThread.stableIterations += 1;
    return 0;
}

// A later move that beat the best score t in the zero window is searched
// again with the aspiration width beyond t, and when it gets past that too,
// with the window open on that side. Leaves its value in w.
template <int Side>
Move ResearchBetterMove(const MoveEntry& s, int i, Score t, Score& w, LineBound& bound) {
    using T = SearchSide<Side>;
    w = SearchRootMove<Side>(s, i, t, t + T::Sign * AspirationWidth);
    if (thisThread.searchAborted) return s.move;
    thisThread.rootScore = SideView<Side>(w);
    bound = BoundIn<Side>(w, t, t + T::Sign * AspirationWidth);
    if (!T::Better(t + T::Sign * AspirationWidth, w)) {
        SetPrincipalVariation(s.move);
        PrintThinkingLine(SideView<Side>(w), i + 1, LowerBoundLine);
        const Score own = w;
        w = SearchRootMove<Side>(s, i, own, T::Sign * MateScore);
        if (thisThread.searchAborted) return s.move;
        thisThread.rootScore = SideView<Side>(w);
        bound = BoundIn<Side>(w, own, T::Sign * MateScore);
    }
    return 0;
}

// Every later root move in a zero window at the best score v; one that
// proves better goes to the front of the list and its value becomes v.
template <int Side>
Move SearchLaterRootMoves(MoveEntry* list, int count, int i, Score& v) {
    using T = SearchSide<Side>;
    const int n = i + 1;
    for (int k = 1; k < count; ++k) {
        const MoveEntry s = list[k];
        thisThread.rootMoveNumber = k + 1;
        const Score t = SearchRootMove<Side>(s, i, v, v + T::Sign);
        if (thisThread.searchAborted) return list[0].move;
        if (FixedTimeSearch() && TargetTimeUsed()) return list[0].move;
        if (T::Better(t, v)) {
            thisThread.rootScore = SideView<Side>(t);
            thisThread.stableIterations = 0;
            SetPrincipalVariation(s.move);
            PrintThinkingLine(SideView<Side>(t), n, LowerBoundLine);  // it beat the zero window
            if (i > 3 && TimeLimitReached(thisThread.rootFailingLow)) return s.move;
            Score w;
            LineBound bound = ExactLine;
            if (const Move stop = ResearchBetterMove<Side>(s, i, t, w, bound)) return stop;
            SetPrincipalVariation(s.move);
            PrintThinkingLine(SideView<Side>(w), n, bound);
            MoveToFront(list, k);
            v = w;
            if (FixedTimeSearch() && TargetTimeUsed()) return s.move;
        }
        if (i > 3 && TimeLimitReached(thisThread.rootFailingLow)) return list[0].move;
    }
    return 0;
}

// The iteration is complete with best move `first` and score v: report it
// and apply the stopping rules.
template <int Side>
Move FinishIteration(Move first, int i, Score v) {
    using T = SearchSide<Side>;
    const int n = i + 1;
    thisThread.lastIterationScore = v;
    PrintThinkingLine(SideView<Side>(v), n);
    if (i >= 3 && TargetTimeUsed()) return first;
    if (!FixedTimeSearch()) {
        if (MateEndsSearch() && std::abs(v) > MateBandTop) return first;
    } else if (thisThread.stableIterations >= ExtraPlySearch && IsExpectedBestMove(first)) {
        return first;
    }
    if (IsQuietMove(first)) CreditHistory(T::History(), first, n * n);
    if (searchDepthLimit > 0 && n >= searchDepthLimit) return first;
    if (CheckInput()) return first;
    return 0;
}

// The tables at the root: the nodes may probe up to tablebasePieceLimit men.
// When the tables say the side to move wins, a root move that leads where
// they cannot answer (a promotion into a larger table, say) lowers the limit
// below that position's men, weighed as the pawns and the pieces' weights.
// White's root asks by menCount, Black's by that weighed count.
int PawnsAndPieceWeights() {
    return pos.pieceLists[WhitePawn][0] + pos.pieceLists[BlackPawn][0] + pos.whitePieceWeight + pos.blackPieceWeight;
}

template <int Side>
void LimitTablebaseProbes(MoveEntry* list, int count) {
    using T = SearchSide<Side>;
    thisThread.searchProbeLimit = tablebasePieceLimit;
    if ((Side == 0 ? pos.menCount : PawnsAndPieceWeights()) > thisThread.searchProbeLimit) return;
    const Score r = ProbeTablebase(0, Side, pos.epSquare);
    if (!T::Better(r, T::Sign * MateBandTop)) return;
    for (int k = 0; k < count; ++k) {
        const Move m = list[k].move;
        T::Make(pos.sideInCheck, m);
        // Whether the move leaves the tables is a matter of material: the
        // stored entry answers even where a double push gives the opponent an
        // en-passant capture, so that does not turn probing off.
        if (ProbeTablebase(0, 1 - Side, 0) == NoTablebaseResult) {
            const int n = PawnsAndPieceWeights() - 1;
            if (n < thisThread.searchProbeLimit) thisThread.searchProbeLimit = n;
        }
        T::Unmake(m);
    }
}

template <int Side>
Move SearchRoot() {
    PrepareSearch();
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = ListRootMoves<Side>(list);
    if (rootUsesBook && !rootAnalysis) end = ChooseBookMove(list, end, Side == 0 ? ProbeBookWhite : ProbeBookBlack);
    const int count = static_cast<int>(end - list);
    thisThread.rootMoveCount = count;
    thisThread.rootMoveNumber = 0;
    if (count == 0) return NoRootMove();
    if (count == 1) return PlayOnlyMove(list[0].move);
    LimitTablebaseProbes<Side>(list, count);

    thisThread.stableIterations = 0;
    for (int i = 0; i < MaxIterations; ++i) {
        thisThread.rootDepth = i + 1;
        thisThread.followPv = true;
        Score v;
        if (const Move stop = SearchFirstRootMove<Side>(list[0], i, v)) return stop;
        if (const Move stop = SearchLaterRootMoves<Side>(list, count, i, v)) return stop;
        if (const Move stop = FinishIteration<Side>(list[0].move, i, v)) return stop;
    }
    return list[0].move;
}

}  // namespace

Move SearchRootWhite() { return SearchRoot<0>(); }
Move SearchRootBlack() { return SearchRoot<1>(); }
