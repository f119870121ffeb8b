// Shared set-up for the king-safety, piece and endgame term tests: put a
// position on the board with a fresh pawn entry, and mirror a position
// between the colours.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "position/position.h"
#include "support/test_position_setup.h"

// Puts fen on the board with the evaluation's per-call state cleared and the
// pawn entry of the position made current.
inline void LoadPosition(const std::string& fen, int castledWhite = 0, int castledBlack = 0) {
    ASSERT_TRUE(SetupForTests(fen.c_str())) << fen;
    pos.whiteCastled = static_cast<uint8_t>(castledWhite);
    pos.blackCastled = static_cast<uint8_t>(castledBlack);
    evalState.rootCastlingRightsWhite = evalState.rootCastlingRightsBlack = 0;
    evalState.whiteKingDanger = evalState.blackKingDanger = 0;
    evalState.whiteTropism = evalState.blackTropism = 0;
    EvaluatePawns();
}

class EvalPiecesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitForTests(); }
};
