/*
 * Prepares the global position for unit tests and rewrites FEN text. InitForTests builds the
 * tables and the starting position, and has to run before the setup functions are used.
 * SetupForTests checks a text before applying it, and SetupForTestsAnySide falls back on editing
 * the text and then correcting the position by hand. FlipFen and FenOfCells work on strings alone
 * and leave the position untouched.
 */
#include "support/test_position_setup.h"

#include <cctype>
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
    pos.whiteCastled = pos.blackCastled = 0;
    reversibleCount = 0;
    SetupFromString(InitialPositionFen);
    BuildSquareTables();
}

bool SetupForTests(const char* fen) {
    // The check returns null for an acceptable text. A refused one returns before SetupFromString
    // is called, so the previous position stays.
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
    // Anything but w or W counts as Black.
    const int wanted = side == 'w' || side == 'W' ? 0 : 1;
    side = wanted == 0 ? 'b' : 'w';
    // The en-passant field belongs to the side written; drop it.
    const size_t castling = text.find(' ', blank + 1);
    // Blanks separate placement, side, castling and en passant, so the last of these starts after
    // the third blank.
    const size_t ep = castling == std::string::npos ? std::string::npos : text.find(' ', castling + 1);
    if (ep != std::string::npos && ep + 1 < text.size() && text[ep + 1] != '-') {
        // Only the field itself is replaced: "e3 0 1" becomes "- 0 1".
        const size_t end = text.find_first_of(" ;", ep + 1);
        text.replace(ep + 1, (end == std::string::npos ? text.size() : end) - ep - 1, "-");
    }
    if (!SetupForTests(text.c_str())) return false;
    pos.sideToMove = wanted;
    pos.epSquare = 0;
    // The setup ran for the other side, so the check state is worked out again for the side that
    // really moves.
    pos.sideInCheck = wanted == 0 ? KingAttackedWhite() : KingAttackedBlack();
    SelectMakeRoutines();
    return true;
}

std::string FlipFen(const std::string& fen) {
    std::string placement, side = "w", castling = "-", ep = "-";
    // This local pos is a string index and hides the global position within the function.
    size_t pos = fen.find(' ');
    placement = fen.substr(0, pos);
    std::string rest = pos == std::string::npos ? "" : fen.substr(pos + 1);
    // Takes the next word off the front of rest. It returns an empty string when none is left, and
    // the defaults above then stand.
    auto nextWord = [&rest]() {
        size_t start = rest.find_first_not_of(' ');
        if (start == std::string::npos) return std::string();
        size_t end = rest.find(' ', start);
        std::string w = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        rest = end == std::string::npos ? "" : rest.substr(end);
        return w;
    };
    std::string w = nextWord();
    if (!w.empty()) side = w;
    w = nextWord();
    if (!w.empty()) castling = w;
    w = nextWord();
    if (!w.empty()) ep = w;

    // ranks[0] holds rank 8, as FEN lists it first; writing from index 7 down mirrors the board.
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/') {
            ++r;
            continue;
        }
        ranks[r] += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                    : std::islower(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c))
                                                                    : c;
    }
    std::string out;
    for (int i = 7; i >= 0; --i) out += ranks[i] + (i ? "/" : "");
    out += side == "w" ? " b " : " w ";
    std::string flippedCastling;
    for (char c : std::string("KQkq")) {
        // A right is kept if its opposite case was present: "Kq" gives "Qk", in the usual KQkq
        // order.
        char from = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                : static_cast<char>(std::toupper(c));
        if (castling.find(from) != std::string::npos) flippedCastling += c;
    }
    out += flippedCastling.empty() ? "-" : flippedCastling;
    // Rank 3 becomes rank 6 and the file stays: e3 turns into e6.
    if (ep != "-" && ep.size() == 2) ep[1] = static_cast<char>('1' + ('8' - ep[1]));
    out += " " + ep;
    return out;
}

std::string FenOfCells(const char* cells, int side, const char* ep) {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            // Cells run from a1 by rank: e4 is 3 * 8 + 4 = 28.
            const char c = cells[rank * 8 + file];
            if (c == '1') {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        // Writes a run of empty cells that reaches the h-file, which no piece has ended.
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 0) fen += '/';
    }
    return fen + (side == 0 ? " w - " : " b - ") + ep;
}
