// The weak player: a depth and a choice among the best lines.
#include "search/strength.h"

#include "search/search_driver.h"

bool limitStrength = false;
int strengthElo = StrongestElo;

namespace {

uint32_t strengthRandom = 1;

// xorshift32: any state but 0 runs through every other 32-bit value.
uint32_t NextStrengthRandom() {
    uint32_t x = strengthRandom;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    strengthRandom = x;
    return x;
}

// How a setting plays: the plies it looks ahead, and the share of a score
// difference between two of its lines it fails to see. Measured against
// Stockfish's levels at 20 s + 0.2 a game; a setting between two points
// takes the straight line between them. Full strength is the top.
struct StrengthPoint {
    int elo;
    double depth;
    double blindness;
};
constexpr StrengthPoint StrengthScale[] = {
    {1350, 2.8, 0.65}, {1500, 3.0, 0.55}, {1650, 3.65, 0.37}, {1800, 4.9, 0.21}, {1900, 7.0, 0.05}, {2000, 9.0, 0.0},
};
constexpr int StrengthPoints = sizeof StrengthScale / sizeof StrengthScale[0];

// The setting's depth and blindness.
StrengthPoint Setting() {
    const int elo = strengthElo < WeakestElo ? WeakestElo : (strengthElo > StrongestElo ? StrongestElo : strengthElo);
    for (int k = 1; k < StrengthPoints; ++k) {
        if (elo > StrengthScale[k].elo) continue;
        const StrengthPoint &a = StrengthScale[k - 1], &b = StrengthScale[k];
        const double t = static_cast<double>(elo - a.elo) / (b.elo - a.elo);
        return {elo, a.depth + (b.depth - a.depth) * t, a.blindness + (b.blindness - a.blindness) * t};
    }
    return StrengthScale[StrengthPoints - 1];
}
// The random margin never exceeds this many centipawns times the blindness.
constexpr int MarginCap = 2 * 99;

}  // namespace

void SeedStrengthRandom(uint32_t seed) { strengthRandom = seed != 0 ? seed : 0x9E3779B9u; }

bool StrengthLimited() { return limitStrength && strengthElo < StrongestElo && !AnalysisSearch(); }

int WeakSearchDepth() {
    const double depth = Setting().depth;
    int whole = static_cast<int>(depth);
    const double fraction = depth - whole;
    if ((NextStrengthRandom() % 1000) < static_cast<uint32_t>(fraction * 1000)) ++whole;
    return whole < 1 ? 1 : whole;
}

int ChooseWeakLine(const RootLine* lines, int count) {
    if (count <= 1) return 0;
    const Score top = lines[0].score;
    // Too good to give away: a mate found stays found.
    if (top > MateBandTop) return 0;
    const double blindness = Setting().blindness;
    Score lowest = top;
    for (int k = 1; k < count; ++k)
        if (lines[k].score < lowest) lowest = lines[k].score;
    const int range = top - lowest < MarginCap ? top - lowest : MarginCap;
    const int margin = static_cast<int>(blindness * range);
    int best = 0;
    double bestSeen = 0;
    for (int k = 0; k < count; ++k) {
        // The line as the weak player sees it: most of its distance to the
        // best one unseen, plus a random liking of its own.
        const double seen = lines[k].score + blindness * (top - lines[k].score) +
                            (margin > 0 ? static_cast<double>(NextStrengthRandom() % (margin + 1)) : 0.0);
        if (k == 0 || seen > bestSeen) {
            best = k;
            bestSeen = seen;
        }
    }
    return best;
}
