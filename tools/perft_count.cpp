// Counts perft from a FEN (default: the initial position) and prints the count
// and the rate: perft_count [depth] [fen...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "position/makemove.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/perft.h"

int main(int argc, char** argv) {
    int depth = argc > 1 ? std::atoi(argv[1]) : 5;
    std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    if (argc > 2) {
        fen.clear();
        for (int i = 2; i < argc; ++i) fen += std::string(i > 2 ? " " : "") + argv[i];
    }
    SeedRandom(7);
    NextRandom();
    FillKeyTables(19);
    ClearBoard();
    SetupFromString(fen.c_str());
    BuildSquareTables();
    SelectMakeRoutines();

    perftNodes = 0;
    auto start = std::chrono::steady_clock::now();
    if (sideToMove == 0)
        PerftWhite(depth, epSquare, sideInCheck);
    else
        PerftBlack(depth, epSquare, sideInCheck);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("perft %d: %llu leaves in %.3f s, %.0f leaves/s\n", depth,
                static_cast<unsigned long long>(perftNodes), seconds, seconds > 0 ? perftNodes / seconds : 0.0);
    return 0;
}
