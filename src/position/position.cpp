/*
 * Holds the storage behind the position, the game record and the lookup tables, and fills the
 * tables that are computed at run time. The random generator feeds the hash key tables, so its
 * state at that moment decides every key. Those tables must be filled before keys are computed
 * from the piece lists, and filling them again makes keys already held in a position stale. The
 * position is separate for each thread, while the other tables, the game record and the random
 * state are shared.
 */
#include "position/position.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

const char PieceLetters[15] = "PNBRQK.?pnbrqk";

PER_THREAD Position pos;

uint32_t IndexKeyTable[14][120];
uint32_t LockKeyTable[14][120];

int gamePly;
Move gameMoves[MaxGamePlies];
GameRecordEntry gameRecord[MaxGamePlies];
int reversibleCount;
int8_t snapshots[MaxSnapshots][120];

// LineStep[a][b] is the step that leads from b to a, or 0 if no rank, file or diagonal joins them:
// with a = e4 (65) and b = e1 (95) it is -10.
int32_t LineStep[120][120];
// Indexed [piece][attacker][target] and blind to men in between. For pawns and knights 1 is a mere
// flag; for sliders the value is the step from target to attacker. The king rows stay 0.
int32_t PieceAttackStep[14][120][120];
int32_t SliderOnStepTable[2][23];

//                               P    N    B    R    Q    K      .  ?  p    n    b    r    q    k
const int PieceValue[14]  = {   99, 330, 330, 552, 999, 10000, 0, 0, 99, 330, 330, 552, 999, 10000};
// Code 6 stands for "no capture" in a move word, so its 0 here and in PieceValue lets a captured
// code be looked up without a test.
const int PieceWeight[14] = {    1,   3,   3,   5,   9, 10000, 0, 0,  1,   3,   3,   5,   9, 10000};

// The 0 on the frame doubles as the off-board test in IsPlaying.
const int FileOf[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 0,   // rank 8
    0, 1, 2, 3, 4, 5, 6, 7, 8, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 0,   // rank 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

const int RankOf[120] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 8, 8, 8, 8, 8, 8, 8, 8, 0,
    0, 7, 7, 7, 7, 7, 7, 7, 7, 0,
    0, 6, 6, 6, 6, 6, 6, 6, 6, 0,
    0, 5, 5, 5, 5, 5, 5, 5, 5, 0,
    0, 4, 4, 4, 4, 4, 4, 4, 4, 0,
    0, 3, 3, 3, 3, 3, 3, 3, 3, 0,
    0, 2, 2, 2, 2, 2, 2, 2, 2, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Index 0 = a1 .. 63 = h8, listed rank 1 first.
const Square SquareFrom64[64] = {
    91, 92, 93, 94, 95, 96, 97, 98,
    81, 82, 83, 84, 85, 86, 87, 88,
    71, 72, 73, 74, 75, 76, 77, 78,
    61, 62, 63, 64, 65, 66, 67, 68,
    51, 52, 53, 54, 55, 56, 57, 58,
    41, 42, 43, 44, 45, 46, 47, 48,
    31, 32, 33, 34, 35, 36, 37, 38,
    21, 22, 23, 24, 25, 26, 27, 28,
};

// Inverse of SquareFrom64. Frame cells also give 0, the index of a1, so the result means something
// only for playing squares.
const int Index64Of[120] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0, 0,
    0,  0,  0,  0,  0,  0,  0,  0,  0, 0,
    0, 56, 57, 58, 59, 60, 61, 62, 63, 0,
    0, 48, 49, 50, 51, 52, 53, 54, 55, 0,
    0, 40, 41, 42, 43, 44, 45, 46, 47, 0,
    0, 32, 33, 34, 35, 36, 37, 38, 39, 0,
    0, 24, 25, 26, 27, 28, 29, 30, 31, 0,
    0, 16, 17, 18, 19, 20, 21, 22, 23, 0,
    0,  8,  9, 10, 11, 12, 13, 14, 15, 0,
    0,  0,  1,  2,  3,  4,  5,  6,  7, 0,
    0,  0,  0,  0,  0,  0,  0,  0,  0, 0,
    0,  0,  0,  0,  0,  0,  0,  0,  0, 0,
};

// ---- Pseudo-random generator ----------------------------------------------------
// The classic linear congruential generator (multiplier 1103515245, increment
// 12345), taking bits 16..30 of the state: uniform in 0..32767.
static uint32_t randomState = 1;

void SeedRandom(uint32_t seed) { randomState = seed; }

// Unsigned arithmetic wraps modulo 2^32 as the generator needs. The low 16 bits are dropped
// because they repeat with short periods. From state 1 the first value is 16838.
int NextRandom() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}

// ---- Hash keys ---------------------------------------------------------------------
void RecomputeKeys() {
    // Kings come first and apart: word 0 of their lists is a square, which the loop below would
    // take for a count. Side to move, castling counters and epSquare do not enter the keys.
    pos.hashKey = IndexKeyTable[WhiteKing][pos.whiteKingSquare()] ^ IndexKeyTable[BlackKing][pos.blackKingSquare()];
    pos.hashLock = LockKeyTable[WhiteKing][pos.whiteKingSquare()] ^ LockKeyTable[BlackKing][pos.blackKingSquare()];
    pos.pawnKey = 0;
    for (PieceCode p = 0; p < 14; ++p) {
        if (p == WhiteKing || p == Empty || p == OffBoard || p == BlackKing) continue;
        for (int i = 1; i <= pos.pieceLists[p][0]; ++i) {
            Square s = pos.pieceLists[p][i];
            // XOR undoes itself and ignores order, so this total agrees with keys kept up to date
            // by UpdateKeysWhite and UpdateKeysBlack.
            pos.hashKey ^= IndexKeyTable[p][s];
            pos.hashLock ^= LockKeyTable[p][s];
            if (p == WhitePawn || p == BlackPawn) pos.pawnKey ^= LockKeyTable[p][s];
        }
    }
}

void FillKeyTables(int indexBits) {
    for (PieceCode p = 0; p < 14; ++p) {
        for (Square s = 0; s < 120; ++s) {
            uint32_t index = 0;
            // One bit per draw, since a draw has only 15. XOR of such keys never sets a bit at or
            // above indexBits. Another indexBits shifts all later draws and so changes the locks
            // too.
            for (int b = 0; b < indexBits; ++b) index = index * 2 + static_cast<uint32_t>(NextRandom() % 2);
            IndexKeyTable[p][s] = index;
            uint32_t lock = 0;
            for (int b = 0; b < 32; ++b) lock = lock * 2 + static_cast<uint32_t>(NextRandom() % 2);
            LockKeyTable[p][s] = lock;
        }
    }
}

// ---- Piece lists ---------------------------------------------------------------------
void ClearBoard() {
    // The 64 playing squares become frame as well, so a setup has to write Empty or a man to each
    // of them.
    for (BoardCell& cell : pos.board) cell = BoardCell{0, OffBoard};
    std::memset(pos.pieceLists, 0, sizeof pos.pieceLists);
}

// ---- Line tables ------------------------------------------------------------------------
static bool IsPlaying(Square s) { return s >= 0 && s < 120 && FileOf[s] != 0; }

void BuildSquareTables() {
    std::memset(LineStep, 0, sizeof LineStep);
    std::memset(PieceAttackStep, 0, sizeof PieceAttackStep);
    std::memset(SliderOnStepTable, 0, sizeof SliderOnStepTable);

    static const int Steps[8] = {1, -1, 10, -10, 9, -9, 11, -11};
    for (Square b = 0; b < 120; ++b) {
        if (!IsPlaying(b)) continue;
        for (int step : Steps) {
            // The ray ends at the frame, not at men. Rays from b never share a square, so no entry
            // is overwritten.
            for (Square a = b + step; IsPlaying(a); a += step) LineStep[a][b] = step;
        }
    }

    for (Square a = 0; a < 120; ++a) {
        if (!IsPlaying(a)) continue;
        for (Square b = 0; b < 120; ++b) {
            if (!IsPlaying(b) || a == b) continue;
            int diff = a - b;
            // A white pawn on e4 (65) attacks d5 (54, difference 11) and f5 (56, difference 9);
            // Black's differences are the negatives.
            if (diff == 9 || diff == 11) PieceAttackStep[WhitePawn][a][b] = 1;
            if (diff == -9 || diff == -11) PieceAttackStep[BlackPawn][a][b] = 1;
            for (int jump : KnightOffsets) {
                if (b - a == jump) {
                    PieceAttackStep[WhiteKnight][a][b] = 1;
                    PieceAttackStep[BlackKnight][a][b] = 1;
                }
            }
            // Needs LineStep complete. Repeatedly adding step to b arrives at a, so a scan for
            // blockers can start at the target.
            int step = LineStep[a][b];
            bool diagonal = step == 9 || step == -9 || step == 11 || step == -11;
            bool straight = step == 1 || step == -1 || step == 10 || step == -10;
            PieceAttackStep[WhiteBishop][a][b] = PieceAttackStep[BlackBishop][a][b] = diagonal ? step : 0;
            PieceAttackStep[WhiteRook][a][b] = PieceAttackStep[BlackRook][a][b] = straight ? step : 0;
            PieceAttackStep[WhiteQueen][a][b] = PieceAttackStep[BlackQueen][a][b] = step;
        }
    }

    for (int step : {9, -9, 11, -11}) {
        // Adding 11 maps steps -11..11 to 0..22. Only the bishop or rook is stored; a queen slides
        // on all eight steps and must be considered separately.
        SliderOnStepTable[0][step + 11] = WhiteBishop;
        SliderOnStepTable[1][step + 11] = BlackBishop;
    }
    for (int step : {1, -1, 10, -10}) {
        SliderOnStepTable[0][step + 11] = WhiteRook;
        SliderOnStepTable[1][step + 11] = BlackRook;
    }
}
