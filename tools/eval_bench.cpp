// Evaluation speed: a fixed set of positions (random legal games from a few
// starting points, fixed seed) evaluated over and over, once with the pawn
// table answering as in a search, and once with it defeated: every call then
// sees a pawn key that no entry holds (the real key XOR a multiple of a fresh
// odd number, and the entry spoiled should it hold that key), so the pawn
// structure is computed and stored each time, in entries spread over the table.
//
// Each position is kept as a snapshot of the Position fields the evaluation
// reads; putting a snapshot back costs a copy, which is timed on its own and
// subtracted.
//
// Usage: eval_bench [passes]   (default 200)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "position/attack.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/setup.h"

namespace {

struct Snapshot {
    BoardCell cells[120];
    int32_t lists[14][MaxMenPerList + 1];
    int32_t blocks[4];
    uint8_t castled[2];
    int32_t material, weightW, weightB, men;
    PawnKey pawns;
    int side;
};

void Save(Snapshot& s, int side) {
    std::memcpy(s.cells, pos.board, sizeof pos.board);
    std::memcpy(s.lists, pos.pieceLists, sizeof pos.pieceLists);
    s.blocks[0] = pos.whiteKingsideBlock;
    s.blocks[1] = pos.whiteQueensideBlock;
    s.blocks[2] = pos.blackKingsideBlock;
    s.blocks[3] = pos.blackQueensideBlock;
    s.castled[0] = pos.whiteCastled;
    s.castled[1] = pos.blackCastled;
    s.material = pos.materialBalance;
    s.weightW = pos.whitePieceWeight;
    s.weightB = pos.blackPieceWeight;
    s.men = pos.menCount;
    s.pawns = pos.pawnKey;
    s.side = side;
}

inline void Restore(const Snapshot& s) {
    std::memcpy(pos.board, s.cells, sizeof pos.board);
    std::memcpy(pos.pieceLists, s.lists, sizeof pos.pieceLists);
    pos.whiteKingsideBlock = s.blocks[0];
    pos.whiteQueensideBlock = s.blocks[1];
    pos.blackKingsideBlock = s.blocks[2];
    pos.blackQueensideBlock = s.blocks[3];
    pos.whiteCastled = s.castled[0];
    pos.blackCastled = s.castled[1];
    pos.materialBalance = s.material;
    pos.whitePieceWeight = s.weightW;
    pos.blackPieceWeight = s.weightB;
    pos.menCount = s.men;
    pos.pawnKey = s.pawns;
    evalState.rootCastlingRightsWhite = (s.blocks[0] == 0) + (s.blocks[1] == 0);
    evalState.rootCastlingRightsBlack = (s.blocks[2] == 0) + (s.blocks[3] == 0);
}

const char* const Starts[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w KQ -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "6k1/pp3ppp/4p3/3pP3/3P4/2r5/PP3PPP/2R3K1 w - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
};

void CollectPositions(std::vector<Snapshot>& out) {
    SeedRandom(2024);
    for (const char* start : Starts) {
        for (int game = 0; game < 20; ++game) {
            SetupFromString(start);
            int side = pos.sideToMove, ep = pos.epSquare;
            for (int ply = 0; ply < 30; ++ply) {
                MoveEntry list[MaxMovesPerList];
                const int inCheck = side == 0 ? KingAttackedWhite() : KingAttackedBlack();
                MoveEntry* end = side == 0 ? GenerateMovesWhite(list, inCheck, ep)
                                           : GenerateMovesBlack(list, inCheck, ep);
                const int count = static_cast<int>(end - list);
                if (count == 0) break;
                const int first = NextRandom() % count;
                Move made = 0;
                for (int k = 0; k < count && made == 0; ++k) {
                    const Move m = list[(first + k) % count].move;
                    if ((side == 0 ? MakeWhiteFull(inCheck, m) : MakeBlackFull(inCheck, m)) != 0) made = m;
                }
                if (made == 0) break;
                ep = IsDoublePush(made) ? (FromSquareOf(made) + ToSquareOf(made)) / 2 : 0;
                side = 1 - side;
                Snapshot s;
                Save(s, side);
                out.push_back(s);
            }
        }
    }
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 200;
    SeedRandom(7);
    NextRandom();
    FillKeyTables(19);
    ClearBoard();
    SetupFromString(Starts[0]);
    BuildSquareTables();

    std::vector<Snapshot> positions;
    positions.reserve(4000);
    CollectPositions(positions);
    const size_t n = positions.size();

    // Pawn-table hit rate of the hit mode on its first pass.
    size_t hits = 0;
    long long checksum = 0;
    for (const Snapshot& s : positions) {
        Restore(s);
        if (evalState.pawnTable[pos.pawnKey & (PawnTableEntries - 1)].storedPawnKey == pos.pawnKey) ++hits;
        checksum += Evaluate(s.side, -MateScore, MateScore);
    }

    using Clock = std::chrono::steady_clock;
    volatile long long sink = 0;

    // Copying the snapshots alone.
    auto t0 = Clock::now();
    for (int p = 0; p < passes; ++p)
        for (const Snapshot& s : positions) {
            Restore(s);
            sink = sink + pos.board[55].piece;
        }
    auto t1 = Clock::now();
    const double copyTime = Seconds(t0, t1);

    // Pawn table answering.
    long long sum = 0;
    t0 = Clock::now();
    for (int p = 0; p < passes; ++p)
        for (const Snapshot& s : positions) {
            Restore(s);
            sum += Evaluate(s.side, -MateScore, MateScore);
        }
    t1 = Clock::now();
    const double hitTime = Seconds(t0, t1);

    // Pawn table defeated: a pawn key no entry holds on every call.
    uint32_t salt = 1;
    long long sumMiss = 0;
    t0 = Clock::now();
    for (int p = 0; p < passes; ++p)
        for (const Snapshot& s : positions) {
            Restore(s);
            salt += 2;
            pos.pawnKey = s.pawns ^ (salt * 0x9E3779B1u);
            // A perturbed key may still meet an entry stored under that very
            // key; spoil it so that the call cannot hit.
            PawnEntry& e = evalState.pawnTable[pos.pawnKey & (PawnTableEntries - 1)];
            if (e.storedPawnKey == pos.pawnKey) e.storedPawnKey ^= 1;
            sumMiss += Evaluate(s.side, -MateScore, MateScore);
        }
    t1 = Clock::now();
    const double missTime = Seconds(t0, t1);

    const double calls = static_cast<double>(n) * passes;
    std::printf("positions %zu, passes %d, evaluations per mode %.0f\n", n, passes, calls);
    std::printf("first-pass pawn-table hit rate %.1f%%, checksum %lld\n", 100.0 * hits / n, checksum);
    std::printf("snapshot copy alone: %.1f ns per position\n", 1e9 * copyTime / calls);
    std::printf("pawn table hits:     %.0f evaluations/s (%.1f ns each, copy subtracted; %.0f/s raw)\n",
                calls / (hitTime - copyTime), 1e9 * (hitTime - copyTime) / calls, calls / hitTime);
    std::printf("pawn table defeated: %.0f evaluations/s (%.1f ns each, copy subtracted; %.0f/s raw)\n",
                calls / (missTime - copyTime), 1e9 * (missTime - copyTime) / calls, calls / missTime);
    std::printf("same results in both modes: %s\n", sum == sumMiss ? "yes" : "NO");
    return sum == sumMiss ? 0 : 1;
}
