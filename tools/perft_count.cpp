// Perft from the command line, without the engine's command loop.
//   perft_count [depth] [fen...]        one count (default: depth 5, initial position)
//   perft_count --epd FILE [maxLeaves]  every line of a perft file (FEN ;D1 n ;D2 n ...) at
//                                       every depth whose count is at most maxLeaves
//                                       (default: all), with the mismatches and the rate
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "position/makemove.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/perft.h"

namespace {

// Runs once, before either mode. The initial position it leaves on the board is only a starting
// state: both modes call SetupFromString again before they count.
void StartUp() {
    SeedRandom(7);
    NextRandom();
    FillKeyTables(19);
    ClearBoard();
    SetupFromString("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    BuildSquareTables();
}

// Counts from whatever position is set up, so the caller must call SetupFromString first. The
// total gathers in the global perftNodes, which is cleared here so that one count does not run
// into the next.
uint64_t Count(int depth) {
    SelectMakeRoutines();
    perftNodes = 0;
    ForSideToMove(PerftWhite, PerftBlack)(depth, pos.epSquare, pos.sideInCheck);
    return perftNodes;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns 1 when the file cannot be opened or a count differs, else 0. Skipped lines are printed
// but do not change the result.
int RunFile(const char* fileName, uint64_t maxLeaves) {
    std::ifstream in(fileName);
    if (!in) {
        std::printf("cannot read %s\n", fileName);
        return 1;
    }
    uint64_t leaves = 0;
    int mismatches = 0, counts = 0;
    auto start = std::chrono::steady_clock::now();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t cut = line.find(';');
        const std::string fen = line.substr(0, cut);
        // The npos test also guards the substr(cut) below, which would throw for a line without a
        // semicolon.
        if (cut == std::string::npos || CheckSetupString(fen.c_str()) != nullptr) {
            std::printf("skipped: %s\n", line.c_str());
            continue;
        }
        // The text keeps its leading semicolon, so ";D1 20 ;D2 400" splits into an empty field,
        // "D1 20 " and "D2 400"; the empty one fails the sscanf test and is passed over.
        std::istringstream fields(line.substr(cut));
        std::string field;
        while (std::getline(fields, field, ';')) {
            int depth = 0;
            unsigned long long expected = 0;
            if (std::sscanf(field.c_str(), " D%d %llu", &depth, &expected) != 2) continue;
            // Decided by the file's own figure before any counting: with maxLeaves 1000, D2 400 is
            // run and D3 8902 costs nothing.
            if (expected > maxLeaves) continue;
            // Set up afresh for each depth, so no count depends on the state the previous one
            // left.
            SetupFromString(fen.c_str());
            const uint64_t got = Count(depth);
            leaves += got;
            ++counts;
            if (got != expected) {
                ++mismatches;
                std::printf("MISMATCH %s depth %d: %llu, expected %llu\n", fen.c_str(), depth,
                            static_cast<unsigned long long>(got), expected);
            }
        }
    }
    const double seconds = Seconds(start);
    std::printf("%d counts, %d mismatches, %llu leaves in %.3f s, %.0f leaves/s\n", counts, mismatches,
                static_cast<unsigned long long>(leaves), seconds, seconds > 0 ? leaves / seconds : 0.0);
    return mismatches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    StartUp();
    if (argc > 2 && std::strcmp(argv[1], "--epd") == 0)
        return RunFile(argv[2], argc > 3 ? std::strtoull(argv[3], nullptr, 10) : UINT64_MAX);

    int depth = argc > 1 ? std::atoi(argv[1]) : 5;
    std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    if (argc > 2) {
        fen.clear();
        // The shell splits an unquoted FEN at its spaces; this joins the pieces again, with no
        // space before the first.
        for (int i = 2; i < argc; ++i) fen += std::string(i > 2 ? " " : "") + argv[i];
    }
    if (CheckSetupString(fen.c_str()) != nullptr) {
        std::printf("bad position: %s\n", fen.c_str());
        return 1;
    }
    SetupFromString(fen.c_str());
    // Started after the setup, so the rate covers the count alone, while RunFile's time includes
    // reading and setup.
    auto start = std::chrono::steady_clock::now();
    const uint64_t leaves = Count(depth);
    const double seconds = Seconds(start);
    std::printf("perft %d: %llu leaves in %.3f s, %.0f leaves/s\n", depth, static_cast<unsigned long long>(leaves),
                seconds, seconds > 0 ? leaves / seconds : 0.0);
    return 0;
}
