// Iterative deepening and the root search, as White/Black twins.
#include "search/root_search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/control_state.h"
#include "control/input_poll.h"
#include "control/timeman.h"
#include "eval/evaluate.h"
#include "position/gamerecord.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/setup.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/transposition.h"
#include "search/tree_search.h"

Score rootScore = 0;
int rootDepth = 0;
Score lastIterationScore = 0;
int stableIterations = 0;
bool rootFailingLow = false;
int ExtraPlySearch = 3;
int iterationLimit = 0;
int searchDepthLimit = 0;

constexpr Score AspirationWidth = 31;

// Deadline and input tests; a run limited to a fixed number of iterations
// (the search signature) ignores them so that its tree never depends on time.
static inline bool TargetUsed() { return iterationLimit <= 0 && TargetTimeUsed(); }
static inline bool LimitReached(bool hard) { return iterationLimit <= 0 && TimeLimitReached(hard); }
static inline bool InputStops() { return iterationLimit <= 0 && CheckInput(); }

void PrintThinkingLine(Score score, int depth) {
    if (!control.postThinking) return;
    const int32_t elapsed = ElapsedCentiseconds();
    const unsigned long long nodes = static_cast<unsigned long long>(searchNodes) + quiescenceNodes;
    std::printf("%2d %3d %6d %9llu ", depth, static_cast<int>(score), static_cast<int>(elapsed), nodes);
    char text[MoveTextSize];
    for (int k = 0; k < PvRowLength && FromSquareOf(PrincipalVariation[k]) != 0; ++k) {
        MoveToText(text, PrincipalVariation[k]);
        std::printf("%s ", text);
    }
    std::printf("\n");
    std::fflush(stdout);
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
    SelectMakeRoutines();
    std::memset(historyWhite, 0, sizeof(HistoryTable));
    std::memset(historyBlack, 0, sizeof(HistoryTable));
    rootCastlingRightsWhite = (whiteKingsideBlock == 0) + (whiteQueensideBlock == 0);
    rootCastlingRightsBlack = (blackKingsideBlock == 0) + (blackQueensideBlock == 0);
    searchAborted = 0;
    quiescenceNodes = 0;
    searchNodes = 0;
    // The first plies of the search see the moves really played before the root.
    plyMoves[-1] = lastMove;
    plyMoves[-2] = previousMove;

    // The opponent played the reply we expected: follow the old line from
    // its third entry.
    Move* pv = PrincipalVariation;
    if (FromSquareOf(pv[1]) != 0 &&
        (static_cast<uint32_t>(pv[1]) & 0xFFFF) == (static_cast<uint32_t>(lastMove) & 0xFFFF)) {
        int k = 2;
        while (k < PvRowLength && FromSquareOf(pv[k]) != 0) {
            pv[k - 2] = pv[k];
            ++k;
        }
        pv[k - 2] = 0;
    }
    followPv = true;
}

// Whatever the root ends with when it has nothing to search.
static Move NoRootMove() {
    PrincipalVariation[0] = 0;
    rootScore = 0;
    rootDepth = 0;
    return 0;
}

static Score SearchRootMoveWhite(const MoveEntry& entry, int depth, Score alpha, Score beta) {
    const Move m = entry.move;
    plyMoves[0] = m;
    MakeWhite(sideInCheck, m);
    Score v;
    if (entry.score == RepetitionMark) {
        v = 0;
        PvTable[1][0] = 0;
    } else {
        const int ep = IsDoublePush(m) ? FromSquareOf(m) - 10 : 0;
        v = SearchBlack(1, depth, alpha, beta, ep, GivesCheckWhite(m));
    }
    UnmakeWhite(m);
    return v;
}

static Score SearchRootMoveBlack(const MoveEntry& entry, int depth, Score alpha, Score beta) {
    const Move m = entry.move;
    plyMoves[0] = m;
    MakeBlack(sideInCheck, m);
    Score v;
    if (entry.score == RepetitionMark) {
        v = 0;
        PvTable[1][0] = 0;
    } else {
        const int ep = IsDoublePush(m) ? FromSquareOf(m) + 10 : 0;
        v = SearchWhite(1, depth, alpha, beta, ep, GivesCheckBlack(m));
    }
    UnmakeBlack(m);
    return v;
}

// Entry k moves to the front; the entries before it move one place back.
static void MoveToFront(MoveEntry* list, int k) {
    const MoveEntry e = list[k];
    std::memmove(list + 1, list, sizeof(MoveEntry) * k);
    list[0] = e;
}

Move SearchRootWhite() {
    PrepareSearch();
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = GenerateMovesWhite(list, sideInCheck, epSquare);
    OrderMovesWhite(list, end, 0);
    for (MoveEntry* e = list; e < end;) {
        if (!MakeWhite(sideInCheck, e->move)) {
            *e = *(end - 1);
            --end;
            continue;
        }
        if (RepeatsGamePosition()) e->score = RepetitionMark;
        UnmakeWhite(e->move);
        ++e;
    }
    SortMoves(list, end);
    // The opening book chooses here, once it is built (it may shorten the list).
    const int count = static_cast<int>(end - list);
    if (count == 0) return NoRootMove();
    if (count == 1) {
        PrincipalVariation[0] = list[0].move;
        PrincipalVariation[1] = 0;
        PrintThinkingLine(1, 99);
        rootScore = 0;
        rootDepth = 0;
        return list[0].move;
    }
    // The root's endgame tablebase probe belongs here, once tables can be registered.

    stableIterations = 0;
    for (int i = 0; i < MaxIterations; ++i) {
        const int n = i + 1;
        rootDepth = n;
        followPv = true;
        const Move m = list[0].move;
        const Score c = lastIterationScore;
        Score v = SearchRootMoveWhite(list[0], i, c - AspirationWidth, c + AspirationWidth);
        if (searchAborted) return m;
        rootScore = v;
        if (control.fixedTime && TargetUsed()) return m;
        SetPrincipalVariation(m);
        PrintThinkingLine(v, n);
        rootFailingLow = false;
        if (v <= c - AspirationWidth) {
            rootFailingLow = !control.fixedTime;
            if (i > 3 && LimitReached(rootFailingLow)) return m;
            v = SearchRootMoveWhite(list[0], i, -32767, c - AspirationWidth);
            if (searchAborted) return m;
            rootScore = v;
            SetPrincipalVariation(m);
            PrintThinkingLine(v, n);
        }
        if (v >= c + AspirationWidth) {
            if (i > 3 && LimitReached(false)) return m;
            v = SearchRootMoveWhite(list[0], i, c + AspirationWidth, 32767);
            if (searchAborted) return m;
            rootScore = v;
            SetPrincipalVariation(m);
            PrintThinkingLine(v, n);
        }
        if (control.fixedTime && TargetUsed()) return m;
        stableIterations += 1;

        for (int k = 1; k < count; ++k) {
            const MoveEntry s = list[k];
            const Score t = SearchRootMoveWhite(s, i, v, v + 1);
            if (searchAborted) return list[0].move;
            if (control.fixedTime && TargetUsed()) return list[0].move;
            if (t > v) {
                rootScore = t;
                stableIterations = 0;
                SetPrincipalVariation(s.move);
                PrintThinkingLine(t, n);
                if (i > 3 && LimitReached(rootFailingLow)) return s.move;
                plyMoves[0] = s.move;
                MakeWhite(sideInCheck, s.move);
                Score w = 0;
                if (s.score != RepetitionMark) {
                    const int ep = IsDoublePush(s.move) ? FromSquareOf(s.move) - 10 : 0;
                    const int check = GivesCheckWhite(s.move);
                    w = SearchBlack(1, i, t, t + AspirationWidth, ep, check);
                    if (searchAborted) {
                        UnmakeWhite(s.move);
                        return s.move;
                    }
                    rootScore = w;
                    if (w >= t + AspirationWidth) {
                        SetPrincipalVariation(s.move);
                        PrintThinkingLine(w, n);
                        w = SearchBlack(1, i, w, 32767, ep, check);
                        if (searchAborted) {
                            UnmakeWhite(s.move);
                            return s.move;
                        }
                        rootScore = w;
                    }
                }
                UnmakeWhite(s.move);
                SetPrincipalVariation(s.move);
                PrintThinkingLine(w, n);
                MoveToFront(list, k);
                v = w;
                if (control.fixedTime && TargetUsed()) return s.move;
            }
            if (i > 3 && LimitReached(rootFailingLow)) return list[0].move;
        }

        lastIterationScore = v;
        PrintThinkingLine(v, n);
        const Move first = list[0].move;
        if (i >= 3 && TargetUsed()) return first;
        if (!control.fixedTime) {
            if (!control.analyzeMode && !control.ponderSearch && std::abs(v) > 16383) return first;
        } else if (stableIterations >= ExtraPlySearch && IsExpectedBestMove(first)) {
            return first;
        }
        if (IsQuietMove(first)) CreditHistory(historyWhite, first, n * n);
        if (iterationLimit > 0 && n >= iterationLimit) return first;
        if (searchDepthLimit > 0 && n >= searchDepthLimit) return first;
        if (InputStops()) return first;
    }
    return list[0].move;
}

Move SearchRootBlack() {
    PrepareSearch();
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = GenerateMovesBlack(list, sideInCheck, epSquare);
    OrderMovesBlack(list, end, 0);
    for (MoveEntry* e = list; e < end;) {
        if (!MakeBlack(sideInCheck, e->move)) {
            *e = *(end - 1);
            --end;
            continue;
        }
        if (RepeatsGamePosition()) e->score = RepetitionMark;
        UnmakeBlack(e->move);
        ++e;
    }
    SortMoves(list, end);
    // The opening book chooses here, once it is built (it may shorten the list).
    const int count = static_cast<int>(end - list);
    if (count == 0) return NoRootMove();
    if (count == 1) {
        PrincipalVariation[0] = list[0].move;
        PrincipalVariation[1] = 0;
        PrintThinkingLine(1, 99);
        rootScore = 0;
        rootDepth = 0;
        return list[0].move;
    }
    // The root's endgame tablebase probe belongs here, once tables can be registered.

    stableIterations = 0;
    for (int i = 0; i < MaxIterations; ++i) {
        const int n = i + 1;
        rootDepth = n;
        followPv = true;
        const Move m = list[0].move;
        const Score c = lastIterationScore;
        Score v = SearchRootMoveBlack(list[0], i, c - AspirationWidth, c + AspirationWidth);
        if (searchAborted) return m;
        rootScore = -v;
        if (control.fixedTime && TargetUsed()) return m;
        SetPrincipalVariation(m);
        PrintThinkingLine(-v, n);
        rootFailingLow = false;
        // Black fails low when the score rises.
        if (v >= c + AspirationWidth) {
            rootFailingLow = !control.fixedTime;
            if (i > 3 && LimitReached(rootFailingLow)) return m;
            v = SearchRootMoveBlack(list[0], i, c + AspirationWidth, 32767);
            if (searchAborted) return m;
            rootScore = -v;
            SetPrincipalVariation(m);
            PrintThinkingLine(-v, n);
        }
        if (v <= c - AspirationWidth) {
            if (i > 3 && LimitReached(false)) return m;
            v = SearchRootMoveBlack(list[0], i, -32767, c - AspirationWidth);
            if (searchAborted) return m;
            rootScore = -v;
            SetPrincipalVariation(m);
            PrintThinkingLine(-v, n);
        }
        if (control.fixedTime && TargetUsed()) return m;
        stableIterations += 1;

        for (int k = 1; k < count; ++k) {
            const MoveEntry s = list[k];
            const Score t = SearchRootMoveBlack(s, i, v - 1, v);
            if (searchAborted) return list[0].move;
            if (control.fixedTime && TargetUsed()) return list[0].move;
            if (t < v) {
                rootScore = -t;
                stableIterations = 0;
                SetPrincipalVariation(s.move);
                PrintThinkingLine(-t, n);
                if (i > 3 && LimitReached(rootFailingLow)) return s.move;
                plyMoves[0] = s.move;
                MakeBlack(sideInCheck, s.move);
                Score w = 0;
                if (s.score != RepetitionMark) {
                    const int ep = IsDoublePush(s.move) ? FromSquareOf(s.move) + 10 : 0;
                    const int check = GivesCheckBlack(s.move);
                    w = SearchWhite(1, i, t - AspirationWidth, t, ep, check);
                    if (searchAborted) {
                        UnmakeBlack(s.move);
                        return s.move;
                    }
                    rootScore = -w;
                    if (w <= t - AspirationWidth) {
                        SetPrincipalVariation(s.move);
                        PrintThinkingLine(-w, n);
                        w = SearchWhite(1, i, -32767, w, ep, check);
                        if (searchAborted) {
                            UnmakeBlack(s.move);
                            return s.move;
                        }
                        rootScore = -w;
                    }
                }
                UnmakeBlack(s.move);
                SetPrincipalVariation(s.move);
                PrintThinkingLine(-w, n);
                MoveToFront(list, k);
                v = w;
                if (control.fixedTime && TargetUsed()) return s.move;
            }
            if (i > 3 && LimitReached(rootFailingLow)) return list[0].move;
        }

        lastIterationScore = v;
        PrintThinkingLine(-v, n);
        const Move first = list[0].move;
        if (i >= 3 && TargetUsed()) return first;
        if (!control.fixedTime) {
            if (!control.analyzeMode && !control.ponderSearch && std::abs(v) > 16383) return first;
        } else if (stableIterations >= ExtraPlySearch && IsExpectedBestMove(first)) {
            return first;
        }
        if (IsQuietMove(first)) CreditHistory(historyBlack, first, n * n);
        if (iterationLimit > 0 && n >= iterationLimit) return first;
        if (searchDepthLimit > 0 && n >= searchDepthLimit) return first;
        if (InputStops()) return first;
    }
    return list[0].move;
}

const char* const SignaturePositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "rnbqkb1r/pppp1ppp/3n4/8/2BQ4/5N2/PPP2PPP/RNB1K2R w KQkq -",
    "8/3k4/4R3/1p1r1p2/p4P2/P1K1P3/1P6/8 w - -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3",
};
const int SignaturePositionCount = static_cast<int>(sizeof(SignaturePositions) / sizeof(SignaturePositions[0]));

uint64_t SignatureNodes(int position, int iterations) {
    const bool savedFixedTime = control.fixedTime, savedPost = control.postThinking;
    control.postThinking = false;
    control.fixedTime = true;
    SetupFromString(SignaturePositions[position]);
    std::memset(historyWhite, 0, sizeof(HistoryTable));
    std::memset(historyBlack, 0, sizeof(HistoryTable));
    ClearBestMoveTables();
    ClearTranspositionTables();
    std::memset(PvTable, 0, sizeof(PvTable));
    lastIterationScore = 0;
    iterationLimit = iterations;
    if (sideToMove == 0) SearchRootWhite();
    else SearchRootBlack();
    iterationLimit = 0;
    control.fixedTime = savedFixedTime;
    control.postThinking = savedPost;
    return static_cast<uint64_t>(searchNodes) + quiescenceNodes;
}

uint64_t SearchSignature(int iterations) {
    uint64_t total = 0;
    for (int k = 0; k < SignaturePositionCount; ++k) total += SignatureNodes(k, iterations);
    return total;
}
