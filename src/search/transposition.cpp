// Transposition table and the allocation of the four hash-indexed tables.
#include "search/transposition.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "search/ordering.h"

TranspositionEntry* transpositionWhite = nullptr;
TranspositionEntry* transpositionBlack = nullptr;
uint32_t transpositionEntries = 0;
int indexBits = 0;

// The hash key is 32 bits wide and the entry count must fit in 32 bits too.
constexpr int MaxIndexBits = 31;

uint32_t TranspositionEntriesFor(int hashMegabytes) {
    // 64-bit arithmetic, so that a large Hash value cannot wrap to a tiny table.
    const uint64_t bytes = hashMegabytes > 0 ? static_cast<uint64_t>(hashMegabytes) * 1048576u : 0;
    uint64_t n = 32768;
    // The four tables take 32 bytes per entry in all.
    while (bytes > 32 * n - 8 && n < (uint64_t{1} << (MaxIndexBits + 1))) n *= 2;
    return static_cast<uint32_t>(n / 2);
}

static void NotEnoughMemory() {
    std::printf("Not enough memory\n");
    std::fflush(stdout);
    std::exit(1);
}

bool ResizeHash(int hashMegabytes) {
    const uint32_t entries = TranspositionEntriesFor(hashMegabytes);
    int bits = 0;
    while ((uint64_t{1} << bits) < entries) ++bits;

    const uint64_t tableBytes = static_cast<uint64_t>(entries) * 8;
    // A request above the machine's memory cannot be served: with an
    // optimistic allocator it would only fail later, at the first touch.
    const uint64_t physical = PhysicalMemoryBytes();
    if (tableBytes > SIZE_MAX || (physical != 0 && 4 * tableBytes > physical)) return false;
    const size_t size = static_cast<size_t>(tableBytes);
    // All four new tables first: if one cannot be had, the old ones stay.
    void* tables[4] = {};
    for (void*& table : tables) {
        table = AllocateTableBlock(size);
        if (table == nullptr) {
            for (void* t : tables) FreeTableBlock(t);
            return false;
        }
    }
    FreeTableBlock(transpositionWhite);
    FreeTableBlock(transpositionBlack);
    FreeTableBlock(bestMovesWhite);
    FreeTableBlock(bestMovesBlack);
    transpositionWhite = static_cast<TranspositionEntry*>(tables[0]);
    transpositionBlack = static_cast<TranspositionEntry*>(tables[1]);
    bestMovesWhite = static_cast<BestMovePair*>(tables[2]);
    bestMovesBlack = static_cast<BestMovePair*>(tables[3]);
    transpositionEntries = entries;
    indexBits = bits;
    FillKeyTables(indexBits);
    return true;
}

void AllocateHash(int hashMegabytes) {
    if (!ResizeHash(hashMegabytes)) NotEnoughMemory();
    std::printf("Hash size %llu bytes\n", static_cast<unsigned long long>(32) * transpositionEntries);
    std::fflush(stdout);
}

// An entry is read and written as one word: other threads store into the
// same slots while this one probes.
static inline TranspositionEntry LoadEntry(const TranspositionEntry& slot) {
    const uint64_t word = LoadSharedWord(&slot);
    TranspositionEntry e;
    std::memcpy(&e, &word, sizeof e);
    return e;
}

int HashFullPermille() {
    if (transpositionWhite == nullptr) return 0;
    // The first thousand slots of both tables stand for the whole.
    const uint32_t sample = transpositionEntries < 500 ? transpositionEntries : 500;
    int used = 0;
    for (uint32_t k = 0; k < sample; ++k)
        used += (LoadEntry(transpositionWhite[k]).lock != 0) + (LoadEntry(transpositionBlack[k]).lock != 0);
    return sample == 0 ? 0 : static_cast<int>(used * 1000 / (2 * sample));
}

void ClearTranspositionTables() {
    if (transpositionWhite == nullptr) return;
    std::memset(transpositionWhite, 0, sizeof(TranspositionEntry) * transpositionEntries);
    std::memset(transpositionBlack, 0, sizeof(TranspositionEntry) * transpositionEntries);
}

// Mate scores are kept as distances from the node that stores them.
static inline Score ScoreFromTable(Score s, int ply) {
    if (s > MateBandTop) return s + 1 - ply;
    if (s < MateBandBottom) return s + ply - 1;
    return s;
}

static inline Score ProbeEntry(const TranspositionEntry& slot, int depth, Score& alpha, Score& beta, int ply) {
    const TranspositionEntry e = LoadEntry(slot);
    if (e.lock != pos.hashLock || e.depth < depth) return NoTranspositionResult;
    const Score s = ScoreFromTable(e.score, ply);
    if (e.bound == ExactBound) return s;
    if (e.bound == LowerBound) {
        if (s >= beta) return s;
        if (s > alpha) alpha = s;
        return NoTranspositionResult;
    }
    if (e.bound == UpperBound) {
        if (s <= alpha) return s;
        if (s < beta) beta = s;
    }
    return NoTranspositionResult;
}

static inline void StoreEntry(TranspositionEntry& slot, Score score, int depth, int bound, int ply) {
    Score stored = score;
    if (score > MateBandTop) stored = score + ply - 1;
    else if (score < MateBandBottom) stored = score - ply + 1;
    // A bound near the edge of the score range, far below the root, would
    // not fit the 16-bit field; the clamped value is a bound that still
    // holds (nothing lies beyond an immediate mate).
    if (stored > MateScore) stored = MateScore;
    if (stored < -MateScore) stored = -MateScore;
    TranspositionEntry e;
    e.lock = pos.hashLock;
    e.score = static_cast<int16_t>(stored);
    e.depth = static_cast<int8_t>(depth);
    e.bound = static_cast<uint8_t>(bound);
    uint64_t word;
    std::memcpy(&word, &e, sizeof word);
    StoreSharedWord(&slot, word);
}

Score ProbeTranspositionWhite(int depth, Score& alpha, Score& beta, int ply) {
    return ProbeEntry(transpositionWhite[pos.hashKey], depth, alpha, beta, ply);
}

Score ProbeTranspositionBlack(int depth, Score& alpha, Score& beta, int ply) {
    return ProbeEntry(transpositionBlack[pos.hashKey], depth, alpha, beta, ply);
}

void StoreTranspositionWhite(Score score, int depth, int bound, int ply) {
    StoreEntry(transpositionWhite[pos.hashKey], score, depth, bound, ply);
}

void StoreTranspositionBlack(Score score, int depth, int bound, int ply) {
    StoreEntry(transpositionBlack[pos.hashKey], score, depth, bound, ply);
}
