#include "support/test_position_setup.h"

#include "position/position.h"
#include "position/setup.h"

const char* const InitialPositionFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

void InitForTests() {
    SeedRandom(7);
    NextRandom();
    FillKeyTables(TestIndexBits);
    ClearBoard();
    whiteCastled = blackCastled = 0;
    reversibleCount = 0;
    SetupFromString(InitialPositionFen);
    BuildSquareTables();
}

bool SetupForTests(const char* fen) {
    if (CheckSetupString(fen) != nullptr) return false;
    SetupFromString(fen);
    return true;
}
