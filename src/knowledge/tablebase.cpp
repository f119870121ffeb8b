#include "knowledge/tablebase.h"

#include <cstdio>
#include <new>

#include "frontend/front_end.h"
#include "platform/tablebase_access.h"
#include "position/attack.h"
#include "position/makemove.h"
#include "position/movegen.h"

double TbCache = 1.0;
char TbPath[TbPathSize] = "D:\\Chess\\EGTB";
int tablebasePieceLimit = -2;

namespace {

// A cache beyond this is more than any set of tables we read can use.
constexpr double CacheCeilingMegabytes = 4096;

char* cacheBuffer = nullptr;

// Stored byte to the 16-bit scale: 32767 - n mates in n, -32766 + n mated
// in n, 32767 no valid value.
int ScaleOfByte(int b) {
    if (b == 0) return 0;
    if (b == 127) return 32767;
    if (b == -127) return -32640;
    if (b == -128) return 32640;
    return b > 0 ? b + 32640 : b - 32640;
}

// A table value of the side to move, ply plies from the root, as the search
// scores the same mate: the side mated with no move left at ply p scores
// p - MateScore in its own view. Mating in n moves, the enemy is mated at ply
// + 2n - 1; mated in n moves (n = 0: mated now), the side to move is mated at
// ply + 2n. The result is in White's view.
Score MateScoreOfValue(int value, int ply, int side) {
    if (value == 0) return 0;
    Score moverView;
    if (value > 0) {
        const int n = 32767 - value;
        moverView = MateScore - (ply + 2 * n - 1);
    } else {
        const int n = value + 32766;
        moverView = (ply + 2 * n) - MateScore;
    }
    return side == 0 ? moverView : -moverView;
}

// A side's men record: king first, then pawns, knights, bishops, rooks,
// queens in list order; false when the side has more men than a record holds.
bool FillRecord(int record[8], PieceCode firstCode, Square kingSquare) {
    record[0] = 6;
    record[4] = Index64Of[kingSquare];
    int n = 1;
    for (PieceCode code = firstCode; code < firstCode + 5; ++code)
        for (int i = 1; i <= pos.pieceLists[code][0]; ++i) {
            if (n == 4) return false;
            record[n] = code - firstCode + 1;
            record[4 + n] = Index64Of[pos.pieceLists[code][i]];
            ++n;
        }
    return true;
}

// The access code's report lines go to the interface the way the protocol
// in use wants them.
void ReportThroughFrontEnd(const char* line) { frontEnd.message(line); }

}  // namespace

void InitTablebases() {
    TbSetReport(ReportThroughFrontEnd);
    const int men = TbInitialise(TbPath);
    tablebasePieceLimit = men - 2;
    if (tablebasePieceLimit <= 0) return;
    double megabytes = TbCache;
    char line[200];
    if (!(megabytes > 0)) {
        std::snprintf(line, sizeof line, "Tablebase cache: TbCache %g gives no cache, tables are read block by block",
                      TbCache);
        frontEnd.message(line);
        megabytes = 0;
    } else if (megabytes > CacheCeilingMegabytes) {
        std::snprintf(line, sizeof line, "Tablebase cache: TbCache %g is more than the tables can use, %g MB taken",
                      TbCache, CacheCeilingMegabytes);
        frontEnd.message(line);
        megabytes = CacheCeilingMegabytes;
    }
    const size_t bytes = static_cast<size_t>(megabytes * 1048576.0);
    delete[] cacheBuffer;
    cacheBuffer = bytes >= 32 ? new (std::nothrow) char[bytes] : nullptr;
    if (bytes >= 32 && cacheBuffer == nullptr) {
        std::snprintf(line, sizeof line,
                      "Tablebase cache of %g MB cannot be allocated, tables are read block by block", megabytes);
        frontEnd.message(line);
    }
    TbSetCache(cacheBuffer, cacheBuffer != nullptr ? bytes : 0);
}

namespace {

// The stored entry of the Position, which knows no en-passant right: the
// value of the position as if the side to move could not capture en passant.
Score ProbeStoredEntry(int ply, int side) {
    if (pos.menCount == 0) return 0;
    int counts[10];
    for (int t = 0; t < 5; ++t) {
        counts[t] = pos.pieceLists[WhitePawn + t][0];
        counts[5 + t] = pos.pieceLists[BlackPawn + t][0];
    }
    int white[8], black[8];
    if (!FillRecord(white, WhitePawn, pos.whiteKingSquare()) || !FillRecord(black, BlackPawn, pos.blackKingSquare()))
        return NoTablebaseResult;
    int t = TbFindTable(counts);
    if (t == 0) return NoTablebaseResult;
    const int* first = white;
    const int* second = black;
    int lookedUp = side;
    int invert = 0;
    if (t < 0) {
        // Stored with the colours exchanged: Black's men play White's part.
        t = -t;
        lookedUp = 1 - side;
        first = black;
        second = white;
        invert = 1;
    }
    if (!TbTablePresent(t, lookedUp)) return NoTablebaseResult;
    const uint64_t index = TbIndex(t, first, second, 64, invert);
    int value = ScaleOfByte(TbRead(t, lookedUp, index));
    if (value == 32767) return NoTablebaseResult;
    return MateScoreOfValue(value, ply, side);
}

// Whether a's Score is better than b's for side to move (White's view).
inline bool BetterFor(int side, Score a, Score b) { return side == 0 ? a > b : a < b; }

// The exact value of a position with an en-passant right: the better of the
// stored value (the best of the other moves) and each legal en-passant
// capture probed one ply on. Should the capture be the only legal move, the
// stored mate or stalemate does not count.
Score WithEnPassant(Score stored, int ply, int side, Square ep) {
    // The capturing pawns stand beside the pawn that has just pushed past ep.
    const PieceCode pawn = side == 0 ? WhitePawn : BlackPawn;
    const int back = side == 0 ? 10 : -10;
    if (pos.board[ep + back - 1].piece != pawn && pos.board[ep + back + 1].piece != pawn) return stored;

    const int inCheck = side == 0 ? KingAttackedWhite() : KingAttackedBlack();
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = side == 0 ? GenerateMovesWhite(list, inCheck, ep) : GenerateMovesBlack(list, inCheck, ep);
    bool captured = false, otherMove = false;
    Score best = 0;
    for (MoveEntry* e = list; e < end; ++e) {
        const Move m = e->move;
        if (!(side == 0 ? MakeWhite(inCheck, m) : MakeBlack(inCheck, m))) continue;
        if (IsEnPassant(m)) {
            const Score v = ProbeStoredEntry(ply + 1, 1 - side);
            if (v == NoTablebaseResult) {
                side == 0 ? UnmakeWhite(m) : UnmakeBlack(m);
                return NoTablebaseResult;
            }
            if (!captured || BetterFor(side, v, best)) best = v;
            captured = true;
        } else {
            otherMove = true;
        }
        side == 0 ? UnmakeWhite(m) : UnmakeBlack(m);
    }
    if (!captured) return stored;
    return otherMove && BetterFor(side, stored, best) ? stored : best;
}

}  // namespace

Score ProbeTablebase(int ply, int side, Square ep) {
    const Score stored = ProbeStoredEntry(ply, side);
    if (ep == 0 || stored == NoTablebaseResult) return stored;
    return WithEnPassant(stored, ply, side, ep);
}
