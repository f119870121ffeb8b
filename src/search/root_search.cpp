// Iterative deepening and the root search, as White/Black twins.
#include "search/root_search.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "eval/evaluate.h"
#include "frontend/front_end.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "platform/clock.h"
#include "position/consistency.h"
#include "position/gamerecord.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/setup.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/root_moves.h"
#include "search/search_limits.h"
#include "search/search_driver.h"
#include "search/search_side.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "search/transposition.h"
#include "search/tree_search.h"

int ExtraPlySearch = 3;
bool rootUsesBook = true;
SearchLimits searchLimits;
bool staggerHelpers = true;
bool turnHelperRootMoves = true;

constexpr Score AspirationWidth = 31;


int multiPv = 1;


const Move* ReportedLine() {
    return thisThread.reportedLine != nullptr ? thisThread.reportedLine : PrincipalVariation();
}

int RootMovesSearched() { return thisThread.movesOfEarlierLines + thisThread.rootMoveNumber; }
int CurrentMoveNumber() { return thisThread.currentLine + thisThread.rootMoveNumber; }

static ReportBound ReportedBound(LineBound bound) {
    return bound == LowerBoundLine ? ReportBound::Lower : bound == UpperBoundLine ? ReportBound::Upper : ReportBound::Exact;
}

SearchReport RootReport() {
    SearchReport report;
    report.depth = thisThread.rootDepth;
    report.selectiveDepth = thisThread.selectiveDepth;
    report.score = thisThread.rootScore;
    report.bound = ReportedBound(thisThread.rootLineBound);
    report.nodes = SearchNodesAllThreads();
    report.tablebaseHits = TablebaseHitsAllThreads();
    report.lineNumber = thisThread.reportedLineNumber;
    report.line = PrincipalVariation();
    report.rootMove = PlyMoves()[0];
    report.rootMovesSearched = RootMovesSearched();
    report.rootMoveCount = thisThread.rootMoveCount;
    return report;
}

// A line of the main thread; `searched` is false for a move chosen without a search.
static void ReportRootLine(Score score, int depth, LineBound bound, bool searched) {
    thisThread.rootLineBound = bound;
    // Helper threads report nothing.
    if (thisThread.lineSilent || thisThread.threadIndex != 0) return;
    SearchReport report = RootReport();
    report.depth = depth;
    report.score = score;
    report.searched = searched;
    report.line = ReportedLine();
    ReportLine(report);
}

void PrintThinkingLine(Score score, int depth, LineBound bound) { ReportRootLine(score, depth, bound, true); }

bool IsExpectedBestMove(Move move) {
    for (int k = 0; k < epdBestMoveCount && k < MaxEpdBestMoves; ++k)
        if ((static_cast<uint32_t>(epdBestMoves[k]) & 0xFFFF) == (static_cast<uint32_t>(move) & 0xFFFF)) return true;
    return false;
}

// The principal variation becomes move followed by the line found below it.
static void SetPrincipalVariation(Move move) { UpdatePvRow(0, move); }

// What every thread of a search starts from: its own histories and counts.
static void PrepareThread() {
    std::memset(generator.historyWhite, 0, sizeof(HistoryTable));
    std::memset(generator.historyBlack, 0, sizeof(HistoryTable));
    SetRootCastlingRights();
    thisThread.searchAborted = 0;
    thisThread.quiescenceNodes = 0;
    thisThread.searchNodes = 0;
    thisThread.tablebaseHits = 0;
    thisThread.selectiveDepth = 0;
    thisThread.completedDepth = 0;
    // The first plies of the search see the moves really played before the root.
    PlyMoves()[-1] = pos.lastMove;
    PlyMoves()[-2] = pos.previousMove;
}

// Work common to both twins before the moves are listed. The make routines
// were chosen before the search started (StartSearch) and stay for the whole
// of it: no thread rewrites them under another.
static void PrepareSearch() {
    assert(PositionIsConsistent());
    PrepareThread();
    // A root answered without search (one move, none) starts no helper:
    // what the helpers completed in the search before is not this one's.
    ForgetHelperIterations();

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

// A helper thread has no limits of its own: it reads no clock and no input,
// and searches on until the main thread's search stops it.
inline bool IsMainThread() { return thisThread.threadIndex == 0; }
inline bool FixedTime() { return IsMainThread() && FixedTimeSearch(); }
inline bool TargetUsed() { return IsMainThread() && TargetTimeUsed(); }
inline bool TimeUp(bool hard) { return IsMainThread() && TimeLimitReached(hard); }
inline bool MateEnds() { return IsMainThread() && MateEndsSearch(); }
inline bool StopBetweenIterations() {
    return IsMainThread() ? CheckInput() : helpersStop.load(std::memory_order_relaxed);
}

// The root starts on its move number (from 1) of the line's list.
void StartRootMove(int number, Move move) {
    thisThread.rootMoveNumber = number;
    if (thisThread.threadIndex == 0) frontEnd.rootMoveStarts(move, CurrentMoveNumber());
}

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
        if (!RootMoveAllowed(searchLimits.moves, e->move) || !T::Make(pos.sideInCheck, e->move)) {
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
    ReportRootLine(1, 99, ExactLine, false);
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
    StartRootMove(1, m);
    v = SearchRootMove<Side>(first, i, lowEdge, highEdge);
    if (thisThread.searchAborted) return m;
    thisThread.rootScore = SideView<Side>(v);
    if (FixedTime() && TargetUsed()) return m;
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
        thisThread.rootFailingLow = !FixedTime();
        if (i > 3 && TimeUp(thisThread.rootFailingLow)) return m;
        if (!research(-T::Sign * MateScore, lowEdge)) return m;
    }
    if (!T::Better(highEdge, v)) {
        if (i > 3 && TimeUp(false)) return m;
        if (!research(highEdge, T::Sign * MateScore)) return m;
    }
    if (FixedTime() && TargetUsed()) return m;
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
        StartRootMove(k + 1, s.move);
        const Score t = SearchRootMove<Side>(s, i, v, v + T::Sign);
        if (thisThread.searchAborted) return list[0].move;
        if (FixedTime() && TargetUsed()) return list[0].move;
        if (T::Better(t, v)) {
            thisThread.rootScore = SideView<Side>(t);
            thisThread.stableIterations = 0;
            SetPrincipalVariation(s.move);
            PrintThinkingLine(SideView<Side>(t), n, LowerBoundLine);  // it beat the zero window
            if (i > 3 && TimeUp(thisThread.rootFailingLow)) return s.move;
            Score w;
            LineBound bound = ExactLine;
            if (const Move stop = ResearchBetterMove<Side>(s, i, t, w, bound)) return stop;
            SetPrincipalVariation(s.move);
            PrintThinkingLine(SideView<Side>(w), n, bound);
            MoveToFront(list, k);
            v = w;
            if (FixedTime() && TargetUsed()) return s.move;
        }
        if (i > 3 && TimeUp(thisThread.rootFailingLow)) return list[0].move;
    }
    return 0;
}

// ---- Several lines --------------------------------------------------------------------

// Lines the interface sees: those it asked for, as far as there are moves.
int ShownLines() {
    return searchLimits.lines < thisThread.rootLineCount ? searchLimits.lines : thisThread.rootLineCount;
}

// The principal variation as it stands is line k's, with its score.
void RecordLine(int k, Score score, LineBound bound) {
    RootLine& line = thisThread.rootLines[k];
    int j = 0;
    for (; j < PvRowLength - 1 && PrincipalVariation()[j] != 0; ++j) line.pv[j] = PrincipalVariation()[j];
    line.pv[j] = 0;
    line.score = score;
    line.bound = bound;
}

// Lines after the first in order of score (line 1, the move to play, stays first).
void SortLaterLines() {
    for (int k = 2; k < thisThread.rootLineCount; ++k)
        for (int j = k; j > 1 && thisThread.rootLines[j].score > thisThread.rootLines[j - 1].score; --j)
            std::swap(thisThread.rootLines[j], thisThread.rootLines[j - 1]);
}

// The complete iteration's lines, best first.
void ReportLines(int n) {
    for (int k = 0; k < ShownLines(); ++k) {
        thisThread.reportedLine = thisThread.rootLines[k].pv;
        thisThread.reportedLineNumber = k + 1;
        PrintThinkingLine(thisThread.rootLines[k].score, n, thisThread.rootLines[k].bound);
    }
    thisThread.reportedLine = nullptr;
    thisThread.reportedLineNumber = 1;
}

bool InEarlierLine(Move move, int line) {
    for (int j = 0; j < line; ++j)
        if (thisThread.rootLines[j].pv[0] == move) return true;
    return false;
}

// What a further line must leave as line 1 had it.
struct LineOneState {
    Move pv[PvRowLength];
    Score centre, score;
    int stable;
    bool failingLow;
    LineBound bound;
};

// Line `line` (from 0) of iteration i: the root moves that no earlier line
// took, searched like the whole root (the aspiration window around this
// line's own score of the last iteration, the zero window for the others)
// but silently and without touching line 1's iteration state. False when
// the search must stop.
template <int Side>
bool SearchLine(const MoveEntry* list, int count, int line, int i) {
    MoveEntry moves[MaxMovesPerList];
    int m = 0;
    for (int k = 0; k < count; ++k)
        if (!InEarlierLine(list[k].move, line)) moves[m++] = list[k];
    LineOneState lineOne;
    std::memcpy(lineOne.pv, PrincipalVariation(), sizeof lineOne.pv);
    lineOne.centre = thisThread.lastIterationScore;
    lineOne.score = thisThread.rootScore;
    lineOne.stable = thisThread.stableIterations;
    lineOne.failingLow = thisThread.rootFailingLow;
    lineOne.bound = thisThread.rootLineBound;

    // The line's move of the last iteration goes first, and its line is followed.
    thisThread.followPv = false;
    PrincipalVariation()[0] = 0;
    thisThread.lastIterationScore = SideView<Side>(thisThread.rootLines[line - 1].score);
    if (i > 0) {
        thisThread.lastIterationScore = thisThread.lineCentres[line];
        for (int k = 0; k < m; ++k) {
            if (moves[k].move != thisThread.rootLines[line].pv[0]) continue;
            MoveToFront(moves, k);
            std::memcpy(PrincipalVariation(), thisThread.rootLines[line].pv, sizeof thisThread.rootLines[line].pv);
            thisThread.followPv = true;
            break;
        }
    }
    thisThread.movesOfEarlierLines += count - (line - 1);
    thisThread.currentLine = line;
    thisThread.lineSilent = true;
    Score v;
    Move stop = SearchFirstRootMove<Side>(moves[0], i, v);
    if (stop == 0) stop = SearchLaterRootMoves<Side>(moves, m, i, v);
    // A line shown beside others needs its own score, not a bound from
    // windows set by another line: its move is searched once more, open.
    if (stop == 0 && thisThread.rootLineBound != ExactLine) {
        using T = SearchSide<Side>;
        v = SearchRootMove<Side>(moves[0], i, -T::Sign * MateScore, T::Sign * MateScore);
        if (thisThread.searchAborted) stop = moves[0].move;
        SetPrincipalVariation(moves[0].move);
        thisThread.rootLineBound = ExactLine;
    }
    thisThread.lineSilent = false;
    if (stop == 0) {
        RecordLine(line, SideView<Side>(v), thisThread.rootLineBound);
        thisThread.lineCentres[line] = v;
    }

    std::memcpy(PrincipalVariation(), lineOne.pv, sizeof lineOne.pv);
    thisThread.lastIterationScore = lineOne.centre;
    thisThread.rootScore = lineOne.score;
    thisThread.stableIterations = lineOne.stable;
    thisThread.rootFailingLow = lineOne.failingLow;
    thisThread.rootLineBound = lineOne.bound;
    return stop == 0;
}

// ---- A strength below the engine's own ---------------------------------------------------


void KeepWeakCandidates() {
    thisThread.weakCandidateCount = thisThread.rootLineCount < WeakLineCount ? thisThread.rootLineCount : WeakLineCount;
    for (int k = 0; k < thisThread.weakCandidateCount; ++k) thisThread.weakCandidates[k] = thisThread.rootLines[k];
}

// The weak player's move: one of the last complete iteration's lines, whose
// moves become the principal variation (the expected reply is that line's).
// A game's move then takes its natural time: the weak search ends early,
// and the answer waits for the target time unless the interface speaks.
Move PlayWeakly(Move searched) {
    Move move = searched;
    if (thisThread.weakCandidateCount > 0) {
        const RootLine& line = thisThread.weakCandidates[ChooseWeakLine(thisThread.weakCandidates, thisThread.weakCandidateCount)];
        std::memcpy(PrincipalVariation(), line.pv, sizeof line.pv);
        thisThread.rootScore = line.score;
        move = line.pv[0];
    }
    if (MateEnds() && !FixedTime())
        while (!TargetUsed() && !StopBetweenIterations()) SleepMilliseconds(10);
    return move;
}

// The iteration is complete with best move `first` and score v: report it
// and apply the stopping rules.
template <int Side>
Move FinishIteration(Move first, int i, Score v) {
    using T = SearchSide<Side>;
    const int n = i + 1;
    thisThread.lastIterationScore = v;
    thisThread.completedDepth = n;
    if (!IsMainThread()) RecordHelperIteration(n, SideView<Side>(v), first);
    if (thisThread.weakDepth > 0) KeepWeakCandidates();
    if (ShownLines() > 1) ReportLines(n);
    else PrintThinkingLine(SideView<Side>(v), n);
    if (i >= 3 && TargetUsed()) return first;
    if (!FixedTime()) {
        if (MateEnds() && std::abs(v) > MateBandTop) return first;
    } else if (thisThread.stableIterations >= ExtraPlySearch && IsExpectedBestMove(first)) {
        return first;
    }
    if (IsQuietMove(first)) CreditHistory(T::History(), first, n * n);
    if (searchLimits.depth > 0 && n >= searchLimits.depth) return first;
    if (thisThread.weakDepth > 0 && n >= thisThread.weakDepth) return first;
    if (StopBetweenIterations()) return first;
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

// Iterative deepening over the root list, from iteration `first` (0: depth 1).
template <int Side>
Move Deepen(MoveEntry* list, int count, int first) {
    thisThread.stableIterations = 0;
    for (int i = first; i < MaxIterations; ++i) {
        thisThread.rootDepth = i + 1;
        thisThread.followPv = true;
        thisThread.currentLine = 0;
        thisThread.movesOfEarlierLines = 0;
        Score v;
        // Shown beside others, line 1 too reports only with them at the end
        // of the iteration: a line of its own in the middle would stand next
        // to the others of the iteration before, which may hold its move.
        thisThread.lineSilent = ShownLines() > 1;
        if (const Move stop = SearchFirstRootMove<Side>(list[0], i, v)) return stop;
        if (const Move stop = SearchLaterRootMoves<Side>(list, count, i, v)) return stop;
        thisThread.lineSilent = false;
        if (thisThread.rootLineCount > 1) {
            RecordLine(0, SideView<Side>(v), ExactLine);
            for (int line = 1; line < thisThread.rootLineCount; ++line)
                if (!SearchLine<Side>(list, count, line, i)) return list[0].move;
            SortLaterLines();
        }
        if (const Move stop = FinishIteration<Side>(list[0].move, i, v)) return stop;
    }
    return list[0].move;
}


template <int Side>
Move SearchRoot() {
    PrepareSearch();
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = ListRootMoves<Side>(list);
    // Moves the interface chose are searched, not left to the book.
    const bool chosenMoves = RootMoveSetActive(searchLimits.moves);
    if (rootUsesBook && !searchLimits.analysis && !chosenMoves)
        end = ChooseBookMove(list, end, Side == 0 ? ProbeBookWhite : ProbeBookBlack);
    const int count = static_cast<int>(end - list);
    thisThread.weakDepth = StrengthLimited() ? WeakSearchDepth() : 0;
    thisThread.weakCandidateCount = 0;
    const int asked = searchLimits.lines;
    const int lines = thisThread.weakDepth > 0 && asked < WeakLineCount ? WeakLineCount : asked;
    thisThread.rootLineCount = lines < count ? lines : (count > 0 ? count : 1);
    thisThread.reportedLine = nullptr;
    thisThread.reportedLineNumber = asked > 1 ? 1 : 0;
    thisThread.lineSilent = false;
    thisThread.currentLine = 0;
    thisThread.movesOfEarlierLines = 0;
    thisThread.rootMoveCount = 0;
    for (int line = 0; line < thisThread.rootLineCount; ++line) thisThread.rootMoveCount += count - line;
    thisThread.rootMoveNumber = 0;
    if (count == 0) return NoRootMove();
    // One move chosen for analysis is searched: its score is what was asked.
    if (count == 1 && !(chosenMoves && !MateEndsSearch())) return PlayOnlyMove(list[0].move);
    LimitTablebaseProbes<Side>(list, count);
    StartHelpers(Side, list, count);
    // The main thread's move is played, never a helper's: in 463 searches of 2 seconds with 4 threads a helper
    // had completed a deeper iteration than the main thread when it stopped
    // twice, never one with a better score: a helper's deeper, better result
    // was never there to take (tools/helper_choices.py candidates).
    const Move searched = Deepen<Side>(list, count, 0);
    StopHelpers();
    return thisThread.weakDepth > 0 ? PlayWeakly(searched) : searched;
}

}  // namespace

Move SearchRootWhite() { return SearchRoot<0>(); }
Move SearchRootBlack() { return SearchRoot<1>(); }

void SearchRootHelper(int side, MoveEntry* list, int count) {
    PrepareThread();
    thisThread.followPv = true;
    // One line, at the engine's full strength: what the main thread shows
    // and plays is its own.
    thisThread.rootLineCount = 1;
    thisThread.weakDepth = 0;
    thisThread.reportedLine = nullptr;
    thisThread.currentLine = 0;
    thisThread.movesOfEarlierLines = 0;
    thisThread.rootMoveCount = count;
    thisThread.rootMoveNumber = 0;
    // Every other helper starts one iteration deeper, so that the threads do
    // not all finish the same iterations at the same moments. Helpers that all
    // deepen from depth 1 reached depth 10 about as fast (131 s against 139 s
    // with 4 threads over the benchmark's positions, within the noise of four
    // interleaved rounds; tools/helper_choices.py depth); the staggered ones
    // stay because they are what the games of 4 threads against 1 and against
    // Stockfish's levels measured.
    const int first = staggerHelpers ? thisThread.threadIndex % 2 : 0;
    // Helper k of n takes the moves after the first turned by k/n of their
    // number: the threads refute different moves first, and each finds the
    // others' refutations in the shared table instead of repeating them, so
    // the main thread completes its iterations sooner (to depth 10 on the
    // benchmark's positions with 4 threads, 25.7 s against 37.8 s in the main
    // thread's order over three rounds; tools/helper_choices.py depth). The first move, searched
    // in the aspiration window for the iteration's score, stays first.
    if (turnHelperRootMoves && count > 2)
        std::rotate(list + 1, list + 1 + thisThread.threadIndex * (count - 1) / SearchThreadCount(), list + count);
    if (side == 0)
        Deepen<0>(list, count, first);
    else
        Deepen<1>(list, count, first);
}
