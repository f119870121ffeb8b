// Making and taking back moves: the state a make and unmake must restore, the
// castling rules, the legality tests and the check test.
#include <gtest/gtest.h>

#include <random>

#include "support/moves_helpers.h"

namespace {

// Material sums recomputed from the board.
void ExpectMaterialMatchesBoard(const std::string& where) {
    // Kings stay out of all four sums, so a board with bare kings gives zero throughout.
    int balance = 0, white = 0, black = 0, men = 0;
    // The range runs from a8 to h1 across a board with a frame, so it also passes cells beside the
    // board; the OffBoard test skips them.
    for (Square s = 21; s <= 98; ++s) {
        PieceCode p = pos.board[s].piece;
        if (p == Empty || p == OffBoard || p == WhiteKing || p == BlackKing) continue;
        ++men;
        if (p < Empty) {
            balance += PieceValue[p];
            // Pawns count in the balance but not in the piece weights, so a promotion raises the
            // weight by the whole new piece with nothing taken off for the pawn.
            if (p != WhitePawn) white += PieceWeight[p];
        } else {
            balance -= PieceValue[p];
            if (p != BlackPawn) black += PieceWeight[p];
        }
    }
    EXPECT_EQ(pos.materialBalance, balance) << where;
    EXPECT_EQ(pos.whitePieceWeight, white) << where;
    EXPECT_EQ(pos.blackPieceWeight, black) << where;
    EXPECT_EQ(pos.menCount, men) << where;
}

// Makes and takes back every generated move (and, separately, every capture
// through the capture routines) and checks what comes back.
void CheckAllMoves(const std::string& fen) {
    // The make and unmake pointers depend on the castling rights of the position, so they are
    // chosen again before a move is tried.
    SelectMakeRoutines();
    const int side = pos.sideToMove;
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = side == 0 ? GenerateMovesWhite(list, pos.sideInCheck, pos.epSquare)
                               : GenerateMovesBlack(list, pos.sideInCheck, pos.epSquare);
    const PositionState before = PositionState::Capture();
    for (MoveEntry* e = list; e != end; ++e) {
        const Move m = e->move;
        const std::string where = fen + " move " + std::to_string(m);
        // The generator may list moves that leave the king attacked; the make routine decides
        // legality. On 0 it has already put the position back, so calling unmake as well would
        // undo the move twice.
        int legal = side == 0 ? MakeWhite(pos.sideInCheck, m) : MakeBlack(pos.sideInCheck, m);
        if (legal) {
            EXPECT_TRUE(ListsConsistent()) << where;
            ExpectMaterialMatchesBoard(where);
            // Make updates the keys step by step, while RecomputeKeys builds them anew from the
            // position. The updated values are saved first because recomputing overwrites them;
            // equal values also mean that unmake can go on from the recomputed ones.
            const HashKey key = pos.hashKey;
            const HashLock lock = pos.hashLock;
            const PawnKey pawns = pos.pawnKey;
            RecomputeKeys();
            EXPECT_EQ(pos.hashKey, key) << where;
            EXPECT_EQ(pos.hashLock, lock) << where;
            EXPECT_EQ(pos.pawnKey, pawns) << where;
            EXPECT_EQ(side == 0 ? KingAttackedWhite() : KingAttackedBlack(), 0) << where;
            // The check test after the move agrees with the complete king test.
            EXPECT_EQ(side == 0 ? GivesCheckWhite(m) : GivesCheckBlack(m),
                      side == 0 ? KingAttackedBlack() : KingAttackedWhite())
                << where;
            if (side == 0) UnmakeWhite(m); else UnmakeBlack(m);
        }
        EXPECT_TRUE(PositionState::Capture() == before) << where << (legal ? " (made)" : " (refused)");
        EXPECT_TRUE(ListsConsistent()) << where;
    }

    generator.captureThreshold = -20000;
    end = side == 0 ? GenerateCapturesWhite(list) : GenerateCapturesBlack(list);
    for (MoveEntry* e = list; e != end; ++e) {
        const Move m = e->move;
        PieceCode victim = CapturedPieceOf(m);
        if (victim == WhiteKing || victim == BlackKing) continue;
        // The capture routines are used without a legality result, so the mover's king may be
        // attacked after them. This loop therefore has no king test and checks the lists, the sums
        // and what comes back.
        if (side == 0) MakeCaptureWhite(m); else MakeCaptureBlack(m);
        EXPECT_TRUE(ListsConsistent()) << fen << " capture " << m;
        ExpectMaterialMatchesBoard(fen + " capture");
        if (side == 0) UnmakeCaptureWhite(m); else UnmakeCaptureBlack(m);
        EXPECT_TRUE(PositionState::Capture() == before) << fen << " capture " << m;
    }
}

TEST(MakeUnmake, RestoresEverythingAlongRandomGames) {
    std::vector<PerftRecord> records = ReadPerftFile();
    // An empty set of records would otherwise let the loops run zero times without a word about
    // the cause.
    ASSERT_FALSE(records.empty());
    // A fixed seed with mt19937, whose output the standard fixes, and a plain remainder below give
    // the same games on each run, so a failure can be reproduced.
    std::mt19937 random(20261222);
    int positions = 0;
    for (const PerftRecord& r : records) {
        for (int game = 0; game < 6; ++game) {
            InitForTests();
            ASSERT_TRUE(SetupForTests(r.fen.c_str())) << r.fen;
            for (int ply = 0; ply < 80; ++ply) {
                const std::string fen = FenOf(pos.sideToMove, pos.epSquare);
                CheckAllMoves(fen);
                ++positions;
                // CheckAllMoves uses EXPECT and carries on, so the test stops here after the first
                // bad position; later positions could be reached from a damaged state.
                if (HasFailure()) return;
                std::vector<Move> legal = LegalMoves(pos.sideToMove, pos.epSquare, pos.sideInCheck);
                if (legal.empty()) break;
                PlayGameMove(legal[random() % legal.size()]);
                // PlayGameMove has passed the turn, so the side tested here is the one that just
                // moved: with White to move it is Black's king that must not be attacked.
                ASSERT_EQ(pos.sideToMove == 0 ? KingAttackedBlack() : KingAttackedWhite(), 0);
            }
        }
    }
    // A record gives at most 6 * 80 = 480 positions, so more than 3000 takes at least seven
    // records as well as games that do not end too soon.
    EXPECT_GT(positions, 3000);
}

// ---- Castling --------------------------------------------------------------------
struct CastlingCase {
    const char* fen;
    Square from, to;
    int legal;
};

// Generation asks for empty squares, while attacks on the king's path are left to the make
// routine, so even the refused castlings must be in the list. The king's path counts and the
// rook's does not: with b1 attacked, e1c1 is legal; with d1 attacked, it is not.
TEST(MakeUnmake, CastlingPathAttacks) {
    const CastlingCase cases[] = {
        {"4k3/8/8/8/8/8/4b3/4K2R w K -", E1, G1, 0},     // bishop attacks f1
        {"4k3/8/8/8/8/8/7b/4K2R w K -", E1, G1, 0},      // bishop attacks g1
        {"4k3/8/8/8/8/8/3n4/R3K3 w Q -", E1, C1, 1},     // knight d2 attacks b1 and f1 only
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q -", E1, C1, 1},     // b1 attacked only: allowed
        {"4k3/8/8/8/8/3r4/8/R3K3 w Q -", E1, C1, 0},     // rook on the d-file
        {"4k3/8/8/8/8/8/6p1/4K2R w K -", E1, G1, 0},     // pawn g2 attacks f1
        {"4k3/8/8/8/8/8/8/4K2R w K -", E1, G1, 1},
        {"r3k3/8/8/8/8/8/8/4K3 b q -", E8, C8, 1},
        {"r3k3/8/8/8/8/8/8/2R1K3 b q -", E8, C8, 0},     // rook attacks c8
        {"4k2r/8/8/8/8/8/8/4KB2 b k -", E8, G8, 1},      // bishop f1 reaches neither f8 nor g8
        {"4k2r/8/8/8/8/B7/8/4K3 b k -", E8, G8, 0},      // bishop a3 attacks f8
        {"4k2r/8/8/8/8/8/1B6/4K3 b k -", E8, G8, 1},     // bishop b2 attacks g7 and h8 only
        {"4k2r/8/8/8/8/8/8/4K1Q1 b k -", E8, G8, 0},     // queen attacks g8 up the file
        {"4k2r/8/8/8/8/8/Q7/4K3 b k -", E8, G8, 0},      // queen a2 attacks g8 on the diagonal
        {"4k2r/8/8/8/8/8/8/4K1R1 b k -", E8, G8, 0},     // rook attacks g8
        {"4k2r/8/8/8/8/8/8/4KR2 b k -", E8, G8, 0},      // rook attacks f8
        {"4k2r/6P1/8/8/8/8/8/4K3 b k -", E8, G8, 0},     // pawn g7 attacks f8
        {"4k2r/8/8/8/8/8/8/4K3 b k -", E8, G8, 1},
    };
    for (const CastlingCase& c : cases) {
        InitForTests();
        ASSERT_TRUE(SetupForTests(c.fen)) << c.fen;
        SelectMakeRoutines();
        const int side = pos.sideToMove;
        const PositionState before = PositionState::Capture();
        const Move m = MakeMoveWord(c.from, c.to, Empty, MoveCastling);
        // The move must be generated (no check, squares empty).
        MoveEntry list[MaxMovesPerList];
        // In none of the cases is the king in check, and there is no en-passant square, so both
        // arguments can be 0.
        MoveEntry* end = side == 0 ? GenerateMovesWhite(list, 0, 0) : GenerateMovesBlack(list, 0, 0);
        bool generated = false;
        for (MoveEntry* e = list; e != end; ++e) generated |= e->move == m;
        // Without this, a refusal could pass as correct for a castling move that the generator
        // does not even offer.
        EXPECT_TRUE(generated) << c.fen;
        const int result = side == 0 ? MakeWhite(0, m) : MakeBlack(0, m);
        EXPECT_EQ(result, c.legal) << c.fen;
        if (result) {
            EXPECT_EQ(side == 0 ? pos.whiteCastled : pos.blackCastled, 1) << c.fen;
            const Square rook = c.to == G1 ? F1 : c.to == C1 ? D1 : c.to == G8 ? F8 : D8;
            EXPECT_EQ(pos.board[rook].piece, side == 0 ? WhiteRook : BlackRook) << c.fen;
            EXPECT_TRUE(ListsConsistent());
            if (side == 0) UnmakeWhite(m); else UnmakeBlack(m);
        }
        EXPECT_TRUE(PositionState::Capture() == before) << c.fen;
    }
}

// ---- Castling counters --------------------------------------------------------------
TEST(MakeUnmake, CountersCountMovesFromHomeSquares) {
    InitForTests();
    ASSERT_TRUE(SetupForTests("4k3/8/8/8/8/8/8/4K2R w K -"));
    SelectMakeRoutines();
    // A counter of 0 means the wing may still castle; a right absent from the FEN starts at 1, as
    // the queenside does here.
    ASSERT_EQ(pos.whiteKingsideBlock, 0);
    const Move up = MakeMoveWord(H1, H3, Empty, 0), back = MakeMoveWord(H3, H1, Empty, 0),
               side = MakeMoveWord(H1, H2, Empty, 0);
    ASSERT_EQ(MakeWhite(0, up), 1);
    EXPECT_EQ(pos.whiteKingsideBlock, 1);
    ASSERT_EQ(MakeWhite(0, back), 1);
    EXPECT_EQ(pos.whiteKingsideBlock, 1);  // only moves from h1 count
    ASSERT_EQ(MakeWhite(0, side), 1);
    // This is a counter and not a flag: the rook has left h1 twice, so both of those moves must be
    // unmade before the right returns. A flag cleared by the first such unmake would give the
    // right back too early.
    EXPECT_EQ(pos.whiteKingsideBlock, 2);
    // Unmakes run in the reverse order of the makes, as each expects the board its own move left.
    UnmakeWhite(side);
    UnmakeWhite(back);
    UnmakeWhite(up);
    EXPECT_EQ(pos.whiteKingsideBlock, 0);
    EXPECT_EQ(pos.whiteQueensideBlock, 1);

    // The king's move blocks both wings.
    ASSERT_TRUE(SetupForTests("r3k2r/8/8/8/8/8/8/4K3 b kq -"));
    SelectMakeRoutines();
    const Move king = MakeMoveWord(E8, D8, Empty, 0);
    ASSERT_EQ(MakeBlack(0, king), 1);
    EXPECT_EQ(pos.blackKingsideBlock, 1);
    EXPECT_EQ(pos.blackQueensideBlock, 1);
    UnmakeBlack(king);
    EXPECT_EQ(pos.blackKingsideBlock, 0);
    EXPECT_EQ(pos.blackQueensideBlock, 0);
}

TEST(MakeUnmake, CaptureOnCornerBlocksThatWing) {
    InitForTests();
    ASSERT_TRUE(SetupForTests("r3k3/8/8/8/8/8/6b1/4K2N b q -"));
    // Black's queenside right is still there, so the full routines are chosen and the counters are
    // kept.
    SelectMakeRoutines();
    // White has a knight on h1 and no kingside right, so the counter starts at 1. The capture on
    // h1 still adds one and unmake must subtract one, or the pair would not balance.
    ASSERT_EQ(pos.whiteKingsideBlock, 1);
    const Move m = MakeMoveWord(G2, H1, WhiteKnight, 0);
    ASSERT_EQ(MakeBlack(0, m), 1);
    EXPECT_EQ(pos.whiteKingsideBlock, 2);  // whatever man stood there
    UnmakeBlack(m);
    EXPECT_EQ(pos.whiteKingsideBlock, 1);
}

TEST(MakeUnmake, PromotionWithCaptureOnA8) {
    InitForTests();
    ASSERT_TRUE(SetupForTests("r3k3/1P6/8/8/8/8/8/4K3 w q -"));
    SelectMakeRoutines();
    const int balance = pos.materialBalance, weight = pos.whitePieceWeight, men = pos.menCount;
    const Move m = MakeMoveWord(B7, A8, BlackRook, PromotionFlags(WhiteQueen));
    ASSERT_EQ(MakeWhite(0, m), 1);
    // The captured rook adds 552, the pawn that promotes takes off 99 and the new queen adds 999,
    // a change of +1452 from White's side.
    EXPECT_EQ(pos.materialBalance, balance + 552 - 99 + 999);
    // The full 9 of the queen is added because the pawn was never part of this weight. Black's
    // weight drops to 0 as the rook was the one man it counted.
    EXPECT_EQ(pos.whitePieceWeight, weight + 9);
    EXPECT_EQ(pos.blackPieceWeight, 0);
    // The promoted pawn is replaced on the board, so the count falls by the captured rook alone.
    EXPECT_EQ(pos.menCount, men - 1);
    EXPECT_EQ(pos.blackQueensideBlock, 1);
    EXPECT_EQ(pos.board[A8].piece, WhiteQueen);
    EXPECT_EQ(pos.board[B7].piece, Empty);
    UnmakeWhite(m);
    EXPECT_EQ(pos.blackQueensideBlock, 0);
    EXPECT_EQ(pos.materialBalance, balance);
}

// A single right on either side rules out the plain routines for both colours. White needs the
// full routine even when just Black can castle, since a White capture on a8 must update Black's
// counter.
TEST(MakeUnmake, SelectsPlainRoutinesOnlyWhenNoCastlingIsLeft) {
    struct Case { const char* fen; bool plain; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", true},
        {"4k3/8/8/8/8/8/8/4K2R w K -", false},
        {"r3k3/8/8/8/8/8/8/4K3 w q -", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", false},
    };
    for (const Case& c : cases) {
        InitForTests();
        ASSERT_TRUE(SetupForTests(c.fen));
        SelectMakeRoutines();
        EXPECT_EQ(MakeWhite == MakeWhitePlain, c.plain) << c.fen;
        EXPECT_EQ(UnmakeWhite == UnmakeWhitePlain, c.plain) << c.fen;
        EXPECT_EQ(MakeBlack == MakeBlackPlain, c.plain) << c.fen;
        EXPECT_EQ(UnmakeBlack == UnmakeBlackPlain, c.plain) << c.fen;
        EXPECT_EQ(MakeWhite == MakeWhiteFull, !c.plain) << c.fen;
    }
}

// ---- Legality ------------------------------------------------------------------------
struct LegalityCase {
    const char* fen;
    Square from, to;
    uint32_t flags;
    // Man taken, written into the move word by hand. For en passant it is the pawn, although the
    // target square is empty.
    PieceCode captured;
    int legal;
    const char* why;
};

// The make routine must find pins, unanswered checks and king steps into attack. The en-passant
// rows need most care: in the first, the bishop on f7 and the king on b3 share a diagonal through
// d5, and exd6 clears d5 although neither e5 nor d6 lies on it. A pin test of the from square
// alone would miss that.
TEST(MakeUnmake, Legality) {
    const LegalityCase cases[] = {
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - -", E2, C3, 0, Empty, 0, "pinned knight"},
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - -", E2, G1, 0, Empty, 0, "pinned knight"},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - -", E2, D3, 0, Empty, 0, "bishop pinned on a file"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - -", E2, E5, 0, Empty, 1, "rook moves along its pin"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - -", E2, E7, 0, BlackRook, 1, "rook takes its pinner"},
        {"4k3/8/8/b7/8/8/4N3/4K3 w - -", E2, D4, 0, Empty, 0, "in check, knight does not block"},
        {"4k3/8/8/b7/8/8/8/1N2K3 w - -", B1, D2, 0, Empty, 1, "in check, knight blocks"},
        {"4k3/8/8/b7/8/8/8/1N2K3 w - -", B1, C3, 0, Empty, 1, "in check, knight blocks"},
        {"4k3/8/8/b7/8/8/8/1N2K3 w - -", B1, A3, 0, Empty, 0, "in check, knight does not block"},
        {"4k3/8/8/8/8/8/3q4/4K3 w - -", E1, D1, 0, Empty, 0, "king steps into attack"},
        {"4k3/8/8/8/8/8/3q4/4K3 w - -", E1, D2, 0, BlackQueen, 1, "king takes undefended queen"},
        {"8/8/8/8/8/5k2/8/4K3 w - -", E1, E2, 0, Empty, 0, "king next to king"},
        {"4k3/8/8/8/8/8/8/r3K3 w - -", E1, F1, 0, Empty, 0, "king stays on the attacked rank"},
        // En passant empties two squares. The captured pawn may have shielded
        // the king on a diagonal that does not pass the capturing pawn.
        {"8/5b2/8/3pP3/8/1K6/8/7k w - d6", E5, D6, MoveEnPassant, BlackPawn, 0, "ep opens a diagonal"},
        {"7K/8/1k6/8/3Pp3/8/5B2/8 b - d3", E4, D3, MoveEnPassant, BlackPawn, 0, "ep opens a diagonal"},
        {"8/8/8/KPp4r/8/8/8/7k w - c6", B5, C6, MoveEnPassant, BlackPawn, 0, "ep opens the rank"},
        {"8/8/8/K1pP3r/8/8/8/7k w - c6", D5, C6, MoveEnPassant, BlackPawn, 0, "ep opens the rank"},
        {"8/8/8/3pP3/8/1K6/8/7k w - d6", E5, D6, MoveEnPassant, BlackPawn, 1, "plain ep"},
        {"8/8/8/3pP3/8/1K3b2/8/7k w - d6", E5, D6, MoveEnPassant, BlackPawn, 1, "ep with harmless bishop"},
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3", E4, D3, MoveEnPassant, BlackPawn, 1, "ep removes the checking pawn"},
    };
    for (const LegalityCase& c : cases) {
        InitForTests();
        ASSERT_TRUE(SetupForTests(c.fen)) << c.fen;
        SelectMakeRoutines();
        const PositionState before = PositionState::Capture();
        const Move m = MakeMoveWord(c.from, c.to, c.captured, c.flags);
        const int result = pos.sideToMove == 0 ? MakeWhite(pos.sideInCheck, m) : MakeBlack(pos.sideInCheck, m);
        EXPECT_EQ(result, c.legal) << c.fen << ": " << c.why;
        if (result) {
            // pos.sideToMove is read again here, which relies on the make routine not passing the
            // turn.
            if (pos.sideToMove == 0) UnmakeWhite(m); else UnmakeBlack(m);
        }
        EXPECT_TRUE(PositionState::Capture() == before) << c.fen;
    }
}

// A ninth queen through promotion: lists have room for it.
TEST(MakeUnmake, NinthQueenFitsInItsList) {
    InitForTests();
    ASSERT_TRUE(SetupForTests("6nk/P5pp/8/8/8/QQQQ4/QQQQ4/K7 w - -"));
    SelectMakeRoutines();
    // Slot 0 of a list holds the count and the squares start at slot 1, so the ninth queen goes to
    // slot 9.
    ASSERT_EQ(pos.pieceLists[WhiteQueen][0], 8);
    const PositionState before = PositionState::Capture();
    const Move m = MakeMoveWord(A7, A8, Empty, PromotionFlags(WhiteQueen));
    ASSERT_EQ(MakeWhite(0, m), 1);
    EXPECT_EQ(pos.pieceLists[WhiteQueen][0], 9);
    EXPECT_EQ(pos.pieceLists[WhiteQueen][9], A8);
    EXPECT_TRUE(ListsConsistent());
    // Every queen still moves: the new one from a8 along the rank.
    MoveEntry list[MaxMovesPerList];
    // The second argument says whether Black is in check. The new queen looks along the eighth
    // rank, but the knight on g8 stands before the king on h8, so Black has ordinary moves.
    MoveEntry* end = GenerateMovesBlack(list, GivesCheckWhite(m), 0);
    EXPECT_GT(end - list, 0);
    CheckAllMoves("nine queens, Black to move");
    pos.sideToMove = 0;
    UnmakeWhite(m);
    EXPECT_TRUE(PositionState::Capture() == before);
    // The neighbours of the lists are untouched: the Black king still on h8.
    EXPECT_EQ(pos.blackKingSquare(), H8);
    // Perft to depth 1 must agree with a separate count of the legal moves, which could differ if
    // a list had been left longer or shorter.
    EXPECT_EQ(PerftOfGame(1), static_cast<uint64_t>(LegalMoves(0, 0, 0).size()));
}

// ---- Check test -------------------------------------------------------------------------
struct CheckCase {
    const char* fen;
    Square from, to;
    uint32_t flags;
    PieceCode captured;
    int check;
    const char* why;
};

// Check can come from the moved man, from a line it opens, from the castled rook or from a
// promoted piece. In the row with the king on a5 and the rook on h5, exd6 clears both d5 and e5,
// so the rook sees along the whole rank.
TEST(GivesCheck, Cases) {
    const CheckCase cases[] = {
        {"3k4/8/8/8/8/8/8/R3K3 w Q -", E1, C1, MoveCastling, Empty, 1, "rook on d1 checks up the file"},
        {"8/8/8/8/k7/8/p7/R3K3 w Q -", E1, C1, MoveCastling, Empty, 0, "diagonal to d1 is no rook line"},
        {"3k4/3p4/8/8/8/8/8/R3K3 w Q -", E1, C1, MoveCastling, Empty, 0, "file blocked"},
        {"5k2/8/8/8/8/8/8/4K2R w K -", E1, G1, MoveCastling, Empty, 1, "rook on f1 checks"},
        {"r3k3/8/8/8/8/8/8/3K4 b q -", E8, C8, MoveCastling, Empty, 1, "rook on d8 checks"},
        {"8/8/8/k2pP2R/8/8/8/4K3 w - d6", E5, D6, MoveEnPassant, BlackPawn, 1, "ep opens the rank"},
        {"8/8/8/k2pP3/8/8/8/4K3 w - d6", E5, D6, MoveEnPassant, BlackPawn, 0, "ep, nothing behind"},
        {"8/8/2k5/3pP3/8/8/8/4K3 w - d6", E5, D6, MoveEnPassant, BlackPawn, 0, "pawn on d6 does not attack c6"},
        {"8/4k3/8/3pP3/8/8/8/4K3 w - d6", E5, D6, MoveEnPassant, BlackPawn, 1, "ep pawn checks directly"},
        {"8/8/8/8/3pP2k/8/8/R3K3 b - e3", D4, E3, MoveEnPassant, BlackPawn, 0, "black ep, no line"},
        {"8/8/8/8/K2pP2r/8/8/4k3 b - e3", D4, E3, MoveEnPassant, BlackPawn, 1, "black ep opens the rank"},
        {"4k3/8/8/8/8/8/3P4/4K3 w - -", D2, D3, 0, Empty, 0, "quiet pawn"},
        {"4k3/8/8/3P4/8/8/8/4K3 w - -", D5, D6, 0, Empty, 0, "pawn in front"},
        {"4k3/8/8/5P2/8/8/8/4K3 w - -", F5, F6, 0, Empty, 0, "pawn f6 attacks e7 and g7"},
        {"4k3/8/5P2/8/8/8/8/4K3 w - -", F6, F7, 0, Empty, 1, "pawn f7 checks"},
        {"4k3/8/8/8/8/8/8/4KN2 w - -", F1, D2, 0, Empty, 0, "knight far"},
        {"4k3/8/8/8/4N3/8/8/4K3 w - -", E4, D6, 0, Empty, 1, "knight d6 checks"},
        {"4k3/8/8/8/8/8/8/R3K3 w - -", A1, A8, 0, Empty, 1, "rook along the rank"},
        {"4k3/8/8/8/8/8/8/R3K3 w - -", A1, A7, 0, Empty, 0, "rook on the seventh"},
        {"3bk3/8/8/8/8/8/8/R3K3 w - -", A1, A8, 0, Empty, 0, "rook line blocked"},
        {"4k3/8/8/8/8/8/8/B3K3 w - -", A1, B2, 0, Empty, 0, "bishop off the line"},
        {"4k3/8/8/8/8/3B4/8/4K3 w - -", D3, B5, 0, Empty, 1, "bishop b5 checks"},
        {"4k3/8/8/8/8/8/8/Q3K3 w - -", A1, A4, 0, Empty, 1, "queen a4 checks on the diagonal"},
        {"4k3/8/8/8/8/8/8/Q3K3 w - -", A1, H8, 0, Empty, 1, "queen along the rank"},
        {"4k3/8/8/8/4N3/8/8/4R1K1 w - -", E4, C3, 0, Empty, 1, "discovered by the rook"},
        {"4k3/8/8/8/4N3/8/8/4Q1K1 w - -", E4, C3, 0, Empty, 1, "discovered by the queen"},
        {"4k3/8/8/8/4N3/8/8/4B1K1 w - -", E4, C3, 0, Empty, 0, "bishop cannot discover on a file"},
        {"4k3/8/8/4B3/8/8/8/4R1K1 w - -", E5, F6, 0, Empty, 1, "bishop leaves the file"},
        {"1k6/4P3/8/8/8/8/8/4K3 w - -", E7, E8, PromotionFlags(WhiteQueen), Empty, 1, "queen promotion checks"},
        {"1k6/4P3/8/8/8/8/8/4K3 w - -", E7, E8, PromotionFlags(WhiteRook), Empty, 1, "rook promotion checks"},
        {"1k6/4P3/8/8/8/8/8/4K3 w - -", E7, E8, PromotionFlags(WhiteBishop), Empty, 0, "bishop promotion does not"},
        {"8/4P3/8/5k2/8/8/8/4K3 w - -", E7, E8, PromotionFlags(WhiteKnight), Empty, 0, "knight promotion far"},
        {"8/4P3/5k2/8/8/8/8/4K3 w - -", E7, E8, PromotionFlags(WhiteKnight), Empty, 1, "knight promotion checks"},
        {"4k3/8/8/8/8/8/3K4/8 w - -", D2, D3, 0, Empty, 0, "king move"},
        {"4k3/8/8/8/4K3/8/8/4R3 w - -", E4, D4, 0, Empty, 1, "king move discovers the rook"},
        {"4k3/8/8/8/8/8/8/4K3 b - -", E8, E7, 0, Empty, 0, "black king move"},
        {"4K3/8/8/8/4n3/8/8/4k3 b - -", E4, F6, 0, Empty, 1, "black knight checks"},
        {"4K3/8/8/8/4n3/8/8/4r2k b - -", E4, C3, 0, Empty, 1, "black discovered check"},
        {"8/8/8/8/8/8/4p3/3RK2k b - -", E2, D1, PromotionFlags(BlackQueen), WhiteRook, 1, "black promotion takes"},
        {"8/8/8/8/8/3K4/4p3/7k b - -", E2, E1, PromotionFlags(BlackKnight), Empty, 1, "black knight promotion"},
    };
    for (const CheckCase& c : cases) {
        InitForTests();
        ASSERT_TRUE(SetupForTests(c.fen)) << c.fen << ": " << c.why;
        SelectMakeRoutines();
        const int side = pos.sideToMove;
        const Move m = MakeMoveWord(c.from, c.to, c.captured, c.flags);
        const int made = side == 0 ? MakeWhite(pos.sideInCheck, m) : MakeBlack(pos.sideInCheck, m);
        // The check test is asked about a move that stands on the board, so a refused move would
        // leave it nothing to judge; the ASSERT stops the test there.
        ASSERT_EQ(made, 1) << c.fen << ": " << c.why;
        EXPECT_EQ(side == 0 ? GivesCheckWhite(m) : GivesCheckBlack(m), c.check) << c.fen << ": " << c.why;
        // The complete king test agrees.
        EXPECT_EQ(side == 0 ? KingAttackedBlack() : KingAttackedWhite(), c.check) << c.fen << ": " << c.why;
        if (side == 0) UnmakeWhite(m); else UnmakeBlack(m);
    }
}

}  // namespace
