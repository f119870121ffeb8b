// Endgame table generator: distance to mate for every position of a material,
// by retrograde analysis, written as our own table files.
//
//   tb_generate --out DIR [--threads N] [--plain] [--level L] [TABLE ...]
//
// Without TABLE names it builds every 3- and 4-man table; with names (such as
// krpkr) it builds those and every table they convert into. Tables whose
// conversions are ready are built in parallel, one per thread.
//
// Method. Every position is first examined by a full move generation: no
// legal move is mate (lost in 0 plies) or stalemate; captures and promotions
// leave the table and take their value from the smaller tables at once. Then
// the level L = 1, 2, ... grows one ply at a time: a position is looked at
// again at level L when one of its successors was settled at L - 1 (found by
// generating the unmoves of the settled position) or when a conversion's
// known value makes L the level at which it can matter. A position is won at
// L when a successor is lost at L - 1, lost at L when every successor is won
// within L - 1. A level's results are committed only after the whole level
// has been looked at, so every settled value is exact. What is never settled
// is a draw.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tablebase_format.h"

namespace {

// ---- Board geometry (a1 = 0 .. h8 = 63) -----------------------------------------
int KingTargets[64][9];    // ends with -1
int KnightTargets[64][9];
int Rays[64][8][8];        // per direction, the squares in order, ending with -1
int DirectionOf[64][64];   // the ray direction from one square to another, -1 if none
uint64_t KingMask[64], KnightMask[64], PawnMask[2][64];  // squares each attacks
uint64_t Between[64][64];  // the squares strictly between two squares on a ray
// Directions 0..3 move like a rook, 4..7 like a bishop.
const int DirFile[8] = {0, 0, 1, -1, 1, 1, -1, -1};
const int DirRank[8] = {1, -1, 0, 0, 1, -1, 1, -1};

void BuildGeometry() {
    for (int s = 0; s < 64; ++s) {
        const int f = s & 7, r = s >> 3;
        int k = 0, n = 0;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if ((df || dr) && f + df >= 0 && f + df < 8 && r + dr >= 0 && r + dr < 8)
                    KingTargets[s][k++] = s + df + 8 * dr;
            }
        KingTargets[s][k] = -1;
        const int jf[8] = {1, 2, 2, 1, -1, -2, -2, -1}, jr[8] = {2, 1, -1, -2, -2, -1, 1, 2};
        for (int j = 0; j < 8; ++j)
            if (f + jf[j] >= 0 && f + jf[j] < 8 && r + jr[j] >= 0 && r + jr[j] < 8)
                KnightTargets[s][n++] = s + jf[j] + 8 * jr[j];
        KnightTargets[s][n] = -1;
        for (int t = 0; t < 64; ++t) DirectionOf[s][t] = -1;
        for (int d = 0; d < 8; ++d) {
            int len = 0;
            uint64_t passed = 0;
            for (int ff = f + DirFile[d], rr = r + DirRank[d]; ff >= 0 && ff < 8 && rr >= 0 && rr < 8;
                 ff += DirFile[d], rr += DirRank[d]) {
                Rays[s][d][len++] = ff + 8 * rr;
                DirectionOf[s][ff + 8 * rr] = d;
                Between[s][ff + 8 * rr] = passed;
                passed |= 1ull << (ff + 8 * rr);
            }
            Rays[s][d][len] = -1;
        }
        KingMask[s] = KnightMask[s] = 0;
        for (const int* t = KingTargets[s]; *t >= 0; ++t) KingMask[s] |= 1ull << *t;
        for (const int* t = KnightTargets[s]; *t >= 0; ++t) KnightMask[s] |= 1ull << *t;
        PawnMask[0][s] = PawnMask[1][s] = 0;
        if (r < 7 && f > 0) PawnMask[0][s] |= 1ull << (s + 7);
        if (r < 7 && f < 7) PawnMask[0][s] |= 1ull << (s + 9);
        if (r > 0 && f > 0) PawnMask[1][s] |= 1ull << (s - 9);
        if (r > 0 && f < 7) PawnMask[1][s] |= 1ull << (s - 7);
    }
}

enum { Pawn = 1, Knight = 2, Bishop = 3, Rook = 4, Queen = 5, King = 6 };

// ---- Outcomes ---------------------------------------------------------------------
// From the side to move's view: won or lost in dist plies, or not (yet) known.
// For the search of a level a draw behaves like an unknown value.
enum Kind { Unknown, Won, Lost };
struct Outcome {
    Kind kind;
    int dist;
};

Outcome FromStoredByte(int b) {
    if (b == 0 || b == TbBroken) return {Unknown, 0};
    if (b >= 1) return {Won, 2 * (127 - b) - 1};
    if (b >= -126) return {Lost, 2 * (b + 126)};
    if (b == -127) return {Lost, 252};
    return {Won, 253};
}

// Working codes, one byte per position.
constexpr uint8_t Unsettled = 0, Drawn = 1, Illegal = 2, LevelBase = 3;
constexpr int MaxLevel = 255 - LevelBase;  // 252 plies: mated in 126 moves

Outcome FromCode(uint8_t c) {
    if (c < LevelBase) return {Unknown, 0};
    const int L = c - LevelBase;
    return {(L & 1) ? Won : Lost, L};
}

uint8_t CodeOf(int level) { return static_cast<uint8_t>(LevelBase + level); }

int8_t StoredByteOf(uint8_t c) {
    if (c == Illegal) return TbBroken;
    if (c < LevelBase) return 0;
    const int L = c - LevelBase;
    if (L & 1) return static_cast<int8_t>(127 - (L + 1) / 2);
    const int moves = L / 2;
    return static_cast<int8_t>(moves <= 125 ? moves - 126 : -127);
}

// ---- Positions ----------------------------------------------------------------------
struct Pos {
    int n;
    int colour[TbMaxMen];
    int type[TbMaxMen];
    int sq[TbMaxMen];
    int8_t at[64];  // man on the square, -1 for none
    uint64_t occupied;
};

bool Place(Pos& p) {
    std::memset(p.at, -1, sizeof(p.at));
    p.occupied = 0;
    for (int i = 0; i < p.n; ++i) {
        if (p.at[p.sq[i]] >= 0) return false;
        p.at[p.sq[i]] = static_cast<int8_t>(i);
        p.occupied |= 1ull << p.sq[i];
    }
    return true;
}

// Man i goes to square to (a man standing there is captured: the caller
// drops it from the living men).
void MoveMan(Pos& p, int i, int to) {
    p.at[p.sq[i]] = -1;
    p.occupied &= ~(1ull << p.sq[i]);
    p.sq[i] = to;
    p.at[to] = static_cast<int8_t>(i);
    p.occupied |= 1ull << to;
}

bool Attacks(const Pos& p, int i, int target) {
    const int s = p.sq[i];
    const uint64_t t = 1ull << target;
    switch (p.type[i]) {
        case Pawn: return (PawnMask[p.colour[i]][s] & t) != 0;
        case Knight: return (KnightMask[s] & t) != 0;
        case King: return (KingMask[s] & t) != 0;
        default: {
            const int d = DirectionOf[s][target];
            if (d < 0 || (p.type[i] == Rook && d >= 4) || (p.type[i] == Bishop && d < 4)) return false;
            return (Between[s][target] & p.occupied) == 0;
        }
    }
}

// The men of colour c are given as a mask over the man slots (a captured man
// drops out of it).
bool Attacked(const Pos& p, int target, int byColour, unsigned alive) {
    for (int i = 0; i < p.n; ++i)
        if ((alive >> i & 1) && p.colour[i] == byColour && Attacks(p, i, target)) return true;
    return false;
}

struct GenMove {
    int man;
    int to;
    int captured;    // man slot, -1 none
    int promotion;   // type, 0 none
    bool doublePush;
};

// Pseudo-legal moves of colour c.
int GenerateMoves(const Pos& p, int c, GenMove* out) {
    int k = 0;
    for (int i = 0; i < p.n; ++i) {
        if (p.colour[i] != c) continue;
        const int s = p.sq[i];
        auto add = [&](int to, bool quietOnly, bool captureOnly, bool dbl) {
            const int there = p.at[to];
            if (there >= 0 && (quietOnly || p.colour[there] == c)) return false;
            if (there < 0 && captureOnly) return true;
            const bool promotes = p.type[i] == Pawn && (to >> 3) == (c == 0 ? 7 : 0);
            if (promotes) {
                for (int t = Queen; t >= Knight; --t) out[k++] = {i, to, there, t, false};
            } else {
                out[k++] = {i, to, there, 0, dbl};
            }
            return there < 0;
        };
        switch (p.type[i]) {
            case Pawn: {
                const int ahead = c == 0 ? 8 : -8;
                const int f = s & 7;
                if (add(s + ahead, true, false, false) && (s >> 3) == (c == 0 ? 1 : 6))
                    add(s + 2 * ahead, true, false, true);
                if (f > 0) add(s + ahead - 1, false, true, false);
                if (f < 7) add(s + ahead + 1, false, true, false);
                break;
            }
            case Knight:
                for (const int* t = KnightTargets[s]; *t >= 0; ++t) add(*t, false, false, false);
                break;
            case King:
                for (const int* t = KingTargets[s]; *t >= 0; ++t) add(*t, false, false, false);
                break;
            default:
                for (int d = (p.type[i] == Bishop ? 4 : 0); d < (p.type[i] == Rook ? 4 : 8); ++d)
                    for (const int* t = Rays[s][d]; *t >= 0; ++t)
                        if (!add(*t, false, false, false)) break;
        }
    }
    return k;
}

// ---- Tables -----------------------------------------------------------------------
struct Done {
    TbMaterial material;
    TbMen men;
    std::vector<int8_t> values[2];
};

std::mutex doneLock;
std::map<std::string, Done*> doneTables;

const Done* FindDone(const char* name) {
    std::lock_guard<std::mutex> guard(doneLock);
    auto it = doneTables.find(name);
    return it == doneTables.end() ? nullptr : it->second;
}

Outcome Negated(Outcome o) {
    if (o.kind == Won) return {Lost, o.dist + 1};
    if (o.kind == Lost) return {Won, o.dist + 1};
    return o;
}

// For the mover: the better of two outcomes (a known draw counts as unknown).
Outcome BetterFor(Outcome a, Outcome b) {
    if (a.kind == Won && b.kind == Won) return {Won, std::min(a.dist, b.dist)};
    if (a.kind == Won) return a;
    if (b.kind == Won) return b;
    if (a.kind == Unknown || b.kind == Unknown) return {Unknown, 0};
    return {Lost, std::max(a.dist, b.dist)};
}

struct Job {
    TbMaterial material;
    TbMen men;
    bool pawns;
    uint64_t entries;
    std::vector<uint8_t> work[2];
    std::vector<uint8_t> conv[2];      // best conversion for the side to move, as a working code
    std::vector<uint8_t> winSeed[2];   // level at which a known successor could make it a win
    std::vector<uint8_t> lossSeed[2];  // level at which the last known successor could make it a loss
    std::vector<uint64_t> mark[2];     // to look at in the current level
    std::vector<uint64_t> nextMark[2];
    uint64_t beyond = 0;
    int longest[2] = {0, 0};           // the longest settled distance, plies
    std::vector<const Done*> conversions;  // the finished tables it converts into
    int threads = 1;                   // threads working on this one table
};

// The value, for the side to move, of a position of another material (after a
// capture or promotion), from the finished table among the job's conversions.
Outcome ProbeDone(const Job& job, const Pos& p, unsigned alive, int side) {
    TbMaterial m;
    std::memset(&m, 0, sizeof(m));
    int men = 0;
    for (int i = 0; i < p.n; ++i)
        if ((alive >> i & 1) && p.type[i] != King) {
            m.count[p.colour[i]][p.type[i] - 1] += 1;
            ++men;
        }
    if (men == 0) return {Unknown, 0};  // bare kings: a draw
    const bool exchange = !TbStoredAsIs(m);
    if (exchange) m = TbColoursExchanged(m);
    const Done* d = nullptr;
    for (const Done* c : job.conversions)
        if (TbSameMaterial(c->material, m)) d = c;
    if (d == nullptr) {
        char name[16];
        TbMaterialName(m, name);
        std::fprintf(stderr, "tb_generate: table %s is needed but missing\n", name);
        std::exit(2);
    }
    // Squares in index order: kings, then White's men by type, then Black's.
    int squares[TbMaxMen];
    bool used[TbMaxMen] = {};
    for (int slot = 0; slot < d->men.n; ++slot) {
        const int wantColour = d->men.colour[slot];
        const int wantType = d->men.type[slot];
        for (int i = 0; i < p.n; ++i) {
            if (used[i] || !(alive >> i & 1) || p.type[i] != wantType) continue;
            if ((exchange ? 1 - p.colour[i] : p.colour[i]) != wantColour) continue;
            used[i] = true;
            squares[slot] = exchange ? p.sq[i] ^ 56 : p.sq[i];
            break;
        }
    }
    const int s = exchange ? 1 - side : side;
    return FromStoredByte(d->values[s][TbIndexOfMen(d->men, squares)]);
}

void PosOfIndex(const Job& job, uint64_t index, Pos& p) {
    p.n = job.men.n;
    for (int i = 0; i < p.n; ++i) {
        p.colour[i] = job.men.colour[i];
        p.type[i] = job.men.type[i];
    }
    TbSquaresOfMen(job.men, index, p.sq);
}

// The en-passant capture that a double push gives the other side, if it is
// legal: its value for the capturing side, else Unknown with dist -1.
Outcome EnPassantAnswer(const Job& job, const Pos& child, int pusher, int passed) {
    const int capturer = 1 - pusher;
    const unsigned all = (1u << child.n) - 1;
    const int landing = passed + (pusher == 0 ? 8 : -8);
    const int victim = child.at[landing];
    Outcome best = {Unknown, -1};
    for (int i = 0; i < child.n; ++i) {
        if (child.colour[i] != capturer || child.type[i] != Pawn) continue;
        if (child.sq[i] >> 3 != landing >> 3 || std::abs((child.sq[i] & 7) - (landing & 7)) != 1) continue;
        Pos after = child;
        after.at[landing] = -1;
        after.occupied &= ~(1ull << landing);
        MoveMan(after, i, passed);
        const unsigned alive = all & ~(1u << victim);
        if (Attacked(after, after.sq[capturer], pusher, alive)) continue;
        const Outcome o = Negated(ProbeDone(job, after, alive, pusher));
        best = best.dist < 0 ? o : BetterFor(best, o);
    }
    return best;
}

// Several threads may mark positions of one table at once.
void SetBit(std::vector<uint64_t>& bits, uint64_t i) {
    __atomic_fetch_or(&bits[i >> 6], 1ull << (i & 63), __ATOMIC_RELAXED);
}

// Runs work(begin, end, part) over [0, n) split among the job's threads.
template <typename Work>
void ParallelFor(const Job& job, uint64_t n, Work work) {
    if (job.threads <= 1 || n < 4096) {
        work(0, n, 0);
        return;
    }
    std::vector<std::thread> pool;
    const uint64_t step = (n + static_cast<uint64_t>(job.threads) - 1) / static_cast<uint64_t>(job.threads);
    for (int t = 0; t < job.threads; ++t) {
        const uint64_t begin = std::min(n, step * static_cast<uint64_t>(t));
        const uint64_t end = std::min(n, begin + step);
        pool.emplace_back([&work, begin, end, t]() { work(begin, end, t); });
    }
    for (std::thread& t : pool) t.join();
}
bool TestBit(const std::vector<uint64_t>& bits, uint64_t i) { return bits[i >> 6] >> (i & 63) & 1; }

int KingSlot(int colour) { return colour; }

// First look at every position: legality, mates and stalemates, conversions.
void InitialiseRange(Job& job, int s, uint64_t begin, uint64_t end, std::vector<uint64_t>& settled, int& maxSeed) {
    GenMove moves[128];
    {
        for (uint64_t index = begin; index < end; ++index) {
            Pos p;
            PosOfIndex(job, index, p);
            const unsigned all = (1u << p.n) - 1;
            if (!Place(p) || Attacked(p, p.sq[KingSlot(1 - s)], s, all)) {
                job.work[s][index] = Illegal;
                continue;
            }
            const int count = GenerateMoves(p, s, moves);
            bool anyLegal = false;
            bool convAny = false;
            Outcome conv = {Unknown, 0};
            int winSeed = 0, lossSeed = 0;
            for (int k = 0; k < count; ++k) {
                const GenMove& m = moves[k];
                Pos c = p;
                unsigned alive = all;
                if (m.captured >= 0) alive &= ~(1u << m.captured);
                MoveMan(c, m.man, m.to);
                if (m.promotion) c.type[m.man] = m.promotion;
                if (Attacked(c, c.sq[KingSlot(s)], 1 - s, alive)) continue;
                anyLegal = true;
                if (m.captured >= 0 || m.promotion) {
                    const Outcome o = Negated(ProbeDone(job, c, alive, 1 - s));
                    conv = convAny ? BetterFor(conv, o) : o;
                    convAny = true;
                    if (o.kind == Won && (winSeed == 0 || o.dist < winSeed)) winSeed = o.dist;
                    if (o.kind == Lost && o.dist > lossSeed) lossSeed = o.dist;
                } else if (m.doublePush) {
                    const Outcome e = EnPassantAnswer(job, c, s, p.sq[m.man] + (s == 0 ? 8 : -8));
                    if (e.dist >= 0) {
                        const Outcome mine = Negated(e);
                        if (mine.kind == Won && (winSeed == 0 || mine.dist < winSeed)) winSeed = mine.dist;
                        if (mine.kind == Lost && mine.dist > lossSeed) lossSeed = mine.dist;
                    }
                }
            }
            if (!anyLegal) {
                const bool inCheck = Attacked(p, p.sq[KingSlot(s)], 1 - s, all);
                job.work[s][index] = inCheck ? CodeOf(0) : Drawn;
                if (inCheck) SetBit(settled, index);
                continue;
            }
            if (convAny) {
                // A draw among the conversions: the side to move is never lost.
                job.conv[s][index] = conv.kind == Unknown ? Drawn : CodeOf(std::min(conv.dist, MaxLevel));
            }
            job.winSeed[s][index] = static_cast<uint8_t>(std::min(winSeed, 255));
            job.lossSeed[s][index] = static_cast<uint8_t>(std::min(lossSeed, 255));
            maxSeed = std::max(maxSeed, std::max(winSeed, lossSeed));
        }
    }
}

// The value of an unsettled position at level L from the values settled
// before L: the level code when it is won or lost at L, else Unsettled.
uint8_t Evaluate(const Job& job, int s, uint64_t index, int L) {
    Pos p;
    PosOfIndex(job, index, p);
    Place(p);
    const unsigned all = (1u << p.n) - 1;
    bool allLost = true;
    int bestWin = 0;
    const uint8_t cv = job.conv[s][index];
    if (cv == Drawn) {
        allLost = false;
    } else if (cv >= LevelBase) {
        const Outcome o = FromCode(cv);
        if (o.dist > L)
            allLost = false;
        else if (o.kind == Won)
            bestWin = o.dist;
    }
    GenMove moves[128];
    const int count = GenerateMoves(p, s, moves);
    for (int k = 0; k < count && bestWin == 0; ++k) {
        const GenMove& m = moves[k];
        if (m.captured >= 0 || m.promotion) continue;
        Pos c = p;
        MoveMan(c, m.man, m.to);
        if (Attacked(c, c.sq[KingSlot(s)], 1 - s, all)) continue;
        Outcome child = FromCode(job.work[1 - s][TbIndexOfMen(job.men, c.sq)]);
        if (m.doublePush) {
            Outcome e = EnPassantAnswer(job, c, s, p.sq[m.man] + (s == 0 ? 8 : -8));
            if (e.dist >= 0) {
                if (e.dist > L - 1) e = {Unknown, 0};
                child = BetterFor(child, e);
            }
        }
        const Outcome mine = Negated(child);
        if (mine.kind == Won)
            bestWin = mine.dist;
        else if (mine.kind == Unknown)
            allLost = false;
    }
    if (bestWin > 0) return CodeOf(bestWin);
    if (allLost) return CodeOf(L);
    return Unsettled;
}

// Marks every position one unmove before the settled position (side s to
// move), and its twin across the diagonal.
void MarkPredecessors(Job& job, int s, uint64_t index) {
    Pos p;
    PosOfIndex(job, index, p);
    Place(p);
    const int mover = 1 - s;
    const unsigned all = (1u << p.n) - 1;
    auto mark = [&](int man, int from) {
        Pos q = p;
        MoveMan(q, man, from);
        // The mover is to move before: the other king must not be in check.
        if (Attacked(q, q.sq[KingSlot(s)], mover, all)) return;
        const uint64_t pred = TbIndexOfMen(job.men, q.sq);
        SetBit(job.nextMark[mover], pred);
        int canonical[TbMaxMen];
        TbSquaresOfMen(job.men, pred, canonical);
        if (!job.pawns && TbHasDiagonalTwin(job.material, canonical)) {
            for (int i = 0; i < q.n; ++i) canonical[i] = TbDiagonalMirror(canonical[i]);
            SetBit(job.nextMark[mover], TbIndexOfMen(job.men, canonical));
        }
    };
    for (int i = 0; i < p.n; ++i) {
        if (p.colour[i] != mover) continue;
        const int sq = p.sq[i];
        switch (p.type[i]) {
            case Pawn: {
                const int back = mover == 0 ? -8 : 8;
                const int rank = sq >> 3;
                const int home = mover == 0 ? 1 : 6;
                if (rank == home) break;
                if (p.at[sq + back] < 0) {
                    mark(i, sq + back);
                    if (rank == (mover == 0 ? 3 : 4) && p.at[sq + 2 * back] < 0) mark(i, sq + 2 * back);
                }
                break;
            }
            case Knight:
                for (const int* t = KnightTargets[sq]; *t >= 0; ++t)
                    if (p.at[*t] < 0) mark(i, *t);
                break;
            case King:
                for (const int* t = KingTargets[sq]; *t >= 0; ++t)
                    if (p.at[*t] < 0) mark(i, *t);
                break;
            default:
                for (int d = (p.type[i] == Bishop ? 4 : 0); d < (p.type[i] == Rook ? 4 : 8); ++d)
                    for (const int* t = Rays[sq][d]; *t >= 0 && p.at[*t] < 0; ++t) mark(i, *t);
        }
    }
}

void Generate(Job& job) {
    job.men.n = 0;
    TbMenOfMaterial(job.material, job.men);
    job.pawns = TbPawnCount(job.material) > 0;
    job.entries = TbEntryCount(job.material);
    const size_t words = static_cast<size_t>((job.entries + 63) / 64);
    std::vector<uint64_t> settled[2];
    for (int s = 0; s < 2; ++s) {
        job.work[s].assign(job.entries, Unsettled);
        job.conv[s].assign(job.entries, Unsettled);
        job.winSeed[s].assign(job.entries, 0);
        job.lossSeed[s].assign(job.entries, 0);
        job.mark[s].assign(words, 0);
        job.nextMark[s].assign(words, 0);
        settled[s].assign(words, 0);
    }
    const size_t parts = static_cast<size_t>(std::max(1, job.threads));
    std::vector<int> partSeed(parts, 0);
    for (int s = 0; s < 2; ++s)
        ParallelFor(job, job.entries, [&](uint64_t begin, uint64_t end, int part) {
            InitialiseRange(job, s, begin, end, settled[s], partSeed[static_cast<size_t>(part)]);
        });
    const int maxSeed = *std::max_element(partSeed.begin(), partSeed.end());
    // A 5-man table takes minutes: say how far it has come.
    const bool report = job.entries > 20000000;
    char name[16];
    TbMaterialName(job.material, name);
    if (report) {
        std::printf("       %s: every position examined, now by distance\n", name);
        std::fflush(stdout);
    }
    for (int s = 0; s < 2; ++s)
        ParallelFor(job, job.entries, [&](uint64_t begin, uint64_t end, int) {
            for (uint64_t i = begin; i < end; ++i)
                if (TestBit(settled[s], i)) MarkPredecessors(job, s, i);
        });

    using Found = std::vector<std::pair<uint64_t, uint8_t>>;
    std::vector<Found> found[2] = {std::vector<Found>(parts), std::vector<Found>(parts)};
    bool progress = true;
    for (int L = 1; progress || L <= maxSeed; ++L) {
        for (int s = 0; s < 2; ++s) {
            job.mark[s].swap(job.nextMark[s]);
            std::fill(job.nextMark[s].begin(), job.nextMark[s].end(), 0);
        }
        progress = false;
        for (int s = 0; s < 2; ++s)
            ParallelFor(job, job.entries, [&](uint64_t begin, uint64_t end, int part) {
                Found& mine = found[s][static_cast<size_t>(part)];
                mine.clear();
                const std::vector<uint8_t>& work = job.work[s];
                for (uint64_t i = begin; i < end; ++i) {
                    if (work[i] != Unsettled) continue;
                    if (!TestBit(job.mark[s], i) && job.winSeed[s][i] != L && job.lossSeed[s][i] != L) continue;
                    const uint8_t v = Evaluate(job, s, i, L);
                    if (v != Unsettled) mine.push_back({i, v});
                }
            });
        for (int s = 0; s < 2; ++s)
            for (const Found& part : found[s])
                for (const auto& f : part) {
                    progress = true;
                    if (L > MaxLevel) {
                        job.work[s][f.first] = Illegal;  // beyond the byte: stored as broken
                        ++job.beyond;
                        continue;
                    }
                    job.work[s][f.first] = f.second;
                    job.longest[s] = std::max(job.longest[s], L);
                }
        if (report && L % 10 == 0) {
            std::printf("       %s: distances up to %d plies settled\n", name, L);
            std::fflush(stdout);
        }
        if (L > MaxLevel) continue;  // what lies beyond is not followed further
        for (int s = 0; s < 2; ++s)
            for (const Found& part : found[s])
                ParallelFor(job, part.size(), [&](uint64_t begin, uint64_t end, int) {
                    for (uint64_t k = begin; k < end; ++k) MarkPredecessors(job, s, part[k].first);
                });
    }
}

// ---- The set of tables and their order ------------------------------------------
std::string NameOf(const TbMaterial& m) {
    char name[16];
    TbMaterialName(m, name);
    return name;
}

TbMaterial Canonical(TbMaterial m) { return TbStoredAsIs(m) ? m : TbColoursExchanged(m); }

// The tables one move away: a capture, a promotion, or both at once.
std::vector<TbMaterial> Conversions(const TbMaterial& m) {
    std::vector<TbMaterial> out;
    auto add = [&](TbMaterial x) {
        if (TbMenCount(x) < 3) return;
        x = Canonical(x);
        for (const TbMaterial& y : out)
            if (TbSameMaterial(x, y)) return;
        out.push_back(x);
    };
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 5; ++t) {
            if (m.count[s][t] == 0) continue;
            TbMaterial x = m;
            x.count[s][t] -= 1;
            add(x);
            if (t == 0)
                for (int u = 1; u < 5; ++u) {
                    TbMaterial y = m;
                    y.count[s][0] -= 1;
                    y.count[s][u] += 1;
                    add(y);
                    // A promotion that captures: a knight, bishop, rook or queen of the other side.
                    for (int v = 1; v < 5; ++v) {
                        if (m.count[1 - s][v] == 0) continue;
                        TbMaterial z = y;
                        z.count[1 - s][v] -= 1;
                        add(z);
                    }
                }
        }
    return out;
}

std::vector<TbMaterial> AllTables(int maxMen) {
    std::vector<TbMaterial> out;
    // Every multiset of up to maxMen - 2 men split between the sides.
    std::vector<std::vector<int>> sets = {{}};
    for (int size = 1; size <= maxMen - 2; ++size) {
        std::vector<std::vector<int>> next;
        for (const auto& s : sets)
            if (static_cast<int>(s.size()) == size - 1)
                for (int t = s.empty() ? 0 : s.back(); t < 5; ++t) {
                    auto x = s;
                    x.push_back(t);
                    next.push_back(x);
                }
        sets.insert(sets.end(), next.begin(), next.end());
    }
    for (const auto& w : sets)
        for (const auto& b : sets) {
            if (w.size() + b.size() < 1 || static_cast<int>(w.size() + b.size()) > maxMen - 2) continue;
            TbMaterial m;
            std::memset(&m, 0, sizeof(m));
            for (int t : w) m.count[0][t] += 1;
            for (int t : b) m.count[1][t] += 1;
            if (!TbStoredAsIs(m)) continue;
            out.push_back(m);
        }
    return out;
}

struct Options {
    std::string out = ".";
    int threads = 6;
    bool compress = true;
    int level = 9;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    opt.compress = TbCanCompress;
    std::vector<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            opt.out = argv[++i];
        } else if (a == "--threads" && i + 1 < argc) {
            opt.threads = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--level" && i + 1 < argc) {
            opt.level = std::atoi(argv[++i]);
        } else if (a == "--plain") {
            opt.compress = false;
        } else if (!a.empty() && a[0] != '-') {
            wanted.push_back(a);
        } else {
            std::fprintf(stderr, "usage: tb_generate --out DIR [--threads N] [--plain] [--level L] [TABLE ...]\n");
            return 2;
        }
    }
    BuildGeometry();

    // The wanted tables and everything they convert into.
    std::vector<TbMaterial> todo;
    if (wanted.empty()) {
        todo = AllTables(4);
    } else {
        for (const std::string& w : wanted) {
            TbMaterial m;
            if (!TbParseMaterial(w.c_str(), m) || TbMenCount(m) < 3) {
                std::fprintf(stderr, "tb_generate: %s is no table name (such as kqkr or krpkr)\n", w.c_str());
                return 2;
            }
            todo.push_back(Canonical(m));
        }
    }
    for (size_t i = 0; i < todo.size(); ++i)
        for (const TbMaterial& c : Conversions(todo[i])) {
            bool known = false;
            for (const TbMaterial& t : todo) known = known || TbSameMaterial(t, c);
            if (!known) todo.push_back(c);
        }

    // Tables that others wait for go first: a table's height is the longest
    // chain of tables that need it; of two equals the smaller goes first, as
    // it frees its waiters sooner (kpk before the 4-man tables beside it).
    std::vector<int> height(todo.size(), 1);
    for (size_t round = 0; round < todo.size(); ++round)
        for (size_t i = 0; i < todo.size(); ++i)
            for (const TbMaterial& c : Conversions(todo[i]))
                for (size_t j = 0; j < todo.size(); ++j)
                    if (TbSameMaterial(todo[j], c)) height[j] = std::max(height[j], height[i] + 1);

    const auto start = std::chrono::steady_clock::now();
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> state(todo.size(), 0);  // 0 waiting, 1 running, 2 done
    size_t finished = 0;
    uint64_t totalBytes = 0;
    uint64_t totalBeyond = 0;
    bool failed = false;
    std::printf("Generating %zu tables with %d threads into %s\n", todo.size(), opt.threads, opt.out.c_str());
    std::fflush(stdout);

    auto worker = [&]() {
        for (;;) {
            size_t pick = todo.size();
            {
                std::unique_lock<std::mutex> guard(lock);
                for (;;) {
                    if (finished == todo.size() || failed) return;
                    for (size_t i = 0; i < todo.size(); ++i) {
                        if (state[i] != 0) continue;
                        bool ready = true;
                        for (const TbMaterial& c : Conversions(todo[i]))
                            for (size_t j = 0; j < todo.size(); ++j)
                                if (TbSameMaterial(todo[j], c) && state[j] != 2) ready = false;
                        if (!ready) continue;
                        if (pick == todo.size() || height[i] > height[pick] ||
                            (height[i] == height[pick] && TbEntryCount(todo[i]) < TbEntryCount(todo[pick])))
                            pick = i;
                    }
                    if (pick < todo.size()) break;
                    changed.wait(guard);
                }
                state[pick] = 1;
            }
            const auto began = std::chrono::steady_clock::now();
            Job job;
            job.material = todo[pick];
            for (const TbMaterial& c : Conversions(job.material)) job.conversions.push_back(FindDone(NameOf(c).c_str()));
            // A 5-man table is worth the threads of its own; the smaller ones run side by side.
            job.threads = TbEntryCount(job.material) > 20000000 ? opt.threads : 1;
            Generate(job);
            Done* done = new Done;
            done->material = job.material;
            done->men = job.men;
            const std::string name = NameOf(job.material);
            uint64_t bytes = 0;
            bool ok = true;
            for (int s = 0; s < 2; ++s) {
                done->values[s].resize(job.entries);
                for (uint64_t i = 0; i < job.entries; ++i) done->values[s][i] = StoredByteOf(job.work[s][i]);
                job.work[s] = std::vector<uint8_t>();
                const std::string path =
                    opt.out + "/" + name + (s == 0 ? ".nbw" : ".nbb") + (opt.compress ? ".emd" : "");
                const uint64_t written =
                    TbWriteTableFile(path.c_str(), job.material, s, done->values[s].data(), opt.compress, opt.level);
                if (written == 0) {
                    std::fprintf(stderr, "tb_generate: cannot write %s\n", path.c_str());
                    ok = false;
                }
                bytes += written;
            }
            {
                std::lock_guard<std::mutex> guard(doneLock);
                doneTables[name] = done;
            }
            std::unique_lock<std::mutex> guard(lock);
            state[pick] = 2;
            ++finished;
            totalBytes += bytes;
            totalBeyond += job.beyond;
            failed = failed || !ok;
            std::printf("[%2zu/%zu] %-6s %10llu positions per side, longest mate %3d / %3d plies, %9llu bytes, "
                        "%6.1f s (at %.1f s)%s\n",
                        finished, todo.size(), name.c_str(), static_cast<unsigned long long>(job.entries),
                        job.longest[0], job.longest[1], static_cast<unsigned long long>(bytes), Seconds(began),
                        Seconds(start), job.beyond ? "  DISTANCES BEYOND THE BYTE STORED AS BROKEN" : "");
            std::fflush(stdout);
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < opt.threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    std::printf("Done: %zu tables, %llu bytes on disk, %.1f s with %d threads; %llu positions beyond the byte\n",
                finished, static_cast<unsigned long long>(totalBytes), Seconds(start), opt.threads,
                static_cast<unsigned long long>(totalBeyond));
    for (auto& d : doneTables) delete d.second;
    return failed ? 1 : 0;
}
