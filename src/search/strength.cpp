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

// Where the setting stands between the weakest (0) and full strength (1).
double Level() {
    const int elo = strengthElo < WeakestElo ? WeakestElo : (strengthElo > StrongestElo ? StrongestElo : strengthElo);
    return static_cast<double>(elo - WeakestElo) / (StrongestElo - WeakestElo);
}

// Plies looked ahead at settings along the scale, measured against
// Stockfish's levels; settings between two take the straight line between.
struct DepthPoint {
    int elo;
    double depth;
};
constexpr DepthPoint DepthScale[] = {{1350, 2.8}, {1600, 3.3}, {1800, 4.4}, {2000, 7.0}};
constexpr int DepthPoints = sizeof DepthScale / sizeof DepthScale[0];

double SettingDepth() {
    const int elo = WeakestElo + static_cast<int>(Level() * (StrongestElo - WeakestElo) + 0.5);
    for (int k = 1; k < DepthPoints; ++k) {
        if (elo > DepthScale[k].elo) continue;
        const DepthPoint &a = DepthScale[k - 1], &b = DepthScale[k];
        return a.depth + (b.depth - a.depth) * (elo - a.elo) / (b.elo - a.elo);
    }
    return DepthScale[DepthPoints - 1].depth;
}
// The share of a score difference the weakest setting fails to see.
constexpr double WeakestBlindness = 0.65;
// The random margin never exceeds this many centipawns times the blindness.
constexpr int MarginCap = 2 * 99;

}  // namespace

void SeedStrengthRandom(uint32_t seed) { strengthRandom = seed != 0 ? seed : 0x9E3779B9u; }

bool StrengthLimited() { return limitStrength && strengthElo < StrongestElo && !AnalysisSearch(); }

int WeakSearchDepth() {
    const double depth = SettingDepth();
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
    const double blindness = WeakestBlindness * (1.0 - Level());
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
