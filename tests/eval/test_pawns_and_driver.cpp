// Pawn structure, the pawn table, passed pawns, the pawn race and the
// evaluation driver's own steps, checked against hand-computed values.
#include <gtest/gtest.h>

#include <cstring>

#include "eval/endgame.h"
#include "eval/eval_common.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "eval/passed_pawns.h"
#include "eval/pawns.h"
#include "position/position.h"
#include "position/setup.h"
#include "support/test_position_setup.h"

namespace {

class EvalCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitForTests();
        evalState.rootCastlingRightsWhite = evalState.rootCastlingRightsBlack = 0;
    }
    static void Setup(const char* fen) {
        ASSERT_TRUE(SetupForTests(fen)) << fen;
        pos.whiteCastled = pos.blackCastled = 0;
    }
};

constexpr int FileA = 128, FileB = 64, FileC = 32, FileD = 16, FileE = 8;

// ---- Shared tables ---------------------------------------------------------------

TEST_F(EvalCoreTest, SharedTablesFollowTheBoardLayout) {
    EXPECT_EQ(MirrorSquare[A8], A1);
    EXPECT_EQ(MirrorSquare[E7], E2);
    EXPECT_EQ(MirrorSquare[H1], H8);
    EXPECT_EQ(MirrorSquare[0], 0);
    EXPECT_EQ(MirrorSquare[29], 0);
    for (int i = 0; i < 64; ++i) {
        const Square s = SquareFrom64[i];
        EXPECT_EQ(MirrorSquare[MirrorSquare[s]], s);
        EXPECT_EQ(FileOf[MirrorSquare[s]], FileOf[s]);
        EXPECT_EQ(RankOf[MirrorSquare[s]], 9 - RankOf[s]);
        EXPECT_EQ(LightSquare[s], (FileOf[s] + RankOf[s]) % 2) << s;
    }
    EXPECT_EQ(LightSquare[A8], 1);
    EXPECT_EQ(LightSquare[H1], 1);
    EXPECT_EQ(LightSquare[A1], 0);
    EXPECT_EQ(LightSquare[10], 0);

    EXPECT_EQ(LowestFileOf[0], 0);
    EXPECT_EQ(LowestFileOf[1], 8);
    EXPECT_EQ(LowestFileOf[128], 1);
    EXPECT_EQ(LowestFileOf[255], 1);
    EXPECT_EQ(LowestFileOf[64 + 1], 2);
    EXPECT_EQ(LowestFileOf[127], 2);
    EXPECT_EQ(LowestFileOf[FileBit(5) | FileBit(7)], 5);

    EXPECT_EQ(SquareDistance(A1, H8), 7);
    EXPECT_EQ(SquareDistance(E1, E8), 7);
    EXPECT_EQ(SquareDistance(D4, E5), 1);
    EXPECT_EQ(SquareDistance(B2, B2), 0);
    EXPECT_EQ(SquareDistance(A1, C7), 6);
}

TEST_F(EvalCoreTest, LeadingPawnIsTheMostAdvancedOne) {
    Setup("4k3/4p3/4p3/8/4P3/8/4P3/4K3 w - -");
    EXPECT_EQ(LeadingWhitePawn(5), E4);
    EXPECT_EQ(LeadingBlackPawn(5), E6);
    EXPECT_EQ(LeadingWhitePawn(4), 0);
}

// ---- Pawn structure ---------------------------------------------------------------

struct PawnCase {
    const char* fen;
    int score;
    int whitePassed;
    int blackPassed;
    const char* why;
};

TEST_F(EvalCoreTest, PawnStructureScores) {
    const PawnCase cases[] = {
        // e2 -7, e3 11, e4 13; e3 and e4 doubled -10 each; all passed, the two
        // front ones with half the bonus: 8 + 8 + 16; three isolated on an open
        // file: -56 - 15.
        {"7k/8/8/8/4P3/4P3/4P3/K7 w - -", -42, FileE, 0, "three on one file"},
        // A Black pawn level on the next file does not stop a passer (both are
        // passed and isolated): 15 + 60 - 13 - 32.
        {"7k/8/8/3pP3/8/8/8/K7 w - -", 30, FileE, FileD, "e5 passed beside d5"},
        // One rank further up it does: 15 - 11, nothing passed.
        {"7k/8/3p4/4P3/8/8/8/K7 w - -", 4, 0, 0, "d6 stops e5"},
        // The a-pawn's outer neighbour is an empty file, so it is isolated
        // (-12, not open: a7 is in front); a7/b7 connected -2 each, b7 -3.
        {"7k/pp6/8/8/8/8/P7/K7 w - -", -19, 0, 0, "a-pawn isolated"},
        // Side by side: 13 + 2 + 32 each.
        {"7k/8/8/8/3PP3/8/8/K7 w - -", 94, FileD | FileE, 0, "d4 e4 connected"},
        // Two isolated cost 24: 6 - 9 - 6 (connected Black pawns) - 24.
        {"7k/ppp5/8/8/8/8/P1P5/K7 w - -", -33, 0, 0, "two isolated"},
        // Three isolated cost 56: -1 + 5 - 10 - 56.
        {"7k/ppppp3/8/8/8/8/P1P1P3/K7 w - -", -62, 0, 0, "three isolated"},
        // Black's twin of the first case.
        {"k7/4p3/4p3/4p3/8/8/8/7K w - -", 42, 0, FileE, "three Black on one file"},
        // Black passer on a2 beside a White pawn on b2, both passed and
        // isolated on open files (the penalties cancel): b2 3 + 8; a2, on
        // Black's seventh rank, -15 - 160.
        {"7k/8/8/8/8/8/pP6/7K w - -", -164, FileB, FileA, "Black a2 passed"},
        // Initial pawns: symmetric, 0.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0, 0, "initial"},
    };
    for (const PawnCase& c : cases) {
        Setup(c.fen);
        EXPECT_EQ(EvaluatePawns(), c.score) << c.why;
        EXPECT_EQ(evalState.currentPawnEntry->pawnScore, c.score) << c.why;
        EXPECT_EQ(evalState.currentPawnEntry->whitePassedFiles, c.whitePassed) << c.why;
        EXPECT_EQ(evalState.currentPawnEntry->blackPassedFiles, c.blackPassed) << c.why;
    }
}

TEST_F(EvalCoreTest, PawnFileSetsAndLightPawns) {
    Setup("4k3/pp4p1/2p5/8/8/5P2/P3P3/4K3 w - -");
    EvaluatePawns();
    EXPECT_EQ(evalState.currentPawnEntry->whitePawnFiles, FileA | FileE | FileBit(6));
    EXPECT_EQ(evalState.currentPawnEntry->blackPawnFiles, FileA | FileB | FileC | FileBit(7));
    // a2, e2, f3 light; a7 dark, b7 light, c6 light, g7 dark.
    EXPECT_EQ(evalState.currentPawnEntry->whiteLightPawns, 3);
    EXPECT_EQ(evalState.currentPawnEntry->blackLightPawns, 2);
}

struct ShelterCase {
    const char* fen;
    int whiteKingside, whiteQueenside, blackKingside, blackQueenside;
    const char* why;
};

TEST_F(EvalCoreTest, ShelterValues) {
    const ShelterCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0, 0, 0, "all at home"},
        // No pawn on a, b, c: three open files, O[3] = 16 for both kings.
        {"4k3/3ppppp/8/8/8/8/3PPPPP/4K3 w - -", 0, 16, 0, 16, "queenside bare"},
        // g2-g3: moved once on the g-file (1 + 1 extra for g), f-file then
        // examined but f2 stands: M[2].
        {"rnbqkbnr/pppppppp/8/8/8/6P1/PPPPPP1P/RNBQKBNR b KQkq -", 2, 0, 0, 0, "g3"},
        // White has no h-pawn (N[1] = 3); Black's g-pawn is on g5 (1 + 1 + 1
        // extra = M[3]) and Black's h-pawn missing for White half: N[0] >> 1.
        // Black kingside: N[wNone = 1] >> 1 = 1, plus M[3] = 3: 4.
        {"4k3/5p1p/8/6p1/8/8/5PP1/4K3 w - -", 3, 16, 4, 16, "mixed kingside"},
        // Both h-pawns gone: open h-file O[1] = 8, and the f-file examined.
        {"4k3/5pp1/8/8/8/8/5PP1/4K3 w - -", 8, 16, 8, 16, "open h-file"},
        // The c-file is looked at once the wing shows a weakness, White before
        // Black: White's b3 (M[2]) opens the scan, White has no c-pawn (N[1]),
        // and that lets Black's c6 count too (M[1], plus N[1] >> 1).
        {"4k3/pp6/2p5/8/8/1P6/P7/4K3 w - -", 16, 5, 16, 2, "c-file scan, White first"},
        // The colour-flipped twin is not the mirror image: White's c3 is not
        // looked at, since Black's missing c-pawn is only counted after it.
        {"4k3/p7/1p6/8/8/2P5/PP6/4K3 b - -", 16, 1, 16, 5, "c-file scan, flipped twin"},
    };
    for (const ShelterCase& c : cases) {
        Setup(c.fen);
        EvaluatePawns();
        EXPECT_EQ(evalState.currentPawnEntry->whiteKingsideShelter, c.whiteKingside) << c.why;
        EXPECT_EQ(evalState.currentPawnEntry->whiteQueensideShelter, c.whiteQueenside) << c.why;
        EXPECT_EQ(evalState.currentPawnEntry->blackKingsideShelter, c.blackKingside) << c.why;
        EXPECT_EQ(evalState.currentPawnEntry->blackQueensideShelter, c.blackQueenside) << c.why;
    }
}

TEST_F(EvalCoreTest, PawnTableHitReturnsTheStoredEntry) {
    Setup("4k3/pp4p1/2p5/8/8/5P2/P3P3/4K3 w - -");
    const Score first = EvaluatePawns();
    PawnEntry* entry = evalState.currentPawnEntry;
    EXPECT_EQ(entry, &evalState.pawnTable[pos.pawnKey & 65535]);
    EXPECT_EQ(entry->storedPawnKey, pos.pawnKey);
    // A hit is not recomputed: a planted score comes back, also after the
    // pieces (not the pawns) have changed and across a new set-up.
    entry->pawnScore = static_cast<int16_t>(first + 1000);
    EXPECT_EQ(EvaluatePawns(), first + 1000);
    const PawnKey key = pos.pawnKey;
    Setup("7k/pp4p1/2p5/8/8/5P2/P3P3/R2QK3 w - -");
    ASSERT_EQ(pos.pawnKey, key);
    EXPECT_EQ(EvaluatePawns(), first + 1000);
    EXPECT_EQ(evalState.currentPawnEntry, entry);
    // The whole evaluation takes the cached score: exactly 1000 more.
    entry->pawnScore = static_cast<int16_t>(first);
    const Score plain = Evaluate(0, -32767, 32767);
    entry->pawnScore = static_cast<int16_t>(first + 1000);
    EXPECT_EQ(Evaluate(0, -32767, 32767), plain + 1000);
    entry->storedPawnKey ^= 1;  // a miss recomputes and stores again
    EXPECT_EQ(EvaluatePawns(), first);
    EXPECT_EQ(entry->storedPawnKey, pos.pawnKey);
}

// ---- Passed pawns -------------------------------------------------------------------

struct ValueCase {
    const char* fen;
    int value;
    const char* why;
};

TEST_F(EvalCoreTest, PassedPawnEscortAndBlockade) {
    const ValueCase cases[] = {
        {"k7/8/3KP3/8/8/8/8/8 w - -", 60, "king d6 beside e6"},
        {"k7/8/4PK2/8/8/8/8/8 w - -", 60, "king f6 beside e6"},
        {"k4K2/8/4P3/8/8/8/8/8 w - -", 60, "king f8 ahead"},
        {"k7/8/4P3/3K4/8/8/8/8 w - -", 0, "king d5 behind"},
        {"k7/8/4P3/8/8/8/8/4K3 w - -", 0, "king on the pawn's own file"},
        {"k5n1/6P1/8/8/8/8/8/K7 w - -", -60, "g7 blocked by a Black knight"},
        {"k5N1/6P1/8/8/8/8/8/K7 w - -", -60, "g7 blocked by a White knight"},
        {"K7/8/8/8/8/3kp3/8/8 w - -", -60, "Black king d3 beside e3"},
        {"K7/8/8/8/3k4/4p3/8/8 w - -", 0, "Black king d4 behind e3"},
        {"K6k/8/8/8/8/8/6p1/6n1 w - -", 60, "g2 blocked by its own knight"},
        // Escort 12 on rank 5 and a blocker: 12 - 30.
        {"k7/8/4n3/3KP3/8/8/8/8 w - -", -18, "escorted and blocked e5"},
    };
    for (const ValueCase& c : cases) {
        Setup(c.fen);
        EvaluatePawns();
        EXPECT_EQ(EvaluatePassedPawns(), c.value) << c.why;
    }
}

struct RaceCase {
    const char* fen;
    int side;
    int value;
    const char* why;
};

TEST_F(EvalCoreTest, PawnRace) {
    const RaceCase cases[] = {
        {"8/8/8/4P3/8/8/8/k6K w - -", 0, 620, "e5 runs, White to move"},
        {"8/8/8/4P3/8/8/8/k6K b - -", 1, 620, "e5 runs, Black to move"},
        // e2: the double step makes d = 5, moves = 5.
        {"8/8/8/8/8/8/k3P3/7K w - -", 0, 600, "e2, king six steps away"},
        {"8/8/8/8/8/k7/4P3/7K w - -", 0, 0, "e2, king five steps away"},
        {"8/8/8/8/8/8/k3P3/7K b - -", 1, 0, "e2, Black to move catches"},
        // Own king in front: a rook pawn never counts, another pawn takes a move more.
        {"8/8/7K/8/7P/8/8/k7 w - -", 0, 0, "h-pawn behind its king"},
        {"8/8/6K1/8/6P1/8/8/k7 w - -", 0, 600, "g-pawn behind its king"},
        // Black's twins.
        {"K6k/8/8/8/4p3/8/8/8 b - -", 1, -620, "Black e4 runs"},
        {"7k/K3p3/8/8/8/8/8/8 b - -", 1, -600, "Black e7, king six steps away"},
        // Both run 3 moves; Black to move queens first and checks from d1 to h5.
        {"8/8/8/4P2K/3p4/8/8/k7 b - -", 1, -630, "Black queens first with check"},
        // The same with the White king on h6: no check, d1 and e8 share no line.
        {"8/8/7K/4P3/3p4/8/8/k7 b - -", 1, 0, "Black queens first, no line"},
        // White to move: the White king is near enough to catch d4.
        {"8/8/8/4P2K/3p4/8/8/k7 w - -", 0, 620, "d4 caught, e5 runs"},
        // Equal counts with White to move: White queens first.
        {"8/8/7K/4P3/k2p4/8/8/8 w - -", 0, 620, "e8 checks the king on a4"},
        {"8/8/7K/k3P3/3p4/8/8/8 w - -", 0, 0, "no check, e8 and d1 share no line"},
        {"8/8/8/P7/7p/8/8/K5k1 w - -", 0, 0, "a8 covers h1 but the king guards it"},
        {"8/8/8/P7/7p/8/4k3/K7 w - -", 0, 620, "a8 covers h1, king too far"},
    };
    for (const RaceCase& c : cases) {
        Setup(c.fen);
        EvaluatePawns();
        EXPECT_EQ(EvaluatePawnRace(c.side), c.value) << c.why;
    }
}

// Two structures with one pawn key share an entry: a passed file that the
// board does not back up is skipped, not read beyond the board.
TEST_F(EvalCoreTest, PassedFileWithoutAPawnIsSkipped) {
    Setup("k7/8/4P3/8/8/8/8/7K w - -");
    EvaluatePawns();
    evalState.currentPawnEntry->whitePassedFiles |= FileBit(1);
    evalState.currentPawnEntry->blackPassedFiles |= FileBit(8) | FileBit(5);
    EXPECT_EQ(EvaluatePassedPawns(), 0);
    EXPECT_EQ(EvaluatePawnRace(0), 650 - 20);
    evalState.currentPawnEntry->storedPawnKey ^= 1;  // leave no planted entry behind
}

// ---- Driver ---------------------------------------------------------------------------

TEST_F(EvalCoreTest, InitialPositionIsLevel) {
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    for (int rights : {0, 1, 2}) {
        evalState.rootCastlingRightsWhite = evalState.rootCastlingRightsBlack = rights;
        EXPECT_EQ(Evaluate(0, -32767, 32767), 0) << rights;
        EXPECT_EQ(Evaluate(1, -32767, 32767), 0) << rights;
    }
    // With both rights held at the root the castling terms are -24 and +24.
    evalState.rootCastlingRightsWhite = evalState.rootCastlingRightsBlack = 2;
    EXPECT_EQ(EvaluateCastlingWhite(), -24);
    EXPECT_EQ(EvaluateCastlingBlack(), 24);
}

TEST_F(EvalCoreTest, WindowDoesNotMatter) {
    Setup("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w KQ -");
    evalState.rootCastlingRightsWhite = 2;
    const Score full = Evaluate(0, -32767, 32767);
    EXPECT_EQ(Evaluate(0, 0, 1), full);
    EXPECT_EQ(Evaluate(0, 5000, 5001), full);
    EXPECT_EQ(Evaluate(0, -5001, -5000), full);
}

TEST_F(EvalCoreTest, PositionIsLeftUnchanged) {
    const char* fens[] = {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w KQ -",
                          "8/8/8/4P2K/3p4/8/8/k7 b - -", "8/8/3k4/8/2r5/4K3/3Q4/8 b - -",
                          "4k3/B6B/1p4p1/8/8/1P4P1/b6b/4K3 w - -"};
    for (const char* fen : fens) {
        Setup(fen);
        evalState.rootCastlingRightsWhite = evalState.rootCastlingRightsBlack = 2;
        BoardCell cells[120];
        int32_t lists[14][MaxMenPerList + 1];
        std::memcpy(cells, pos.board, sizeof pos.board);
        std::memcpy(lists, pos.pieceLists, sizeof pos.pieceLists);
        const int32_t sums[4] = {pos.materialBalance, pos.whitePieceWeight, pos.blackPieceWeight, pos.menCount};
        const uint32_t keys[3] = {pos.hashKey, pos.hashLock, pos.pawnKey};
        Evaluate(0, -32767, 32767);
        Evaluate(1, -32767, 32767);
        EXPECT_EQ(std::memcmp(cells, pos.board, sizeof pos.board), 0) << fen;
        EXPECT_EQ(std::memcmp(lists, pos.pieceLists, sizeof pos.pieceLists), 0) << fen;
        EXPECT_EQ(sums[0], pos.materialBalance);
        EXPECT_EQ(sums[1], pos.whitePieceWeight);
        EXPECT_EQ(sums[2], pos.blackPieceWeight);
        EXPECT_EQ(sums[3], pos.menCount);
        EXPECT_EQ(keys[0], pos.hashKey);
        EXPECT_EQ(keys[1], pos.hashLock);
        EXPECT_EQ(keys[2], pos.pawnKey);
    }
}

TEST_F(EvalCoreTest, BareKingsAreLevel) {
    Setup("8/8/3k4/8/8/4K3/8/8 w - -");
    EXPECT_EQ(Evaluate(0, -32767, 32767), 0);
    EXPECT_EQ(Evaluate(1, -32767, 32767), 0);
}

TEST_F(EvalCoreTest, RookAgainstKnightCannotWin) {
    const char* fens[] = {"8/8/3k4/8/3n4/4K3/3R4/8 w - -", "k7/8/1K6/8/8/8/6n1/7R w - -",
                          "7k/5R2/6K1/8/8/8/8/n7 b - -"};
    for (const char* fen : fens) {
        Setup(fen);
        EXPECT_EQ(Evaluate(0, -32767, 32767), 0) << fen;
        EXPECT_EQ(Evaluate(1, -32767, 32767), 0) << fen;
    }
}

TEST_F(EvalCoreTest, RookAndPawnAgainstRookIsEvaluatedInFull) {
    Setup("8/8/3k4/8/3P4/4K3/3R4/7r w - -");
    const Score pawnOnD4 = Evaluate(0, -32767, 32767);
    EXPECT_EQ(evalState.winRestriction, WinRestrictionNone);
    EXPECT_GT(pawnOnD4, 0);
    Setup("8/8/3k4/8/8/3PK3/3R4/7r w - -");
    EXPECT_NE(Evaluate(0, -32767, 32767), pawnOnD4);
}

TEST_F(EvalCoreTest, RookAgainstTwoMinorPieces) {
    const ValueCase cases[] = {
        {"1nb1k3/8/8/8/8/8/8/R3K3 w - -", 552 - 660 - 75, "R v N+B"},
        {"r3k3/8/8/8/8/8/8/1NB1K3 w - -", 660 - 552 + 75, "N+B v R"},
        {"rn2k3/8/8/8/8/8/8/RR2K3 w - -", 1104 - 882, "R+R v R+N: one minor only"},
        {"1n2k3/8/8/8/8/8/8/R3K3 w - -", 552 - 330, "R v N: one minor only"},
        {"1nb1k3/8/8/8/8/8/8/RR2K3 w - -", 1104 - 660, "two rooks v two minors"},
        {"rnb1k3/8/8/8/8/8/8/RR2K3 w - -", 1104 - 1212 - 75, "R+R v R+N+B"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", 0, "bare kings"},
    };
    for (const ValueCase& c : cases) {
        Setup(c.fen);
        EXPECT_EQ(EvaluateMaterial(), c.value) << c.why;
    }
}

TEST_F(EvalCoreTest, TrappedBishops) {
    const ValueCase cases[] = {
        {"4k3/B7/1p6/8/8/8/8/4K3 w - -", -175, "a7 behind b6"},
        {"4k3/7B/6p1/8/8/8/8/4K3 w - -", -175, "h7 behind g6"},
        {"4k3/8/8/8/8/1P6/b7/4K3 w - -", 175, "a2 behind b3"},
        {"4k3/8/8/8/8/6P1/7b/4K3 w - -", 175, "h2 behind g3"},
        {"4k3/B6B/1p4p1/8/8/1P4P1/b6b/4K3 w - -", 0, "all four"},
        {"4k3/B7/8/1p6/8/8/8/4K3 w - -", 0, "b5 does not trap"},
        {"4k3/B7/1P6/8/8/8/8/4K3 w - -", 0, "own pawn does not trap"},
        {"4k3/b7/1p6/8/8/8/8/4K3 w - -", 0, "Black bishop on a7"},
    };
    for (const ValueCase& c : cases) {
        Setup(c.fen);
        EXPECT_EQ(EvaluateTrappedBishops(), c.value) << c.why;
    }
}

// The tempo enters only through the race and the rook-pawn draw: here the
// race alone separates the two sides to move (600 against 0).
TEST_F(EvalCoreTest, SideToMoveChangesOnlyTheRace) {
    Setup("8/8/8/8/8/8/k3P3/7K w - -");
    const Score whiteToMove = Evaluate(0, -32767, 32767);
    const Score blackToMove = Evaluate(1, -32767, 32767);
    EXPECT_EQ(whiteToMove - blackToMove, 600);
    // Without the race condition (Black has a knight) the side does not matter.
    Setup("8/8/8/8/8/8/k3P3/6nK w - -");
    EXPECT_EQ(Evaluate(0, -32767, 32767), Evaluate(1, -32767, 32767));
}

// Whole evaluations that sum many terms at once (castled and uncastled kings,
// shelters, outposts, rooks on the seventh, passers, a race, opposite
// bishops). The values come from a separate implementation of the rules,
// written apart from this one, so a slip in any single term shows here.
struct WholeCase {
    const char* fen;
    int whiteCastled, blackCastled, rightsWhite, rightsBlack;
    int value;
};

TEST_F(EvalCoreTest, WholeEvaluationOfSamplePositions) {
    const WholeCase cases[] = {
        {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -", 0, 1, 2, 0, -294},
        {"2kr3r/ppp2ppp/2n5/3q4/3P4/2P2N2/P4PPP/R2Q1RK1 w - -", 1, 1, 2, 2, 6},
        {"r4rk1/1R3ppp/p7/2pN4/8/1P4P1/P4PBP/3R2K1 w - -", 1, 1, 0, 0, 770},
        {"r1bqk2r/pp1nbppp/2p1pn2/3p2B1/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQkq -", 0, 0, 2, 2, 15},
        {"r2q1rk1/1b2bppp/p2p1n2/1p2p3/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 b - -", 1, 1, 0, 0, 336},
        {"1k1r3r/pbpq1pp1/1p2pn1p/8/1b1P4/2NBPN2/PPQ2PPP/2KR3R w - -", 1, 0, 0, 2, -21},
        {"8/5pk1/6p1/3P4/1r6/6P1/5PK1/2R5 b - -", 1, 1, 0, 0, 161},
        {"6k1/5ppp/8/3B4/8/8/5PPP/3b2K1 w - -", 1, 1, 0, 0, 10},
        {"8/8/4k3/8/2P5/8/5K2/8 w - -", 0, 0, 0, 0, 104},
        {"8/2p2k2/8/3P4/8/8/1K4p1/8 b - -", 0, 0, 0, 0, -901},
        {"r5k1/5ppp/8/8/8/8/5PPP/1R4K1 w - -", 1, 1, 0, 0, 0},
        // Positions from random games, picked so that together they reach every
        // term; the castling flags and root rights are set independently.
        {"8/PR6/3P3P/p1b4P/Np3pkP/1K1Ppq1p/BQp5/2r3n1 w - -", 0, 1, 2, 2, -292},
        {"8/bp2k1pb/4Pp2/npp2Q2/2P5/8/P5NP/2R4K b - -", 0, 0, 2, 1, 692},
        {"rq2kbr1/p1pppp1p/b4p2/6Q1/1p2PP2/P5PN/1Pn2K1P/RN3B1R w q -", 0, 0, 1, 1, -186},
        {"4k3/p1pr1p1r/4p2n/1Bpb4/4P3/8/PPP2PPP/RN3KNR w - -", 0, 0, 1, 2, 624},
        {"rn3k1r/5p1p/p1p5/1N3Rp1/2q5/PBN4P/1PP3P1/R2nK1B1 b - -", 0, 0, 0, 1, -329},
        {"8/P4p1p/5k2/8/P1p1K1P1/pP6/8/8 b - -", 0, 0, 2, 2, 661},
        {"7r/p2k3p/r2bp2n/1p3p2/3P1N2/RPP5/3N1PPP/5K1R w - -", 0, 0, 2, 1, 146},
        {"r2q1bnr/3k2n1/b1p1p1p1/pB1p1P1p/6R1/P1PPP2N/1P1Q3P/RNB2K2 b - -", 0, 0, 1, 2, 192},
        {"1rbqkbnr/pppppp1p/6p1/n7/PP6/6PN/R1PPPP1P/1NBQKB1R b Kk -", 0, 0, 2, 2, 58},
        {"4K3/8/8/8/8/8/4k2b/2n5 w - -", 1, 0, 2, 1, -685},
        {"8/p7/8/5bP1/8/8/K3k3/8 b - -", 0, 0, 2, 1, 0},
        {"8/4B1N1/8/5p2/1P6/3kp2P/6P1/5K2 b - -", 0, 0, 2, 0, 511},
        {"r1b2bnr/ppppkppp/8/8/Pn6/1Pp4P/N3PP1P/R1BQKB1R w KQ -", 0, 0, 2, 2, 426},
        {"3k4/2N2q1n/4p1r1/p5p1/P1N3Pp/3PPb2/1RP2P1P/Q3K1R1 b - -", 0, 0, 0, 2, 1005},
        {"8/7P/6K1/8/3k4/7p/8/8 b - -", 0, 0, 0, 0, 721},
        {"8/7k/8/8/8/7P/P6p/K7 b - -", 0, 1, 0, 0, -738},
        {"7b/P2B3P/2K4p/8/8/8/6k1/8 b - -", 0, 0, 2, 0, 103},
        {"8/8/5k2/8/7N/5B2/2K5/8 w - -", 0, 1, 0, 0, 675},
        {"rnbq2nr/1pppkppp/8/p7/P3p1P1/8/1PPPPP1P/1NBQKBNR w K -", 0, 0, 0, 1, -171},
        {"5bnr/4p2p/1p2Nk2/p6B/4QP2/1p5p/8/R2K1R2 b - -", 0, 0, 2, 2, 1082},
        {"B4k2/5rp1/4N1r1/5P1p/p6P/P1q5/7b/5K2 b - -", 0, 0, 1, 2, -1866},
        {"8/5k2/8/3pp3/P2p1p2/B7/8/3K3b b - -", 0, 0, 1, 1, -239},
        {"4k3/1R4R1/8/8/P1P5/8/8/7K w - -", 0, 0, 1, 1, 1434},
        {"r1bk2nr/pp3ppp/4p3/7P/5P2/B2P1K2/P3P2P/R4BbR w - -", 0, 0, 2, 1, -346},
        {"rn1qkbnr/ppp1ppp1/3p3p/8/5P2/7b/PPPPPK1P/RNBQ1B1R b kq -", 0, 0, 0, 2, -472},
        {"N4B2/3k4/8/3ppp2/P2p4/8/5Kb1/4n3 w - -", 0, 0, 2, 2, -383},
        {"r1k5/p5b1/3p4/2pPpp2/P7/2K5/5q2/8 w - -", 0, 0, 1, 0, -2297},
        {"6k1/8/p5pb/3b4/3r4/6K1/n7/8 w - -", 0, 0, 0, 2, -1737},
        {"1nq2b2/1b1pk1p1/2pn4/4pp2/3P4/2p4K/2P3P1/3Q1BR1 w - -", 0, 0, 0, 1, -749},
    };
    for (const WholeCase& c : cases) {
        Setup(c.fen);
        pos.whiteCastled = static_cast<uint8_t>(c.whiteCastled);
        pos.blackCastled = static_cast<uint8_t>(c.blackCastled);
        evalState.rootCastlingRightsWhite = c.rightsWhite;
        evalState.rootCastlingRightsBlack = c.rightsBlack;
        EXPECT_EQ(Evaluate(pos.sideToMove, -32767, 32767), c.value) << c.fen;
    }
}

}  // namespace
