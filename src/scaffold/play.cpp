// Temporary placeholders so the tree links while the real units are built.
#include <cstdint>

#include "control/control_state.h"
#include "control/input_poll.h"
#include "control/think.h"
#include "knowledge/config.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/transposition.h"


// Holds configuration values and puts the standard starting position on the board. ReadConfig
// prepares the random numbers, hash and board before loading it; NewGame only reloads it and sets
// engineSide again.
double TbCache = 1.0;
char TbPath[TbPathSize] = "D:\\Chess\\EGTB";
int32_t hashMegabytes = -1;

void ReadConfig() {
    SeedRandom(7);
    NextRandom();
    AllocateHash(16);
    ClearBoard();
    // The FEN fields are placement, White to move, full castling rights and no en-passant square.
    SetupFromString("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    control.engineSide = 1;
    BuildSquareTables();
}

void ResetSearchTables() {}
void NewGame() {
    SetupFromString("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    control.engineSide = 1;
}
void ThinkAndMove() {}
void AnnounceMove(Move) {}
int InputAvailable() { return 0; }
bool CheckInput() { return false; }
