/*
 * Fills move lists for either colour: a full list for normal search and listing, and a short one
 * of captures and queen promotions. The moves are pseudo-legal: whether the king is left attacked
 * is not tested here. Both generators read pos, write through a list pointer that moves on with
 * each entry, and return the new end; they check no bound, so the caller must supply the room.
 * Quiet moves are scored from the history tables, ordinary captures by static exchange. The short
 * list also depends on generator.captureThreshold, which must be set beforehand.
 */
#include "position/movegen.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/compiler.h"
#include "position/see.h"

// Threads do not share the history tables or the capture threshold, so a value set in one thread
// does not reach the generators running in another.
PER_THREAD GeneratorState generator;

namespace {

// One template serves both colours. Black's full generator is White's with
// every offset negated (Dir = -1), so both visit their men and directions in
// mirrored order; the capture generators mirror only the pawn rules.
template <int Side>
struct SideTraits;

template <>
struct SideTraits<0> {
    static constexpr int Dir = 1;  // White's forward is -10
    static constexpr PieceCode Pawn = WhitePawn;
    static constexpr int SeventhRank = 7;
    static constexpr int SecondRank = 2;
    static bool IsEnemy(PieceCode p) { return IsBlackPiece(p); }
    static int Exchange(Square from, Square to) { return StaticExchangeWhite(from, to); }
    static int32_t (&History())[120][120] { return generator.historyWhite; }
    // Zero means this castling is still open. The counters are returned by value because the
    // generator only reads them; the make routines change them.
    static int32_t KingsideBlock() { return pos.whiteKingsideBlock; }
    static int32_t QueensideBlock() { return pos.whiteQueensideBlock; }
    static Square KingSquare() { return pos.whiteKingSquare(); }
    static constexpr Square KingHome = E1;
};

template <>
struct SideTraits<1> {
    static constexpr int Dir = -1;
    static constexpr PieceCode Pawn = BlackPawn;
    // RankOf counts from White's side for both colours, so a black pawn one step from promotion
    // stands on rank 2.
    static constexpr int SeventhRank = 2;
    static constexpr int SecondRank = 7;
    static bool IsEnemy(PieceCode p) { return IsWhitePiece(p); }
    static int Exchange(Square from, Square to) { return StaticExchangeBlack(from, to); }
    static int32_t (&History())[120][120] { return generator.historyBlack; }
    static int32_t KingsideBlock() { return pos.blackKingsideBlock; }
    static int32_t QueensideBlock() { return pos.blackQueensideBlock; }
    static Square KingSquare() { return pos.blackKingSquare(); }
    static constexpr Square KingHome = E8;
};

// Offsets of White's full generator, in the order they are visited (the
// knight's are KnightOffsets).
constexpr int BishopSteps[4] = {-11, -9, 9, 11};
// A board row is 10 cells wide: 10 changes the rank, 1 the file, and 9 or 11 both at once.
constexpr int RookSteps[4] = {-10, -1, 1, 10};
constexpr int QueenSteps[8] = {-11, -9, -10, -1, 9, 11, 1, 10};
constexpr int KingSteps[8] = {11, 10, 9, 1, -1, -9, -10, -11};

// The capture generators use these for both colours.
constexpr int CaptureQueenSteps[8] = {-11, -9, 9, 11, -10, -1, 1, 10};
// Each set holds the negative of every offset in it, so Black reaches the same squares without
// multiplying by Dir; only the order of the entries would differ.
constexpr int CaptureKingSteps[8] = {-11, -10, -9, -1, 1, 9, 10, 11};

// The entry is written as one 64-bit word (move, then score), built with
// integer operations.
inline void Put(MoveEntry*& list, Move move, int32_t score) {
    static_assert(offsetof(MoveEntry, move) == 0 && offsetof(MoveEntry, score) == 4, "entry layout");
    static_assert(LittleEndianMachine, "the move is the low half of the word");
    // The move is made unsigned before it is widened, so no sign bits can spill into the score
    // half.
    const uint64_t word = static_cast<uint32_t>(move) | (static_cast<uint64_t>(static_cast<uint32_t>(score)) << 32);
    std::memcpy(list, &word, sizeof word);
    ++list;
}

// A capture by a knight, bishop, rook, queen or king: losing captures keep
// their negative exchange value and fall below the quiet moves.
template <int Side>
inline void PutPieceCapture(MoveEntry*& list, Square from, Square to, PieceCode victim) {
    // An even exchange counts as good: 0 is stored as ScoreGoodCapture itself, while -200 stays
    // -200.
    int value = SideTraits<Side>::Exchange(from, to);
    Put(list, MakeMoveWord(from, to, victim, 0), value >= 0 ? ScoreGoodCapture + value : value);
}

// Squares are held as 64-bit signed integers in the walks below: the board is
// indexed with them directly, without a sign extension per step.
using Cell = std::ptrdiff_t;

template <int Side>
inline void Step(MoveEntry*& list, Cell from, Cell to) {
    using T = SideTraits<Side>;
    // An own man or a border cell matches neither test and adds nothing, so steps off the board
    // need no check of their own.
    PieceCode p = pos.board[to].piece;
    if (p == Empty)
        Put(list, MakeMoveWord(from, to, Empty, 0), T::History()[from][to]);
    else if (T::IsEnemy(p))
        PutPieceCapture<Side>(list, from, to, p);
}

template <int Side>
inline void Slide(MoveEntry*& list, Cell from, Cell step) {
    using T = SideTraits<Side>;
    Cell to = from + step;
    PieceCode p;
    // There is no edge test: the walk relies on the border cells holding a code that is not Empty.
    // After the loop p is the man or border cell that stopped it.
    while ((p = pos.board[to].piece) == Empty) {
        Put(list, MakeMoveWord(from, to, Empty, 0), T::History()[from][to]);
        to += step;
    }
    if (T::IsEnemy(p)) PutPieceCapture<Side>(list, from, to, p);
}

// The steps and slides of one man along a table of offsets (times Dir),
// written out one by one with constant offsets, in the table's order.
template <int Side, int Dir, const int* Offsets, int... I>
inline void Steps(MoveEntry*& list, Cell from, std::integer_sequence<int, I...>) {
    (Step<Side>(list, from, from + Offsets[I] * Dir), ...);
}
// A comma fold is evaluated from left to right, so the order of the table is the order of the
// entries in the list.
template <int Side, int Dir, const int* Offsets, int... I>
inline void Slides(MoveEntry*& list, Cell from, std::integer_sequence<int, I...>) {
    (Slide<Side>(list, from, Offsets[I] * Dir), ...);
}

// Four promotions in the order queen, rook, bishop, knight.
template <int Side>
inline void PutPromotions(MoveEntry*& list, Square from, Square to, PieceCode victim, int32_t base) {
    const PieceCode queen = Side == 0 ? WhiteQueen : BlackQueen;
    // The codes just below the queen are rook, bishop and knight, so k = 2 gives the bishop with
    // score base + 1, and the queen gets the highest score, base + 3.
    for (int k = 0; k < 4; ++k)
        Put(list, MakeMoveWord(from, to, victim, PromotionFlags(queen - k)), base + 3 - k);
}

template <int Side>
inline void PawnCapture(MoveEntry*& list, Cell s, Cell t, bool promoting) {
    // An empty cell, an own man and the border all fail this test, so pawns on the edge files need
    // no special case.
    const PieceCode victim = pos.board[t].piece;
    if (!SideTraits<Side>::IsEnemy(victim)) return;
    if (promoting)
        PutPromotions<Side>(list, s, t, victim, ScoreCapturePromotion);
    else
        Put(list, MakeMoveWord(s, t, victim, 0), ScoreGoodCapture + SideTraits<Side>::Exchange(s, t));
}

// inCheck only suppresses castling; all other moves are generated in check as well, and the make
// routine refuses those that do not answer it. Entries come in a fixed order: castling, en
// passant, pawns, then the pieces from knight to king.
template <int Side>
MoveEntry* GenerateMoves(MoveEntry* list, int inCheck, int ep) {
    using T = SideTraits<Side>;
    constexpr int D = T::Dir;
    constexpr PieceCode Pawn = T::Pawn;
    const int32_t(&history)[120][120] = T::History();

    // Castling: the counters vouch for king and rook; the path's attacks are
    // tested when the move is made.
    if (!inCheck) {
        constexpr Square K = T::KingHome;
        if (T::KingsideBlock() == 0 && pos.board[K + 1].piece == Empty && pos.board[K + 2].piece == Empty)
            Put(list, MakeMoveWord(K, K + 2, Empty, MoveCastling), history[K][K + 2] + ScoreKingsideCastling);
        // Three cells must be empty although the king crosses only two: for White the rook also
        // passes over B1.
        if (T::QueensideBlock() == 0 && pos.board[K - 1].piece == Empty && pos.board[K - 2].piece == Empty &&
            pos.board[K - 3].piece == Empty)
            Put(list, MakeMoveWord(K, K - 2, Empty, MoveCastling), history[K][K - 2] + ScoreQueensideCastling);
    }

    // Zero stands for no en-passant square. The capturing pawn is looked for backwards from the
    // target, the reverse of the pawn steps -9 * D and -11 * D below.
    if (ep != 0) {
        // BlackPawn is written as the captured man for both colours. MakeGeneral only needs a code
        // other than Empty here, since it derives the real victim from the side that moves.
        if (pos.board[ep + 9 * D].piece == Pawn)
            Put(list, MakeMoveWord(ep + 9 * D, ep, BlackPawn, MoveEnPassant), ScoreEnPassant);
        if (pos.board[ep + 11 * D].piece == Pawn)
            Put(list, MakeMoveWord(ep + 11 * D, ep, BlackPawn, MoveEnPassant), ScoreEnPassant);
    }

    // Slot 0 of a piece list holds the count and the men stand in slots 1 to count; every list is
    // walked from its last man to its first.
    for (int i = pos.pieceLists[Pawn][0]; i >= 1; --i) {
        Cell s = pos.pieceLists[Pawn][i];
        bool promoting = RankOf[s] == T::SeventhRank;
        PawnCapture<Side>(list, s, s - 9 * D, promoting);
        PawnCapture<Side>(list, s, s - 11 * D, promoting);
        Cell t = s - 10 * D;
        if (pos.board[t].piece == Empty) {
            if (promoting) {
                PutPromotions<Side>(list, s, t, Empty, ScoreAdvancePromotion);
            } else {
                Put(list, MakeMoveWord(s, t, Empty, 0), history[s][t]);
                // Nested in the test of the first cell, so both cells must be empty: a pawn on E2
                // reaches E4 only when E3 is free too.
                if (RankOf[s] == T::SecondRank && pos.board[t - 10 * D].piece == Empty)
                    Put(list, MakeMoveWord(s, t - 10 * D, Empty, MoveDoublePush), history[s][t - 10 * D]);
            }
        }
    }

    // The piece codes follow the pawn's in the order knight, bishop, rook, queen, so Pawn + 1 to
    // Pawn + 4 select the lists for either colour.
    for (int i = pos.pieceLists[Pawn + 1][0]; i >= 1; --i) {
        Cell s = pos.pieceLists[Pawn + 1][i];
        Steps<Side, D, KnightOffsets>(list, s, std::make_integer_sequence<int, 8>());
    }
    for (int i = pos.pieceLists[Pawn + 2][0]; i >= 1; --i) {
        Cell s = pos.pieceLists[Pawn + 2][i];
        Slides<Side, D, BishopSteps>(list, s, std::make_integer_sequence<int, 4>());
    }
    for (int i = pos.pieceLists[Pawn + 3][0]; i >= 1; --i) {
        Cell s = pos.pieceLists[Pawn + 3][i];
        Slides<Side, D, RookSteps>(list, s, std::make_integer_sequence<int, 4>());
    }
    for (int i = pos.pieceLists[Pawn + 4][0]; i >= 1; --i) {
        Cell s = pos.pieceLists[Pawn + 4][i];
        Slides<Side, D, QueenSteps>(list, s, std::make_integer_sequence<int, 8>());
    }
    Cell k = T::KingSquare();
    // Steps onto attacked squares are listed too; the make routine finds them with its complete
    // king test.
    Steps<Side, D, KingSteps>(list, k, std::make_integer_sequence<int, 8>());
    return list;
}

// A capture that passes the threshold on the victim's value (the cheap test)
// and then on its exchange value.
template <int Side>
inline void CaptureTarget(MoveEntry*& list, Square from, Square to, PieceCode victim) {
    // An exchange cannot win more than the victim's value, so this saves the costlier call without
    // losing a capture: with a threshold of 300, a victim worth 100 is dropped here.
    if (PieceValue[victim] < generator.captureThreshold) return;
    int value = SideTraits<Side>::Exchange(from, to);
    // The bare exchange value is the score, without ScoreGoodCapture, so it cannot be compared
    // with capture scores from GenerateMoves.
    if (value >= generator.captureThreshold) Put(list, MakeMoveWord(from, to, victim, 0), value);
}

template <int Side>
inline void CaptureStep(MoveEntry*& list, Square from, Square to) {
    PieceCode p = pos.board[to].piece;
    if (SideTraits<Side>::IsEnemy(p)) CaptureTarget<Side>(list, from, to, p);
}

template <int Side>
inline void CaptureSlide(MoveEntry*& list, Square from, int step) {
    // The walk ends on the first cell that is not Empty, border included, and CaptureStep then
    // decides whether an enemy man stands there.
    Square to = from + step;
    while (pos.board[to].piece == Empty) to += step;
    CaptureStep<Side>(list, from, to);
}

template <int Side, const int* Offsets, int... I>
inline void CaptureSteps(MoveEntry*& list, Square from, std::integer_sequence<int, I...>) {
    (CaptureStep<Side>(list, from, from + Offsets[I]), ...);
}
template <int Side, const int* Offsets, int... I>
inline void CaptureSlides(MoveEntry*& list, Square from, std::integer_sequence<int, I...>) {
    (CaptureSlide<Side>(list, from, Offsets[I]), ...);
}

// Castling and en passant are left out, which matches MakeCapture: it has no path for either.
// Promotions are to a queen only.
template <int Side>
MoveEntry* GenerateCaptures(MoveEntry* list) {
    using T = SideTraits<Side>;
    constexpr int D = T::Dir;
    constexpr PieceCode Pawn = T::Pawn;
    const uint32_t queenPromotion = PromotionFlags(Side == 0 ? WhiteQueen : BlackQueen);

    for (int i = pos.pieceLists[Pawn][0]; i >= 1; --i) {
        Square s = pos.pieceLists[Pawn][i];
        // Promotions skip the threshold, and a plain advance to the last rank is listed as well,
        // so the captured code may be Empty.
        if (RankOf[s] == T::SeventhRank) {
            for (int c : {9, 11}) {
                Square t = s - c * D;
                PieceCode victim = pos.board[t].piece;
                if (T::IsEnemy(victim)) Put(list, MakeMoveWord(s, t, victim, queenPromotion), ScoreCapturePromotion);
            }
            Square t = s - 10 * D;
            if (pos.board[t].piece == Empty) Put(list, MakeMoveWord(s, t, Empty, queenPromotion), ScoreAdvancePromotion);
        } else {
            for (int c : {9, 11}) {
                Square t = s - c * D;
                PieceCode victim = pos.board[t].piece;
                if (!T::IsEnemy(victim)) continue;
                // Pawn captures go straight to the exchange value, without the cheap test on the
                // victim that CaptureTarget makes first.
                int value = T::Exchange(s, t);
                if (value >= generator.captureThreshold) Put(list, MakeMoveWord(s, t, victim, 0), value);
            }
        }
    }

    for (int i = pos.pieceLists[Pawn + 1][0]; i >= 1; --i) {
        Square s = pos.pieceLists[Pawn + 1][i];
        CaptureSteps<Side, KnightOffsets>(list, s, std::make_integer_sequence<int, 8>());
    }
    for (int i = pos.pieceLists[Pawn + 2][0]; i >= 1; --i) {
        Square s = pos.pieceLists[Pawn + 2][i];
        CaptureSlides<Side, BishopSteps>(list, s, std::make_integer_sequence<int, 4>());
    }
    for (int i = pos.pieceLists[Pawn + 3][0]; i >= 1; --i) {
        Square s = pos.pieceLists[Pawn + 3][i];
        CaptureSlides<Side, RookSteps>(list, s, std::make_integer_sequence<int, 4>());
    }
    for (int i = pos.pieceLists[Pawn + 4][0]; i >= 1; --i) {
        Square s = pos.pieceLists[Pawn + 4][i];
        CaptureSlides<Side, CaptureQueenSteps>(list, s, std::make_integer_sequence<int, 8>());
    }
    Square k = T::KingSquare();
    CaptureSteps<Side, CaptureKingSteps>(list, k, std::make_integer_sequence<int, 8>());
    return list;
}

}  // namespace

// The colour is fixed by the function called and is not checked against pos, so the caller must
// choose the one for the side to move.
MoveEntry* GenerateMovesWhite(MoveEntry* list, int inCheck, int epSquare) {
    return GenerateMoves<0>(list, inCheck, epSquare);
}
MoveEntry* GenerateMovesBlack(MoveEntry* list, int inCheck, int epSquare) {
    return GenerateMoves<1>(list, inCheck, epSquare);
}
// Neither the check state nor the en-passant square is needed, because no move that depends on
// them is generated.
MoveEntry* GenerateCapturesWhite(MoveEntry* list) { return GenerateCaptures<0>(list); }
MoveEntry* GenerateCapturesBlack(MoveEntry* list) { return GenerateCaptures<1>(list); }
