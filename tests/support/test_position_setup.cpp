#include "support/test_position_setup.h"

#include <string>

#include "position/attack.h"
#include "position/makemove.h"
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

bool SetupForTestsAnySide(const char* fen) {
    if (SetupForTests(fen)) return true;
    // The side field follows the first blank.
    std::string text = fen;
    const size_t blank = text.find(' ');
    if (blank == std::string::npos || blank + 1 >= text.size()) return false;
    char& side = text[blank + 1];
    const int wanted = side == 'w' || side == 'W' ? 0 : 1;
    side = wanted == 0 ? 'b' : 'w';
    // The en-passant field belongs to the side written; drop it.
    const size_t castling = text.find(' ', blank + 1);
    const size_t ep = castling == std::string::npos ? std::string::npos : text.find(' ', castling + 1);
    if (ep != std::string::npos && ep + 1 < text.size() && text[ep + 1] != '-') {
        const size_t end = text.find_first_of(" ;", ep + 1);
        text.replace(ep + 1, (end == std::string::npos ? text.size() : end) - ep - 1, "-");
    }
    if (!SetupForTests(text.c_str())) return false;
    sideToMove = wanted;
    epSquare = 0;
    sideInCheck = wanted == 0 ? KingAttackedWhite() : KingAttackedBlack();
    SelectMakeRoutines();
    return true;
}
