// Shared start-up for the search tests: the search tables allocated once at
// the default size (the index bits InitForTests fills the keys with), every
// test from cleared tables and quiet output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "control/control_state.h"
#include "control/timeman.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/search_limits.h"
#include "search/transposition.h"
#include "search/tree_search.h"
#include "support/test_position_setup.h"

class SearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (transpositionWhite == nullptr || indexBits != TestIndexBits) {
            testing::internal::CaptureStdout();
            AllocateHash(16);
            testing::internal::GetCapturedStdout();
        }
    }

    void SetUp() override {
        ASSERT_EQ(indexBits, TestIndexBits);
        InitForTests();
        // Stamp the search start (quietly) so that elapsed times are small.
        control = ControlState{};
        control.fixedTime = true;
        AllocateTime();
        control.fixedTime = false;
        control.postThinking = false;
        ClearTranspositionTables();
        ClearBestMoveTables();
        std::memset(generator.historyWhite, 0, sizeof(HistoryTable));
        std::memset(generator.historyBlack, 0, sizeof(HistoryTable));
        std::memset(thisThread.pvTable, 0, sizeof(thisThread.pvTable));
        std::memset(thisThread.plyMoveSlots, 0, sizeof(thisThread.plyMoveSlots));
        thisThread.lastIterationScore = 0;
        thisThread.rootScore = 0;
        thisThread.rootDepth = 0;
        searchLimits = SearchLimits{};
        ExtraPlySearch = 3;
        thisThread.searchNodes = 0;
        thisThread.quiescenceNodes = 0;
        thisThread.searchAborted = 0;
        thisThread.followPv = false;
        epdBestMoveCount = 0;
    }

    void TearDown() override { searchLimits = SearchLimits{}; }

    // From here on a search ends only by its own rules or at searchLimits.depth:
    // no deadline can pass and input is not looked at.
    static void NoDeadlineAndNoInput() {
        targetTime = softLimit = hardLimit = std::numeric_limits<int32_t>::max();
        control.interruptAllowed = false;
    }

    void Setup(const char* fen) {
        ASSERT_TRUE(SetupForTests(fen)) << fen;
        SelectMakeRoutines();
    }

    // The generated move of the side to move whose coordinate text is text, or 0.
    static Move FindMove(const char* text) {
        MoveEntry list[MaxMovesPerList];
        MoveEntry* end = ForSideToMove(GenerateMovesWhite, GenerateMovesBlack)(list, pos.sideInCheck, pos.epSquare);
        char buffer[MoveTextSize];
        for (MoveEntry* e = list; e < end; ++e) {
            MoveToText(buffer, e->move);
            if (std::strcmp(buffer, text) == 0) return e->move;
        }
        return 0;
    }

    static std::string Text(Move m) {
        char buffer[MoveTextSize];
        MoveToText(buffer, m);
        return buffer;
    }

    static Move RootSearch() { return ForSideToMove(SearchRootWhite, SearchRootBlack)(); }
};
