// User moves, undo, result lines and time lines through the running engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/engine_process.h"

namespace {

constexpr int Timeout = 10000;

// Sends each line and waits for the engine to fall quiet; returns its output.
std::vector<std::string> Exchange(EngineProcess& engine, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) engine.Send(line);
    return engine.ReadUntilQuiet(300);
}

class GameThroughEngine : public RunningEngine {};

TEST_F(GameThroughEngine, MateUndoAndNoMovesLeft) {
    EXPECT_EQ(Exchange(engine, {"force", "f2f3", "e7e5", "g2g4"}), std::vector<std::string>{});
    EXPECT_EQ(Exchange(engine, {"d8h4"}), std::vector<std::string>{"0-1 {Black mates}"});
    EXPECT_EQ(Exchange(engine, {"undo", "undo", "undo", "undo"}), std::vector<std::string>{});
    EXPECT_EQ(Exchange(engine, {"undo"}), std::vector<std::string>{"Error undo: no moves"});
    // The game starts again from the initial position.
    EXPECT_EQ(Exchange(engine, {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6"}),
              std::vector<std::string>{});
    EXPECT_EQ(Exchange(engine, {"h5f7"}), std::vector<std::string>{"1-0 {White mates}"});
}

TEST_F(GameThroughEngine, ThreefoldRepetitionAndRefusedWords) {
    EXPECT_EQ(Exchange(engine, {"force", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1",
                                "f6g8"}),
              std::vector<std::string>{});
    EXPECT_EQ(Exchange(engine, {"g1f3"}),
              std::vector<std::string>{"1/2-1/2 {Draw by threefold repetition}"});
    const std::string longWord = "g8f6" + std::string(40, 'x');
    EXPECT_EQ(Exchange(engine, {"g8h5", longWord}),
              (std::vector<std::string>{"Error (unknown command): g8h5",
                                        "Error (unknown command): " + longWord}));
    EXPECT_EQ(Exchange(engine, {"result 1/2-1/2 {Draw by repetition}", "g8f6"}).back(),
              "Error (unknown command): g8f6");
}

TEST_F(GameThroughEngine, TimeLinesBeforeTheEnginesMove) {
    bool found = false;
    engine.Send("level 40 5 0");
    engine.Send("time 600");
    engine.Send("otim 600");
    engine.Send("go");
    std::vector<std::string> lines = engine.WaitForLine("time1 = 1", Timeout, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(engine.ReadLines(2, Timeout), (std::vector<std::string>{"time2 = 5", "time3 = 10"}));
    engine.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, Timeout,
                       &found);
    ASSERT_TRUE(found);

    // Nonsense from the interface is an empty sudden-death clock: the
    // limits say stop at once, and the engine still answers with a move.
    engine.Send("force");
    engine.Send("level -5 0 -3");
    engine.Send("time -3000");
    engine.Send("go");
    engine.WaitForLine("time1 = -1", Timeout, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(engine.ReadLines(2, Timeout), (std::vector<std::string>{"time2 = -1", "time3 = -1"}));
    engine.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, Timeout,
                       &found);
    EXPECT_TRUE(found);
}

}  // namespace
