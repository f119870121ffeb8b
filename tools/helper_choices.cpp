// Measures two choices of the search with several threads, on positions read
// from a file (one FEN a line; "#" lines and blank lines skipped). Run it in a
// scratch directory: start-up reads or writes "Tarnsel.ini" there.
//
//   helper_choices candidates [--threads N] [--centiseconds CS] FILE
//     Searches each position for a fixed time and prints, from the same
//     search, the move the main thread plays and the move of the helper that
//     completed a deeper iteration with a better score, if one did:
//       FEN | main MOVE DEPTH SCORE | deepest helper DEPTH | helper MOVE DEPTH SCORE
//     ("helper -" when no helper iteration was deeper and better; the deepest
//     helper's depth is that of any complete helper iteration).
//   helper_choices depth [--threads N] [--depth D] [--rounds R] FILE
//     Time and nodes (all threads) to complete depth D on every position,
//     for three patterns of the helpers: the engine's (every other helper an
//     iteration deeper, each taking the root moves after the first in an
//     order of its own), the same in the main thread's root order, and the
//     turned order with every helper from depth 1. They take turns position
//     by position (the order shifted each round), with the totals of each
//     round: the rounds' spread is the noise of the machine.
//
// tools/helper_choices.py drives both and weighs the candidates against a
// referee engine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "control/control_state.h"
#include "control/start_search.h"
#include "knowledge/book.h"
#include "startup/config.h"
#include "position/notation.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/root_search.h"
#include "search/search_limits.h"
#include "search/search_threads.h"

namespace {

std::vector<std::string> ReadPositions(const char* fileName) {
    std::vector<std::string> positions;
    std::ifstream in(fileName);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (CheckSetupString(line.c_str()) != nullptr) {
            std::printf("skipped: %s\n", line.c_str());
            continue;
        }
        positions.push_back(line);
    }
    return positions;
}

// One search of `fen` from cleared tables, books off: fixed time, or to a
// depth with a budget that never runs out.
Move Search(const std::string& fen, int centiseconds, int depth) {
    control.postThinking = false;
    SetupFromString(fen.c_str());
    ResetSearchTables();
    SearchLimits limits;
    limits.fixedTime = true;
    limits.clock = depth > 0 ? std::numeric_limits<int32_t>::max() : centiseconds;
    limits.depth = depth;
    bookMisses = BookMissLimit;
    return StartSearch(limits);
}

std::string Text(Move move) {
    char buffer[16] = "-";
    if (move != 0) MoveToText(buffer, move);
    return buffer;
}

int Candidates(const std::vector<std::string>& positions, int centiseconds) {
    for (const std::string& fen : positions) {
        const Move played = Search(fen, centiseconds, 0);
        const int depth = thisThread.completedDepth;
        const Score score = thisThread.rootScore;
        const HelperIteration h = DeeperBetterHelperIteration(depth, score);
        // The deepest iteration any helper completed, whatever its score.
        const int deepest = DeeperBetterHelperIteration(0, -MateScore - 1).depth;
        std::printf("%s | main %s %d %d | deepest helper %d | helper", fen.c_str(), Text(played).c_str(), depth,
                    static_cast<int>(score), deepest);
        if (h.depth > 0)
            std::printf(" %s %d %d\n", Text(h.move).c_str(), h.depth, static_cast<int>(h.score));
        else
            std::printf(" -\n");
        std::fflush(stdout);
    }
    return 0;
}

// The helper patterns "depth" compares: the engine's first.
struct HelperPattern {
    const char* name;
    bool staggered;
    bool turned;
};
constexpr HelperPattern Patterns[] = {
    {"turned", true, true},       // the engine's: staggered, later root moves turned
    {"in-order", true, false},    // staggered, the main thread's root order
    {"same-depth", false, true},  // turned, every helper from depth 1
};
constexpr int PatternCount = sizeof Patterns / sizeof Patterns[0];

int TimeToDepth(const std::vector<std::string>& positions, int depth, int rounds) {
    double totalSeconds[PatternCount] = {};
    unsigned long long totalNodes[PatternCount] = {};
    for (int r = 0; r < rounds; ++r) {
        double seconds[PatternCount] = {};
        unsigned long long nodes[PatternCount] = {};
        for (size_t k = 0; k < positions.size(); ++k) {
            for (int turn = 0; turn < PatternCount; ++turn) {
                const int v = (turn + r + static_cast<int>(k)) % PatternCount;
                staggerHelpers = Patterns[v].staggered;
                turnHelperRootMoves = Patterns[v].turned;
                const auto start = std::chrono::steady_clock::now();
                Search(positions[k], 0, depth);
                seconds[v] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                nodes[v] += SearchNodesAllThreads();
            }
        }
        for (int v = 0; v < PatternCount; ++v) {
            std::printf("round %d %-10s %8.2f s %12llu nodes  time %.3f of %s's\n", r + 1, Patterns[v].name, seconds[v],
                        nodes[v], seconds[v] / seconds[0], Patterns[0].name);
            totalSeconds[v] += seconds[v];
            totalNodes[v] += nodes[v];
        }
        std::fflush(stdout);
    }
    for (int v = 0; v < PatternCount; ++v)
        std::printf("total %-10s %8.2f s %12llu nodes  time %.3f nodes %.3f of %s's\n", Patterns[v].name,
                    totalSeconds[v], totalNodes[v], totalSeconds[v] / totalSeconds[0],
                    static_cast<double>(totalNodes[v]) / static_cast<double>(totalNodes[0]), Patterns[0].name);
    staggerHelpers = true;
    turnHelperRootMoves = true;
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: helper_choices candidates|depth [--threads N] [--centiseconds CS] "
                    "[--depth D] [--rounds R] FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    int threads = 4, centiseconds = 200, depth = 10, rounds = 3;
    const char* file = nullptr;
    for (int k = 2; k < argc; ++k) {
        const std::string a = argv[k];
        if (k + 1 < argc && a == "--threads") threads = std::atoi(argv[++k]);
        else if (k + 1 < argc && a == "--centiseconds") centiseconds = std::atoi(argv[++k]);
        else if (k + 1 < argc && a == "--depth") depth = std::atoi(argv[++k]);
        else if (k + 1 < argc && a == "--rounds") rounds = std::atoi(argv[++k]);
        else file = argv[k];
    }
    if (file == nullptr || (mode != "candidates" && mode != "depth")) {
        std::printf("helper_choices: give a mode (candidates or depth) and a file of positions\n");
        return 2;
    }
    const std::vector<std::string> positions = ReadPositions(file);
    if (positions.empty()) {
        std::printf("helper_choices: no position in %s\n", file);
        return 1;
    }
    ReadConfig();
    SetSearchThreads(threads);
    return mode == "candidates" ? Candidates(positions, centiseconds) : TimeToDepth(positions, depth, rounds);
}
