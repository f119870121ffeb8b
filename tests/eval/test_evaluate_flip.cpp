// Colour symmetry of the evaluation: a position and its colour-flipped twin
// (board mirrored top to bottom, colours, side to move and castling rights
// swapped) must evaluate to opposite values. Positions that reach the terms
// which are deliberately not symmetric are kept out: the rook-pawn corner
// tests and the knight-bishop corner (few pieces), the pawn race (a side
// without pieces), and the order in which the third shelter file is examined.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/attack.h"
#include "position/position.h"
#include "position/setup.h"
#include "support/test_position_setup.h"

namespace {

// FEN of the current Position (side = its side to move), or with flip set
// of its colour-flipped twin. The en-passant square is left out: it does not
// enter the evaluation.
std::string PositionFen(int side, bool flip) {
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        const int rank = flip ? row + 1 : 8 - row;  // the twin's rank 8 is our rank 1
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int piece = pos.board[10 * (10 - rank) + file].piece;
            if (piece == Empty) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += PieceLetters[flip ? (piece < 6 ? piece + 8 : piece - 8) : piece];
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (row < 7) fen += '/';
    }
    fen += (side == 0) != flip ? " w " : " b ";
    const int rights[4] = {pos.whiteKingsideBlock, pos.whiteQueensideBlock, pos.blackKingsideBlock,
                           pos.blackQueensideBlock};
    std::string castling;
    const char letters[] = "KQkq";
    for (int i = 0; i < 4; ++i) {
        const int from = flip ? (i + 2) % 4 : i;  // the twin's White rights are our Black ones
        if (rights[from] == 0) castling += letters[i];
    }
    fen += castling.empty() ? "-" : castling;
    fen += " -";
    return fen;
}

std::string FlippedFen(int side) { return PositionFen(side, true); }

int CastlingRightsWhite() { return (pos.whiteKingsideBlock == 0) + (pos.whiteQueensideBlock == 0); }
int CastlingRightsBlack() { return (pos.blackKingsideBlock == 0) + (pos.blackQueensideBlock == 0); }

// Whether the position reaches one of the deliberately asymmetric terms. A
// side without pieces brings in the pawn race, the rook-pawn corner tests
// and the knight-bishop corner; with pieces on both sides the recognizer
// goes straight to its symmetric cannot-win rules.
bool ReachesAsymmetricTerm() { return pos.whitePieceWeight == 0 || pos.blackPieceWeight == 0; }

// Opposite-coloured bishops scale the whole score by an arithmetic shift,
// which rounds toward minus infinity: an odd score and its negation differ by
// one after the shift. Such positions are compared within 1.
bool ScalesOppositeBishops() {
    if (pos.whitePieceWeight > 11 || pos.blackPieceWeight > 11) return false;
    if (pos.pieceLists[WhiteBishop][0] != 1 || pos.pieceLists[BlackBishop][0] != 1) return false;
    if (pos.pieceLists[WhitePawn][0] == 0 && pos.pieceLists[BlackPawn][0] == 0) return false;
    const int w = pos.pieceLists[WhiteBishop][1], b = pos.pieceLists[BlackBishop][1];
    return (FileOf[w] + RankOf[w]) % 2 != (FileOf[b] + RankOf[b]) % 2;
}

// Evaluates the current position for `side`, then its flipped twin, and
// returns both. Castled flags and root castling rights swap with the colours.
struct FlipResult {
    Score original;
    Score flipped;
    bool comparable;  // false when the shelter scan differs by colour
    std::string fen;
};

FlipResult EvaluateWithTwin(int side) {
    FlipResult r;
    const uint8_t castledW = pos.whiteCastled, castledB = pos.blackCastled;
    evalState.rootCastlingRightsWhite = CastlingRightsWhite();
    evalState.rootCastlingRightsBlack = CastlingRightsBlack();
    r.original = Evaluate(side, -32767, 32767);
    const PawnEntry before = *evalState.currentPawnEntry;
    const bool pawnless = pos.pieceLists[WhitePawn][0] == 0 && pos.pieceLists[BlackPawn][0] == 0;

    r.fen = FlippedFen(side);
    EXPECT_TRUE(SetupForTests(r.fen.c_str())) << r.fen;
    pos.whiteCastled = castledB;
    pos.blackCastled = castledW;
    evalState.rootCastlingRightsWhite = CastlingRightsWhite();
    evalState.rootCastlingRightsBlack = CastlingRightsBlack();
    r.flipped = Evaluate(1 - side, -32767, 32767);
    const PawnEntry& after = *evalState.currentPawnEntry;
    r.comparable = pawnless || (before.whiteKingsideShelter == after.blackKingsideShelter &&
                                before.whiteQueensideShelter == after.blackQueensideShelter &&
                                before.blackKingsideShelter == after.whiteKingsideShelter &&
                                before.blackQueensideShelter == after.whiteQueensideShelter);
    return r;
}

class EvalFlipTest : public ::testing::Test {
protected:
    void SetUp() override { InitForTests(); }
};

TEST_F(EvalFlipTest, FlippedFenOfTheInitialPositionIsItself) {
    ASSERT_TRUE(SetupForTests(InitialPositionFen));
    EXPECT_EQ(FlippedFen(0), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    ASSERT_TRUE(SetupForTests("r3k2r/1p6/8/8/8/8/6P1/4K2R w Kq -"));
    EXPECT_EQ(FlippedFen(0), "4k2r/6p1/8/8/8/8/1P6/R3K2R b Qk -");
}

// Chosen positions: openings, middlegames with castled and uncastled kings,
// passed pawns, open files, trapped bishops, rooks on the seventh, queens
// against exposed kings, endings with pieces on both sides.
TEST_F(EvalFlipTest, ChosenPositionsAreSymmetric) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -",
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq -",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w KQ -",
        "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1P2PN2/PB1NBPPP/R2Q1RK1 w - -",
        "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NB1N2/PPP2PPP/R1B2RK1 b - -",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
        "6k1/pp3ppp/4p3/3pP3/3P4/2r5/PP3PPP/2R3K1 w - -",
        "8/5pk1/6p1/3R4/1r6/6P1/5PK1/8 b - -",
        "2r3k1/1R3ppp/8/3P4/8/8/5PPP/6K1 w - -",
        "1r4k1/R4ppp/8/8/8/8/1R3PPP/6K1 w - -",
        "4rrk1/ppp3pp/8/8/8/8/PPP2RRP/6K1 w - -",
        "r3k2r/Bppq1ppp/1p6/8/8/1P6/bPPQ1PPP/R3K2R w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "rnb2k1r/pp1Pbppp/2p5/q7/2B5/8/PPPQNnPP/RNB1K2R w KQ -",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - -",
        "6k1/5ppp/8/2b5/8/8/4BPPP/6K1 w - -",        // opposite bishops
        "6k1/5ppp/8/2b5/8/3B4/5PPP/6K1 w - -",       // same-coloured bishops
        "3q2k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - -",
        "2q3k1/6pp/8/3N4/8/8/6PP/2Q3K1 b - -",
        "r5k1/pp3ppp/8/8/8/8/PP3PPP/R5K1 w - -",
        "8/8/3k4/8/3P4/4K3/3R4/7r w - -",             // rook and pawn against rook
        "8/5k2/8/4p3/3PB3/8/2n1K3/8 b - -",           // few pieces, recognizer runs
        "8/8/4k3/1p3p2/1P3P2/2b5/6B1/5K2 w - -",      // opposite bishops, level
        "8/8/4k3/1p6/1P2PP2/2b5/6B1/5K2 w - -",       // opposite bishops, two pawns up
        "8/8/3k4/8/8/4K3/R7/6b1 w - -",               // rook against bishop: cannot win
        "8/8/3k4/8/2r5/4K3/3Q4/8 b - -",              // queen against rook, pawnless
        "8/2n5/3k4/8/8/4K3/R7/6b1 w - -",             // rook against two minors, pawnless
    };
    for (const char* fen : fens) {
        ASSERT_TRUE(SetupForTests(fen)) << fen;
        pos.whiteCastled = pos.blackCastled = 0;
        const int side = pos.sideToMove;
        if (ReachesAsymmetricTerm()) continue;
        const bool rounded = ScalesOppositeBishops();
        const FlipResult r = EvaluateWithTwin(side);
        if (!r.comparable) continue;
        if (rounded)
            EXPECT_LE(std::abs(r.original + r.flipped), 1) << fen << "  twin " << r.fen;
        else
            EXPECT_EQ(r.original, -r.flipped) << fen << "  twin " << r.fen;
    }
}

// Positions reached by random legal moves from a few starting points, with a
// fixed seed; the castled flags set by real castling moves are swapped too.
TEST_F(EvalFlipTest, RandomGamePositionsAreSymmetric) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w KQ -",
        "2r3k1/pp2bppp/2n1p3/3p4/3P4/2NB1N2/PP3PPP/2R3K1 w - -",
        "6k1/pp3ppp/4pb2/3pP3/3P4/2r1B3/PP3PPP/2R3K1 w - -",
    };
    SeedRandom(12345);
    int compared = 0, skipped = 0;
    for (const char* start : starts) {
        for (int game = 0; game < 12; ++game) {
            ASSERT_TRUE(SetupForTests(start));
            pos.whiteCastled = pos.blackCastled = 0;
            int side = pos.sideToMove;
            int ep = pos.epSquare;
            for (int ply = 0; ply < 60; ++ply) {
                MoveEntry list[MaxMovesPerList];
                const int inCheck = side == 0 ? KingAttackedWhite() : KingAttackedBlack();
                MoveEntry* end = side == 0 ? GenerateMovesWhite(list, inCheck, ep)
                                           : GenerateMovesBlack(list, inCheck, ep);
                const int count = static_cast<int>(end - list);
                if (count == 0) break;
                // Try moves from a random starting index until one is legal.
                const int first = NextRandom() % count;
                Move made = 0;
                for (int k = 0; k < count && made == 0; ++k) {
                    const Move m = list[(first + k) % count].move;
                    if ((side == 0 ? MakeWhiteFull(inCheck, m) : MakeBlackFull(inCheck, m)) != 0) made = m;
                }
                if (made == 0) break;  // mate or stalemate
                ep = IsDoublePush(made) ? (FromSquareOf(made) + ToSquareOf(made)) / 2 : 0;
                side = 1 - side;
                if (ReachesAsymmetricTerm()) break;

                // Evaluate with the twin, then set the game position back up.
                const std::string original = PositionFen(side, false);
                const uint8_t castledW = pos.whiteCastled, castledB = pos.blackCastled;
                const bool rounded = ScalesOppositeBishops();
                const FlipResult r = EvaluateWithTwin(side);
                if (r.comparable) {
                    if (rounded)
                        EXPECT_LE(std::abs(r.original + r.flipped), 1) << original << "  twin " << r.fen;
                    else
                        EXPECT_EQ(r.original, -r.flipped) << original << "  twin " << r.fen;
                    ++compared;
                } else {
                    ++skipped;
                }
                ASSERT_TRUE(SetupForTests(original.c_str())) << original;
                pos.whiteCastled = castledW;
                pos.blackCastled = castledB;
            }
        }
    }
    RecordProperty("compared", compared);
    RecordProperty("skipped", skipped);
    EXPECT_GT(compared, 500) << "skipped " << skipped;
}

}  // namespace
