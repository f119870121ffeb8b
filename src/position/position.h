// The one game position: a 10x12 mailbox board with piece lists, material
// sums, castling counters and incrementally updated hash keys, plus the
// constant square and line tables that the rest of the engine indexes.
#pragma once

#include <cstdint>

#include "platform/compiler.h"

// Square: index 0..119 into the 10-wide, 12-high mailbox. a8 = 21 .. h8 = 28,
// down to a1 = 91 .. h1 = 98. One rank toward Black is -10.
using Square = int;
// PieceCode 0..13: White P N B R Q K = 0..5, empty 6, off-board 7,
// Black p n b r q k = 8..13 (White code + 8).
using PieceCode = int;
// A packed move word (see the Move* helpers below); castling makes it negative.
using Move = int32_t;
// Always from White's point of view.
using Score = int32_t;
// MateScore bounds a window that wants no bound. A side mated at ply p scores
// p - MateScore when it is White and MateScore - p when it is Black; every
// score above MateBandTop or below MateBandBottom is a mate or tablebase score.
constexpr Score MateScore = 32767;
constexpr Score MateBandTop = 16383;
constexpr Score MateBandBottom = -16384;
using HashKey = uint32_t;
using HashLock = uint32_t;
using PawnKey = uint32_t;

enum : PieceCode {
    WhitePawn = 0, WhiteKnight = 1, WhiteBishop = 2, WhiteRook = 3, WhiteQueen = 4, WhiteKing = 5,
    Empty = 6, OffBoard = 7,
    BlackPawn = 8, BlackKnight = 9, BlackBishop = 10, BlackRook = 11, BlackQueen = 12, BlackKing = 13
};

// Letters of the piece codes, indexed by PieceCode.
extern const char PieceLetters[15];  // "PNBRQK.?pnbrqk"

enum : Square {
    A8 = 21, B8, C8, D8, E8, F8, G8, H8,
    A7 = 31, B7, C7, D7, E7, F7, G7, H7,
    A6 = 41, B6, C6, D6, E6, F6, G6, H6,
    A5 = 51, B5, C5, D5, E5, F5, G5, H5,
    A4 = 61, B4, C4, D4, E4, F4, G4, H4,
    A3 = 71, B3, C3, D3, E3, F3, G3, H3,
    A2 = 81, B2, C2, D2, E2, F2, G2, H2,
    A1 = 91, B1, C1, D1, E1, F1, G1, H1
};

// ---- Move word ------------------------------------------------------------
// bits 0-7 from, 8-15 to, 16-23 captured code (6 = none, 8 for en passant),
// 24-27 promotion code, 28 promotion, 29 double push, 30 en passant, 31 castling.
constexpr uint32_t MovePromotion = 1u << 28;
constexpr uint32_t MoveDoublePush = 1u << 29;
constexpr uint32_t MoveEnPassant = 1u << 30;
constexpr uint32_t MoveCastling = 1u << 31;

inline Square FromSquareOf(Move m) { return static_cast<uint32_t>(m) & 0xFF; }
inline Square ToSquareOf(Move m) { return (static_cast<uint32_t>(m) >> 8) & 0xFF; }
inline PieceCode CapturedPieceOf(Move m) { return (static_cast<uint32_t>(m) >> 16) & 0xFF; }
inline PieceCode PromotionPieceOf(Move m) { return (static_cast<uint32_t>(m) >> 24) & 0x0F; }
inline bool IsPromotion(Move m) { return (static_cast<uint32_t>(m) & MovePromotion) != 0; }
inline bool IsDoublePush(Move m) { return (static_cast<uint32_t>(m) & MoveDoublePush) != 0; }
inline bool IsEnPassant(Move m) { return (static_cast<uint32_t>(m) & MoveEnPassant) != 0; }
inline bool IsCastling(Move m) { return (static_cast<uint32_t>(m) & MoveCastling) != 0; }
inline bool IsNoMove(Move m) { return FromSquareOf(m) == 0 || ToSquareOf(m) == 0; }

// flags: the top byte already shifted into place (0x80000000 for castling,
// MovePromotion | (piece << 24) for a promotion, ...).
inline Move MakeMoveWord(Square from, Square to, PieceCode captured, uint32_t flags) {
    return static_cast<Move>(static_cast<uint32_t>(from) | (static_cast<uint32_t>(to) << 8) |
                             (static_cast<uint32_t>(captured) << 16) | flags);
}
inline uint32_t PromotionFlags(PieceCode piece) {
    return MovePromotion | (static_cast<uint32_t>(piece) << 24);
}

struct MoveEntry {
    Move move;
    int32_t score;
};
static_assert(sizeof(MoveEntry) == 8, "a move entry is two 32-bit words");

// Ordering score of a root move that repeats a game position: it sorts first,
// and the opening book never weights or picks it.
constexpr int32_t RepetitionMark = 2000000111;

// Callers reserve this many entries for one generated list.
constexpr int MaxMovesPerList = 256;

// ---- Board ---------------------------------------------------------------------
struct BoardCell {
    int32_t listSlot;  // index into the piece list of the man here (0 for a king)
    int32_t piece;     // PieceCode; 6 empty, 7 frame
};

// pieceLists[p][0] is the count n (or, for codes 5 and 13, the king's square);
// words 1..n are the squares of the men of code p. A list has room for every
// man of one code a side can have: two knights, bishops or rooks plus eight
// promoted pawns.
constexpr int MaxMenPerList = 10;

// Everything that describes one position and changes as moves are made and
// taken back. Each thread has its own (pos, below): the game's position on the
// main thread, a copy of the root on each helper of a search. A position is a
// plain value: copying it saves it.
struct Position {
    BoardCell board[120];
    int32_t pieceLists[14][MaxMenPerList + 1];

    // Castling counters: a side may castle on a wing while its counter is 0.
    int32_t whiteKingsideBlock, whiteQueensideBlock, blackKingsideBlock, blackQueensideBlock;
    uint8_t whiteCastled, blackCastled;

    int32_t materialBalance;   // White's PieceValue sum minus Black's, kings excluded
    int32_t whitePieceWeight;  // PieceWeight of White's N, B, R, Q
    int32_t blackPieceWeight;
    int32_t menCount;          // men other than the two kings

    HashKey hashKey;    // only the low indexBits bits can be set
    HashLock hashLock;
    PawnKey pawnKey;

    int sideToMove;     // 0 White, 1 Black
    Square epSquare;    // en-passant target of the side to move, 0 for none
    int sideInCheck;
    Move lastMove, previousMove;

    // The kings live in word 0 of their lists.
    int32_t& whiteKingSquare() { return pieceLists[WhiteKing][0]; }
    int32_t& blackKingSquare() { return pieceLists[BlackKing][0]; }
};

// The calling thread's position. The hot loops index it directly
// (pos.pieceLists[p][i], pos.board[s]) rather than through a pointer to a
// list or a cell: the record lies at a fixed offset from the thread pointer,
// which the processor adds by itself, while a pointer into it must first
// read the thread pointer and then holds a register.
extern PER_THREAD Position pos;

extern uint32_t IndexKeyTable[14][120];
extern uint32_t LockKeyTable[14][120];

// ---- Game state ------------------------------------------------------------------
constexpr int MaxGamePlies = 1000;
constexpr int MaxSnapshots = 200;

struct GameRecordEntry {
    int32_t epSquare;
    Move lastMove;
    Move previousMove;
    int32_t whiteKingsideBlock, whiteQueensideBlock, blackKingsideBlock, blackQueensideBlock;
};

extern int gamePly;
extern Move gameMoves[MaxGamePlies];
extern GameRecordEntry gameRecord[MaxGamePlies];
extern int reversibleCount;
extern int8_t snapshots[MaxSnapshots][120];

// ---- Constant tables --------------------------------------------------------------
extern const int PieceValue[14];
extern const int PieceWeight[14];
extern const int FileOf[120];   // 1..8 for a..h, 0 on the frame
extern const int RankOf[120];   // 1..8, 0 on the frame
extern const Square SquareFrom64[64];  // a1 = 0 .. h8 = 63
extern const int Index64Of[120];

inline bool IsWhitePiece(PieceCode p) { return p < Empty; }
inline bool IsBlackPiece(PieceCode p) { return p > OffBoard; }

// The square of a file (1..8 for a..h) and a rank (1..8).
inline Square SquareAt(int file, int rank) { return 10 * (10 - rank) + file; }

// The eight knight jumps, toward Black's side first: the order in which the
// generators, the exchange evaluation and the attack tests visit them.
inline constexpr int KnightOffsets[8] = {-21, -19, -12, -8, 8, 12, 19, 21};

// ---- Line tables (built once at start-up) ---------------------------------------------
extern int32_t LineStep[120][120];
extern int32_t PieceAttackStep[14][120][120];
// SliderOnStep[side][step + 11] for step -11..11.
extern int32_t SliderOnStepTable[2][23];
inline int32_t SliderOnStep(int side, int step) { return SliderOnStepTable[side][step + 11]; }

// ---- Operations -------------------------------------------------------------------------
void RecomputeKeys();
void FillKeyTables(int indexBits);
void BuildSquareTables();

// Every cell to the frame code and every list count to 0.
void ClearBoard();

// Our own small pseudo-random generator: values uniform in 0..32767.
void SeedRandom(uint32_t seed);
int NextRandom();

// ---- Inline operations ----------------------------------------------------------------
// The twin of the side to move: White's routine or Black's.
template <class Routine>
inline Routine ForSideToMove(Routine white, Routine black) {
    return pos.sideToMove == 0 ? white : black;
}

// Key updates and list operations run on every make and unmake; they are
// defined here so that the make routines can inline them.
inline void UpdateKeysWhite(PieceCode piece, Square square) {
    pos.hashKey ^= IndexKeyTable[piece][square];
    pos.hashLock ^= LockKeyTable[piece][square];
    if (piece == WhitePawn) pos.pawnKey ^= LockKeyTable[WhitePawn][square];
}

inline void UpdateKeysBlack(PieceCode piece, Square square) {
    pos.hashKey ^= IndexKeyTable[piece][square];
    pos.hashLock ^= LockKeyTable[piece][square];
    if (piece == BlackPawn) pos.pawnKey ^= LockKeyTable[BlackPawn][square];
}

// The three list operations: the only way pieceLists changes. AddToList also
// writes board[square].
inline void AddToList(PieceCode piece, Square square) {
    int n = ++pos.pieceLists[piece][0];
    pos.pieceLists[piece][n] = square;
    pos.board[square].piece = piece;
    pos.board[square].listSlot = n;
}

inline void RemoveFromList(Square square) {
    PieceCode piece = pos.board[square].piece;
    int i = pos.board[square].listSlot;
    int n = pos.pieceLists[piece][0];
    Square last = pos.pieceLists[piece][n];
    pos.pieceLists[piece][i] = last;
    pos.pieceLists[piece][0] = n - 1;
    pos.board[last].listSlot = i;
}

inline void MoveInList(Square from, Square to) {
    int slot = pos.board[from].listSlot;
    PieceCode piece = pos.board[from].piece;
    pos.board[to].listSlot = slot;
    pos.board[to].piece = piece;
    pos.pieceLists[piece][slot] = to;
    pos.board[from].piece = Empty;
}
