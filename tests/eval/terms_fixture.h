// Shared set-up for the king-safety, piece and endgame term tests: put a
// position on the board with a fresh pawn entry, and mirror a position
// between the colours.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "position/position.h"
#include "support/test_position_setup.h"

// The same position with the colours exchanged: ranks mirrored, case swapped,
// the other side to move, castling rights and en-passant square mirrored.
inline std::string FlipFen(const std::string& fen) {
    std::string placement, side = "w", castling = "-", ep = "-";
    size_t pos = fen.find(' ');
    placement = fen.substr(0, pos);
    std::string rest = pos == std::string::npos ? "" : fen.substr(pos + 1);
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
        char from = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                : static_cast<char>(std::toupper(c));
        if (castling.find(from) != std::string::npos) flippedCastling += c;
    }
    out += flippedCastling.empty() ? "-" : flippedCastling;
    if (ep != "-" && ep.size() == 2) ep[1] = static_cast<char>('1' + ('8' - ep[1]));
    out += " " + ep;
    return out;
}

// Puts fen on the board with the evaluation's per-call state cleared and the
// pawn entry of the position made current.
inline void LoadPosition(const std::string& fen, int castledWhite = 0, int castledBlack = 0) {
    ASSERT_TRUE(SetupForTests(fen.c_str())) << fen;
    whiteCastled = static_cast<uint8_t>(castledWhite);
    blackCastled = static_cast<uint8_t>(castledBlack);
    rootCastlingRightsWhite = rootCastlingRightsBlack = 0;
    whiteKingDanger = blackKingDanger = 0;
    whiteTropism = blackTropism = 0;
    EvaluatePawns();
}

class EvalPiecesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitForTests(); }
};
