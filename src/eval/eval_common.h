// Definitions that several evaluation units share: square geometry seen by
// the evaluation (mirroring, square colour, king distance), file sets, the
// phase test and the leading pawn of a file.
#pragma once

#include <cstdint>

#include "position/position.h"

// The square on the same file with the rank mirrored (rank r -> 9 - r); 0 on
// the frame. A Black man on s reads a White-oriented table at MirrorSquare[s].
extern const int MirrorSquare[120];

// 1 on light playing squares (file + rank odd: a8, c8, .., h1), 0 elsewhere.
extern const int LightSquare[120];

// For a file set v (1..255): the a-most file (1..8) in it, that is 8 minus the
// number of the highest set bit; 0 for v = 0. Built by the compiler.
struct LowestFileTable {
    int32_t v[256];
    constexpr LowestFileTable() : v() {
        for (int set = 1; set < 256; ++set) {
            int high = 7;
            while (!(set & (1 << high))) --high;
            v[set] = 8 - high;
        }
    }
};
inline constexpr LowestFileTable lowestFileTable{};
inline constexpr const int32_t (&LowestFileOf)[256] = lowestFileTable.v;

// King-step distance between two playing squares (0..7), the larger of the
// file and rank differences; 0 when either square is on the frame.
struct SquareDistanceTable {
    int8_t v[120][120];
    constexpr SquareDistanceTable() : v() {
        for (int a = 0; a < 120; ++a)
            for (int b = 0; b < 120; ++b) {
                int fa = a % 10, ra = a / 10, fb = b % 10, rb = b / 10;
                if (fa < 1 || fa > 8 || ra < 2 || ra > 9 || fb < 1 || fb > 8 || rb < 2 || rb > 9)
                    continue;
                int df = fa > fb ? fa - fb : fb - fa;
                int dr = ra > rb ? ra - rb : rb - ra;
                v[a][b] = static_cast<int8_t>(df > dr ? df : dr);
            }
    }
};
inline constexpr SquareDistanceTable squareDistanceTable{};
inline int SquareDistance(Square a, Square b) { return squareDistanceTable.v[a][b]; }

// File sets: file f (1 = a .. 8 = h) is the bit 256 >> f, so the a-file is 128.
inline int FileBit(int file) { return 256 >> file; }
constexpr int QueensideFiles = 0xF0;  // files a to d
constexpr int KingsideFiles = 0x0F;   // files e to h

// Endgame when either side is down to the weight of a rook and a minor piece
// or less (each side starts with 31); middlegame otherwise.
inline bool IsEndgame() { return pos.whitePieceWeight <= 14 || pos.blackPieceWeight <= 14; }

// The leading pawn of a file: White's pawn nearest rank 8 (walking the file
// from rank 7 down to rank 2), Black's nearest rank 1 (rank 2 up to rank 7).
// 0 when the file has no such pawn.
inline Square LeadingWhitePawn(int file) {
    for (Square s = 30 + file; s <= 80 + file; s += 10)
        if (pos.board[s].piece == WhitePawn) return s;
    return 0;
}
inline Square LeadingBlackPawn(int file) {
    for (Square s = 80 + file; s >= 30 + file; s -= 10)
        if (pos.board[s].piece == BlackPawn) return s;
    return 0;
}
