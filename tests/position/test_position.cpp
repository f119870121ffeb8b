// Square and line tables, list operations, hash keys, and the edit mode's
// castling rights.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "control/game_control.h"
#include "platform/input.h"
#include "position/attack.h"
#include "position/gamerecord.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/setup.h"
#include "support/input_reset.h"
#include "support/test_position_setup.h"

namespace {

// The board has ten columns inside 120 squares, with a8 at 21 and h1 at 98. The border columns
// between them have file 0. Testing the range first keeps the table index valid.
bool Playing(Square s) { return s >= 21 && s <= 98 && FileOf[s] != 0; }

TEST(SquareTablesFull, RoundTripsAndCoordinates) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(Index64Of[SquareFrom64[i]], i);
    int playing = 0;
    for (Square s = 0; s < 120; ++s) {
        if (!Playing(s)) {
            EXPECT_EQ(FileOf[s], 0);
            EXPECT_EQ(RankOf[s], 0);
            continue;
        }
        ++playing;
        EXPECT_EQ(SquareFrom64[Index64Of[s]], s);
        // e4 is on rank 4 and file 5, so 10 * (10 - 4) + 5 = 65. Moving up the board therefore
        // subtracts 10.
        EXPECT_EQ(s, 10 * (10 - RankOf[s]) + FileOf[s]);
        // This index starts at a1 and grows upwards: a1 gives 0, and h8 gives 8 * 7 + 8 - 1 = 63.
        EXPECT_EQ(Index64Of[s], 8 * (RankOf[s] - 1) + FileOf[s] - 1);
    }
    // Without this count, a file table full of zeros would skip the checks above and still pass
    // them.
    EXPECT_EQ(playing, 64);
    EXPECT_EQ(RankOf[A8], 8);
    EXPECT_EQ(RankOf[A1], 1);
    EXPECT_EQ(SquareFrom64[0], A1);
    EXPECT_EQ(SquareFrom64[63], H8);
}

struct StepCase {
    int table;  // -1 LineStep, else the piece code of PieceAttackStep
    // For a piece table, a is the square of the piece and b the square it attacks.
    Square a, b;
    // For sliders, the step that leads from b back to a: a bishop on c1 (93) and a target on h6
    // (48) differ by 45 over five steps, so +9. Pawns and knights have 1 for an attack. 0 means no
    // attack, and kings have 0 even for a neighbouring square.
    int value;
};

TEST(LineTables, Cases) {
    // The tables read below are filled here, so this call has to come first.
    BuildSquareTables();
    const StepCase cases[] = {
        {-1, E8, E1, -10}, {-1, E1, E8, +10}, {-1, H1, A8, +11}, {-1, A8, H1, -11}, {-1, B8, E1, 0},
        {-1, H8, A1, -9},  {-1, A1, H8, +9},  {-1, H4, A4, +1},  {-1, E4, E4, 0},   {-1, A1, B3, 0},
        {WhitePawn, E4, D5, 1}, {WhitePawn, E4, F5, 1}, {WhitePawn, E4, E5, 0}, {WhitePawn, E4, D3, 0},
        {BlackPawn, E5, D4, 1}, {BlackPawn, E5, F4, 1}, {BlackPawn, E5, D6, 0},
        {WhiteKnight, G1, F3, 1}, {BlackKnight, G1, E2, 1}, {WhiteKnight, A1, H8, 0}, {WhiteKnight, H1, A2, 0},
        {WhiteBishop, C1, H6, +9}, {BlackBishop, H6, C1, -9}, {WhiteBishop, A1, A8, 0},
        {WhiteRook, A1, A8, +10}, {BlackRook, A1, H1, -1}, {WhiteRook, A1, H8, 0},
        {WhiteQueen, D1, H5, +9}, {BlackQueen, D1, D8, +10}, {WhiteQueen, D1, E3, 0},
        {WhiteKing, E1, E2, 0}, {BlackKing, E8, E7, 0},
    };
    for (const StepCase& c : cases) {
        const int got = c.table < 0 ? LineStep[c.a][c.b] : PieceAttackStep[c.table][c.a][c.b];
        EXPECT_EQ(got, c.value) << "table " << c.table << " " << c.a << " " << c.b;
    }
    // Every line step leads from b to a, and the reverse step the other way.
    for (Square a = 21; a <= 98; ++a)
        for (Square b = 21; b <= 98; ++b) {
            if (!Playing(a) || !Playing(b)) continue;
            const int d = LineStep[a][b];
            EXPECT_EQ(LineStep[b][a], -d);
            if (d == 0) continue;
            // Walks from b with the stored step. From h1 (98) with -11, seven steps reach a8 (21).
            // A wrong step runs off the playing squares, where the loop stops, and the comparison
            // with a then fails.
            Square s = b;
            while (s != a && Playing(s)) s += d;
            EXPECT_EQ(s, a) << a << " " << b;
        }
    // Diagonal steps name a bishop and straight ones a rook of the given side. A step that is on
    // no line, such as 8 or 0, gives 0.
    EXPECT_EQ(SliderOnStep(0, 9), WhiteBishop);
    EXPECT_EQ(SliderOnStep(0, -11), WhiteBishop);
    EXPECT_EQ(SliderOnStep(0, -10), WhiteRook);
    EXPECT_EQ(SliderOnStep(1, 1), BlackRook);
    EXPECT_EQ(SliderOnStep(1, -9), BlackBishop);
    EXPECT_EQ(SliderOnStep(1, 8), 0);
    EXPECT_EQ(SliderOnStep(0, 0), 0);
}

// Slot 0 of each list holds the number of men, and the men fill slots 1 up to that number without
// gaps. Each board square keeps its man's slot, so a man can be removed without a search, but both
// records must change together.
TEST(PieceLists, RemoveFillsTheHoleWithTheLastMan) {
    InitForTests();
    // White pawns a2..h2 in slots 1..8; take the c2 pawn off.
    RemoveFromList(C2);
    pos.board[C2].piece = Empty;
    // The last man, h2 from slot 8, moves into the free slot 3. List order thus changes with
    // removals, and code walking a list must not remove from it carelessly.
    EXPECT_EQ(pos.pieceLists[WhitePawn][0], 7);
    EXPECT_EQ(pos.pieceLists[WhitePawn][3], H2);
    EXPECT_EQ(pos.board[H2].listSlot, 3);
    AddToList(WhitePawn, C2);  // back at the end
    EXPECT_EQ(pos.pieceLists[WhitePawn][8], C2);
    EXPECT_EQ(pos.board[C2].listSlot, 8);
    // A moving man keeps its slot; only the square stored there changes.
    MoveInList(C2, C4);
    EXPECT_EQ(pos.board[C2].piece, Empty);
    EXPECT_EQ(pos.board[C4].piece, WhitePawn);
    EXPECT_EQ(pos.board[C4].listSlot, 8);
    EXPECT_EQ(pos.pieceLists[WhitePawn][8], C4);
}

TEST(HashKeys, TablesHaveTheirWidthsAndStayFixed) {
    for (int bits : {14, 19, 20}) {
        // A fixed seed gives the same tables on every run, so the bit checks below cannot fail by
        // chance.
        SeedRandom(7);
        NextRandom();
        FillKeyTables(bits);
        uint32_t indexOr = 0, lockOr = 0;
        for (int p = 0; p < 14; ++p)
            for (int s = 0; s < 120; ++s) {
                EXPECT_LT(IndexKeyTable[p][s], 1u << bits);
                // Collecting all entries with OR shows whether a bit is zero in every key. For 14
                // bits the result must be 16383; a missing bit would leave part of the hash table
                // unused.
                indexOr |= IndexKeyTable[p][s];
                lockOr |= LockKeyTable[p][s];
            }
        EXPECT_EQ(indexOr, (1u << bits) - 1) << "every index bit is used";
        EXPECT_EQ(lockOr, 0xFFFFFFFFu);
    }
    InitForTests();
    const uint32_t first = IndexKeyTable[WhiteKing][E1], lock = LockKeyTable[BlackPawn][E7];
    InitForTests();
    EXPECT_EQ(IndexKeyTable[WhiteKing][E1], first);
    EXPECT_EQ(LockKeyTable[BlackPawn][E7], lock);
    EXPECT_NE(IndexKeyTable[WhitePawn][E2], IndexKeyTable[WhitePawn][E4]);
}

// The same call puts a man into the keys and takes him out again, which is what lets an unmade
// move get its old keys back.
TEST(HashKeys, UpdatesAreTheirOwnInverse) {
    InitForTests();
    const HashKey key = pos.hashKey;
    const HashLock lock = pos.hashLock;
    const PawnKey pawns = pos.pawnKey;
    UpdateKeysWhite(WhitePawn, E4);
    EXPECT_NE(pos.pawnKey, pawns);
    UpdateKeysWhite(WhitePawn, E4);
    UpdateKeysBlack(BlackKnight, F6);
    // The pawn was cancelled by the second call, so only the knight is in the keys now: the lock
    // differs while the pawn key is back at its start.
    EXPECT_EQ(pos.pawnKey, pawns) << "a knight is not in the pawn key";
    EXPECT_NE(pos.hashLock, lock);
    UpdateKeysBlack(BlackKnight, F6);
    EXPECT_EQ(pos.hashKey, key);
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.pawnKey, pawns);
}

// Makes every legal move to two plies and checks that the incremental keys
// agree with RecomputeKeys and that unmaking restores everything.
void WalkAndCheck(int depth) {
    MoveEntry moves[MaxMovesPerList];
    const int side = pos.sideToMove;
    MoveEntry* end = side == 0 ? GenerateMovesWhite(moves, pos.sideInCheck, pos.epSquare)
                               : GenerateMovesBlack(moves, pos.sideInCheck, pos.epSquare);
    for (MoveEntry* m = moves; m != end; ++m) {
        const HashKey key = pos.hashKey;
        const HashLock lock = pos.hashLock;
        const PawnKey pawns = pos.pawnKey;
        const int32_t sums[4] = {pos.materialBalance, pos.whitePieceWeight, pos.blackPieceWeight, pos.menCount};
        const int32_t counters[4] = {pos.whiteKingsideBlock, pos.whiteQueensideBlock, pos.blackKingsideBlock, pos.blackQueensideBlock};
        // Returns 0 for an illegal move, which by then has already been taken back. That is why
        // only legal moves are unmade below, while the comparisons at the end of the loop run for
        // both kinds.
        const int legal = side == 0 ? MakeWhiteFull(pos.sideInCheck, m->move) : MakeBlackFull(pos.sideInCheck, m->move);
        if (legal) {
            const HashKey k = pos.hashKey;
            const HashLock l = pos.hashLock;
            const PawnKey p = pos.pawnKey;
            // Overwrites the keys in pos with values worked out afresh from the board, so the
            // incremental ones are saved first.
            RecomputeKeys();
            EXPECT_EQ(pos.hashKey, k);
            EXPECT_EQ(pos.hashLock, l);
            EXPECT_EQ(pos.pawnKey, p);
            // The key serves as a table index and must stay below the table size.
            EXPECT_LT(pos.hashKey, 1u << TestIndexBits);
            if (depth > 1) {
                const int savedEp = pos.epSquare, savedCheck = pos.sideInCheck;
                // The square passed over by a double push: e2 (85) - 10 = 75, which is e3, for
                // White, and e7 (35) + 10 = 45, which is e6, for Black. After any other move it is
                // 0.
                pos.epSquare = IsDoublePush(m->move) ? FromSquareOf(m->move) + (side == 0 ? -10 : 10) : 0;
                pos.sideToMove = 1 - side;
                // The recursion reads side, check and en passant square from pos, so they are set
                // by hand first. The side must already be switched here, because the check is
                // looked up for the side now to move.
                pos.sideInCheck = pos.sideToMove == 0 ? KingAttackedWhite() : KingAttackedBlack();
                WalkAndCheck(depth - 1);
                // Put back before unmaking, so the move is undone under the same side and check
                // state in which it was made.
                pos.sideToMove = side;
                pos.epSquare = savedEp;
                pos.sideInCheck = savedCheck;
            }
            if (side == 0) UnmakeWhiteFull(m->move);
            else UnmakeBlackFull(m->move);
        }
        EXPECT_EQ(pos.hashKey, key);
        EXPECT_EQ(pos.hashLock, lock);
        EXPECT_EQ(pos.pawnKey, pawns);
        const int32_t after[4] = {pos.materialBalance, pos.whitePieceWeight, pos.blackPieceWeight, pos.menCount};
        const int32_t countersAfter[4] = {pos.whiteKingsideBlock, pos.whiteQueensideBlock, pos.blackKingsideBlock,
                                          pos.blackQueensideBlock};
        EXPECT_EQ(std::memcmp(sums, after, sizeof sums), 0);
        // The castling counters change when a king or rook moves or is taken, so they are compared
        // along with the sums.
        EXPECT_EQ(std::memcmp(counters, countersAfter, sizeof counters), 0);
    }
}

TEST(HashKeys, IncrementalKeysMatchRecomputedOnes) {
    InitForTests();
    // The first position has all castling rights, the second an en passant capture on f6, and the
    // third promotions for both sides, with and without capture.
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                            "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
                            "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -"}) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(SetupForTests(fen));
        WalkAndCheck(2);
    }
}

// Edit mode reads its words from standard input: feed them through a pipe.
class EditMode : public ::testing::Test {
protected:
    // -1 means that standard input has not been redirected yet; otherwise this is a duplicate of
    // the original descriptor.
    int savedStdin = -1;
    void SetUp() override { InitForTests(); }
    void TearDown() override {
        if (savedStdin >= 0) {
            // Gives the test program its own input back, so later tests do not read from the
            // used-up pipe.
            dup2(savedStdin, 0);
            close(savedStdin);
        }
        ResetInputForTests();
    }
    void Edit(const std::string& words) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // All words are written before anyone reads, so they must fit into the pipe's buffer; a
        // longer text would block here.
        ASSERT_EQ(write(fds[1], words.data(), words.size()), static_cast<ssize_t>(words.size()));
        // With the writing end closed, reading past the last word gives end of input instead of
        // waiting.
        close(fds[1]);
        // Saved on the first call only. On a second call descriptor 0 is already a pipe, and
        // saving that would lose the original.
        if (savedStdin < 0) savedStdin = dup(0);
        dup2(fds[0], 0);
        close(fds[0]);
        // Input state from the previous source must be dropped after the switch and before the
        // editor reads its first word.
        ResetInputForTests();
        EditPosition();
    }
};

TEST_F(EditMode, CastlingRightsFollowThePlacement) {
    // Placing starts with White; # empties the board, c changes the colour, and the full stop ends
    // the edit.
    Edit("# c Ke8 Ra8 c Ke1 .\n");
    // A counter of 0 means the right exists. Only Black has a king and a rook on their home
    // squares, on the queen's side, so the other three are 1.
    EXPECT_EQ(pos.blackQueensideBlock, 0);
    EXPECT_EQ(pos.blackKingsideBlock, 1);
    EXPECT_EQ(pos.whiteKingsideBlock, 1);
    EXPECT_EQ(pos.whiteQueensideBlock, 1);
    EXPECT_EQ(pos.whiteKingSquare(), E1);
    EXPECT_EQ(pos.blackKingSquare(), E8);
    // Kings are not counted: the single rook makes 1 man, a weight of 5 and a balance of -552,
    // seen from White.
    EXPECT_EQ(pos.menCount, 1);
    EXPECT_EQ(pos.materialBalance, -552);
    EXPECT_EQ(pos.blackPieceWeight, 5);
    EXPECT_EQ(engineSide, ForceMode);
    EXPECT_EQ(gamePly, 0);
    const HashKey key = pos.hashKey;
    RecomputeKeys();
    EXPECT_EQ(pos.hashKey, key);
}

TEST_F(EditMode, ReplacedMenLeaveTheListsConsistent) {
    // The queen replaces the rook on a1, the knight replaces the pawn on e4, and the king goes to
    // e2 and back. Each replaced man must leave its list and the sums.
    Edit("# Ke1 Ra1 Rh1 Qa1 Pe4 Ne4 Ke2 Ke1 c Ke8 .\n");
    EXPECT_EQ(pos.board[A1].piece, WhiteQueen);
    EXPECT_EQ(pos.board[E4].piece, WhiteKnight);
    EXPECT_EQ(pos.board[E2].piece, Empty);
    EXPECT_EQ(pos.pieceLists[WhiteRook][0], 1);
    EXPECT_EQ(pos.pieceLists[WhiteRook][1], H1);
    EXPECT_EQ(pos.pieceLists[WhitePawn][0], 0);
    EXPECT_EQ(pos.menCount, 3);
    EXPECT_EQ(pos.whitePieceWeight, 5 + 9 + 3);
    // The final placement counts, not the way there: king e1 and rook h1 give the right although
    // the king stood on e2 in between. On a1 there is now a queen, so the other wing has none.
    EXPECT_EQ(pos.whiteKingsideBlock, 0);
    EXPECT_EQ(pos.whiteQueensideBlock, 1);
    EXPECT_EQ(pos.materialBalance, 552 + 999 + 330);
}

TEST_F(EditMode, ARefusedEditRestoresThePosition) {
    ASSERT_TRUE(SetupForTests("4k3/8/8/8/8/8/4P3/4K3 w - -"));
    // A finished result is set beforehand, to show that a refused edit leaves it alone as well.
    gameResult = 1;
    const HashKey key = pos.hashKey;
    Edit("# Ke1 Ke8 Pa8 .\n");  // a pawn on the last rank
    // The # had already emptied the board, so the pawn on e2 can only be there because the old
    // position was brought back.
    EXPECT_EQ(pos.board[E2].piece, WhitePawn);
    EXPECT_EQ(pos.board[A8].piece, Empty);
    EXPECT_EQ(pos.hashKey, key);
    EXPECT_EQ(gameResult, 1);
    EXPECT_EQ(pos.menCount, 1);
}

}  // namespace
