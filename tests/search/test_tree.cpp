#include "search/search_fixture.h"

#include "control/timeman.h"

class TreeSearchTest : public SearchTest {};

struct EndCase {
    const char* fen;
    int inCheck;
    Score expected;
};

// No legal move at ply 3: mate counts from the root, stalemate is a draw.
// The check extension also turns a depth-0 node into a full node.
TEST_F(TreeSearchTest, MateAndStalemate) {
    const EndCase cases[] = {
        {"k7/8/8/8/8/8/6q1/5b1K w - -", 1, -32764},
        {"5B1k/6Q1/8/8/8/8/8/K7 b - -", 1, 32764},
        {"k7/8/8/8/8/8/5q2/7K w - -", 0, 0},
        {"K7/8/8/8/8/8/5Q2/7k b - -", 0, 0},
    };
    for (int depth : {0, 2}) {
        for (const EndCase& c : cases) {
            Setup(c.fen);
            if (c.inCheck == 0 && depth == 0) continue;  // a plain leaf goes to quiescence
            const Score v = ForSideToMove(SearchWhite, SearchBlack)(3, depth, -MateScore, MateScore, 0, c.inCheck);
            EXPECT_EQ(v, c.expected) << c.fen << " depth " << depth;
            EXPECT_EQ(thisThread.pvTable[3][0], 0);
            // Mate and stalemate are not stored.
            const TranspositionEntry& e = (pos.sideToMove == 0 ? transpositionWhite : transpositionBlack)[pos.hashKey];
            EXPECT_NE(e.lock, pos.hashLock);
        }
    }
}

TEST_F(TreeSearchTest, TableAnswerCountsANodeAndLeavesAnEmptyRow) {
    Setup("4k3/pppp4/8/8/8/8/PPPP4/4K3 w - -");
    StoreTranspositionWhite(77, 5, ExactBound, 1);
    thisThread.pvTable[1][0] = MakeMoveWord(A2, A3, Empty, 0);
    EXPECT_EQ(SearchWhite(1, 3, -100, 100, 0, 0), 77);
    EXPECT_EQ(thisThread.searchNodes, 1u);
    EXPECT_EQ(thisThread.pvTable[1][0], 0);
}

// After Ng1-f3 Ng8-f6 Nf3-g1 Black's Nf6-g8 would repeat the position of four
// plies ago: it is worth a draw and is not searched.
TEST_F(TreeSearchTest, BackAndForthRepetition) {
    // Black has too little material for a null move.
    Setup("4k3/pppp4/5n2/8/8/8/PPPP4/4K1N1 b - -");
    PlyMoves()[0] = MakeMoveWord(G1, F3, Empty, 0);
    PlyMoves()[1] = MakeMoveWord(G8, F6, Empty, 0);
    PlyMoves()[2] = MakeMoveWord(F3, G1, Empty, 0);
    EXPECT_EQ(SearchBlack(3, 2, 10, 50, 0, 0), 0);
    EXPECT_EQ(thisThread.searchNodes, 1u);
    EXPECT_EQ(thisThread.pvTable[3][0], 0);

    thisThread.searchNodes = 0;
    ClearTranspositionTables();
    const Score v = SearchBlack(3, 2, -50, 50, 0, 0);
    EXPECT_LE(v, 0);
    EXPECT_GT(thisThread.searchNodes, 1u);
    EXPECT_NE(thisThread.pvTable[3][0], MakeMoveWord(F6, G8, Empty, 0));

    // A capture among the three moves breaks the pattern.
    thisThread.searchNodes = 0;
    ClearTranspositionTables();
    PlyMoves()[1] = MakeMoveWord(G8, F6, WhitePawn, 0);
    SearchBlack(3, 2, 10, 50, 0, 0);
    EXPECT_GT(thisThread.searchNodes, 1u);
}

struct ExtensionCase {
    const char* fen;
    Move before, previous;  // moves of ply - 2 and ply - 1
    bool extended;
};

// A depth-0 node that is extended becomes a full node and calls the tree
// search for its children; otherwise it is a quiescence node.
TEST_F(TreeSearchTest, PawnOnSeventhAndEqualRecaptureExtend) {
    const ExtensionCase cases[] = {
        // Bishop takes knight on d5, bishop takes bishop back.
        {"4k3/8/8/3b4/8/8/8/4K1N1 w - -", MakeMoveWord(C4, D5, BlackKnight, 0),
         MakeMoveWord(E6, D5, WhiteBishop, 0), true},
        // Pawn takes pawn, pawn takes back: no extension.
        {"4k3/8/8/3p4/8/8/8/4K1N1 w - -", MakeMoveWord(E4, D5, BlackPawn, 0),
         MakeMoveWord(E6, D5, WhitePawn, 0), false},
        // Knight and bishop are worth the same: extends.
        {"4k3/8/8/3n4/8/8/8/4K1N1 w - -", MakeMoveWord(C4, D5, BlackBishop, 0),
         MakeMoveWord(F6, D5, WhiteBishop, 0), true},
        // A rook taken back for a knight: no extension.
        {"4k3/8/8/3n4/8/8/8/4K1N1 w - -", MakeMoveWord(D1, D5, BlackKnight, 0),
         MakeMoveWord(F6, D5, WhiteRook, 0), false},
        // A black pawn has just reached the second rank.
        {"4k3/8/8/8/8/8/p7/4K1N1 w - -", MakeMoveWord(G1, F3, Empty, 0), MakeMoveWord(A3, A2, Empty, 0), true},
        {"4k3/8/8/8/8/p7/8/4K1N1 w - -", MakeMoveWord(G1, F3, Empty, 0), MakeMoveWord(A4, A3, Empty, 0), false},
    };
    for (const ExtensionCase& c : cases) {
        Setup(c.fen);
        ClearTranspositionTables();
        thisThread.searchNodes = 0;
        PlyMoves()[2] = c.before;
        PlyMoves()[3] = c.previous;
        SearchWhite(4, 0, -MateScore, MateScore, 0, 0);
        EXPECT_EQ(thisThread.searchNodes > 1, c.extended) << c.fen;
    }
    // Black's twin: a white pawn on the seventh rank.
    Setup("4k1n1/P7/8/8/8/8/8/4K3 b - -");
    thisThread.searchNodes = 0;
    PlyMoves()[2] = MakeMoveWord(G8, F6, Empty, 0);
    PlyMoves()[3] = MakeMoveWord(A6, A7, Empty, 0);
    SearchBlack(4, 0, -MateScore, MateScore, 0, 0);
    EXPECT_GT(thisThread.searchNodes, 1u);
}

// At the last rows of the principal-variation table a node is a leaf.
TEST_F(TreeSearchTest, PlyLimitEndsTheTree) {
    Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    PlyMoves()[MaxSearchPly - 1] = MakeMoveWord(A7, A6, Empty, 0);
    SearchWhite(MaxSearchPly, 6, -MateScore, MateScore, 0, 1);
    EXPECT_EQ(thisThread.searchNodes, 1u);
    thisThread.searchNodes = 0;
    SearchWhite(MaxSearchPly - 1, 6, -MateScore, MateScore, 0, 0);
    EXPECT_GT(thisThread.searchNodes, 1u);
    EXPECT_LE(thisThread.searchNodes, 100u);
}

// The poll every 65536 nodes stops the search; nothing is stored on the way back.
TEST_F(TreeSearchTest, PollAtNode65535Aborts) {
    Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    control.fixedTime = true;
    AllocateTime();
    softLimit = hardLimit = targetTime = -1;
    thisThread.searchNodes = 65534;
    EXPECT_EQ(SearchWhite(1, 4, -100, 100, 0, 0), -100);
    EXPECT_EQ(thisThread.searchAborted, 1);
    EXPECT_EQ(thisThread.searchNodes, 65535u);
    thisThread.searchAborted = 0;
    thisThread.searchNodes = 65534;
    EXPECT_EQ(SearchBlack(1, 4, -100, 100, 0, 0), 100);
    EXPECT_EQ(thisThread.searchAborted, 1);
    EXPECT_NE(transpositionBlack[pos.hashKey].lock, pos.hashLock);
}

// Between the input polls the hard limit alone is tested every 256 nodes, so
// a move near its deadline stops within a few hundred nodes of it, not a
// whole poll interval later.
TEST_F(TreeSearchTest, HardLimitIsTestedEvery256Nodes) {
    Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    control.interruptAllowed = false;  // only the clock decides
    softLimit = hardLimit = targetTime = -1;
    thisThread.searchNodes = 0;
    thisThread.searchAborted = 0;
    SearchWhite(1, 6, -100, 100, 0, 0);
    EXPECT_EQ(thisThread.searchAborted, 1);
    EXPECT_EQ(thisThread.searchNodes, 255u);
    // With time to spare the search runs on past those tests.
    hardLimit = std::numeric_limits<int32_t>::max();
    thisThread.searchNodes = 0;
    thisThread.searchAborted = 0;
    SearchWhite(1, 3, -100, 100, 0, 0);
    EXPECT_EQ(thisThread.searchAborted, 0);
    EXPECT_GT(thisThread.searchNodes, 255u);
}

struct NullMoveCase {
    const char* fen;
    Move previous;  // the move of ply - 1; a to-square of 0 is a null move
    bool nullMoveCuts;
};

// A null-move cut returns beta itself, leaves an empty row and stores nothing;
// a cut by a real move (also worth beta here: the leaves are fail-hard) is stored.
TEST_F(TreeSearchTest, NullMoveConditions) {
    const NullMoveCase cases[] = {
        {"4k3/8/8/8/8/8/8/3QK3 w - -", MakeMoveWord(E7, E8, Empty, 0), true},
        // The child of a null move does not try another.
        {"4k3/8/8/8/8/8/8/3QK3 w - -", MakeMoveWord(E7, 0, Empty, 0), false},
        // A lone rook is too little material.
        {"4k3/8/8/8/8/8/8/3RK3 w - -", MakeMoveWord(E7, E8, Empty, 0), false},
        {"3qk3/8/8/8/8/8/8/4K3 b - -", MakeMoveWord(E2, E1, Empty, 0), true},
        {"3rk3/8/8/8/8/8/8/4K3 b - -", MakeMoveWord(E2, E1, Empty, 0), false},
    };
    for (const NullMoveCase& c : cases) {
        Setup(c.fen);
        ClearTranspositionTables();
        PlyMoves()[1] = c.previous;
        const bool white = pos.sideToMove == 0;
        const Score v = white ? SearchWhite(2, 4, -100, -50, 0, 0) : SearchBlack(2, 4, 50, 100, 0, 0);
        const TranspositionEntry& e = (white ? transpositionWhite : transpositionBlack)[pos.hashKey];
        EXPECT_EQ(v, white ? -50 : 50) << c.fen;
        if (c.nullMoveCuts) {
            EXPECT_NE(e.lock, pos.hashLock) << c.fen;
            EXPECT_EQ(thisThread.pvTable[2][0], 0);
        } else {
            EXPECT_EQ(e.lock, pos.hashLock) << c.fen;
            EXPECT_EQ(e.bound, white ? LowerBound : UpperBound) << c.fen;
            EXPECT_NE(thisThread.pvTable[2][0], 0);
        }
    }
}
