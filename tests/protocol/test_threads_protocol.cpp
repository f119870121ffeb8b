// Several search threads through both protocols, end to end: UCI searches on
// four threads stopped during "go infinite", pondering on them hit and missed,
// the count changed between searches; xboard's "cores" and "memory" in the
// middle of a game with moves, "?" and an analysis. Every search answers with
// a move and the engine ends cleanly (under ThreadSanitizer a reported race
// makes the exit code non-zero).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "control/game_control.h"
#include "support/engine_process.h"
#include "support/line_match.h"

namespace {

constexpr int Timeout = 30000;
const std::string MoveForm = "[a-h][1-8][a-h][1-8][qrbn]?";
const std::string Middlegame = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const std::vector<EngineProcess::File> Settings = {{"Tarnsel.ini", "BookLearn FALSE\nHash 16\nThreads 2\n"}};

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The move of the bestmove line that ends lines ("" when there is none).
std::string BestMove(const std::vector<std::string>& lines) {
    if (lines.empty() || !StartsWith(lines.back(), "bestmove ")) return "";
    const std::string rest = lines.back().substr(9);
    return rest.substr(0, rest.find(' '));
}

std::vector<std::string> WaitForPrefix(EngineProcess& engine, const std::string& prefix, bool& found) {
    return engine.WaitForLine([&](const std::string& l) { return StartsWith(l, prefix); }, Timeout, &found);
}

TEST(ThreadsEndToEnd, UciStopPonderAndCountChanges) {
    EngineProcess engine(Settings);
    ASSERT_TRUE(engine.WaitReady(Timeout));
    engine.Send("uci");
    bool found = false;
    engine.WaitForLine("uciok", Timeout, &found);
    ASSERT_TRUE(found);
    engine.Send("setoption name Threads value 4");
    engine.Send("position fen " + Middlegame);
    for (int round = 0; round < 10; ++round) {
        engine.Send("go infinite");
        Pause(20 + 15 * round);
        engine.Send("stop");
        const std::vector<std::string> lines = WaitForPrefix(engine, "bestmove ", found);
        ASSERT_TRUE(found) << "round " << round;
        EXPECT_TRUE(FullMatch(BestMove(lines), MoveForm)) << lines.back();
    }
    // Pondering: a hit ends in the search's own time, a miss at "stop".
    for (const char* end : {"ponderhit", "stop"}) {
        engine.Send("position fen " + Middlegame + " moves e2a6");
        engine.Send("go ponder wtime 2000 btime 2000");
        Pause(200);
        engine.Send(end);
        const std::vector<std::string> lines = WaitForPrefix(engine, "bestmove ", found);
        ASSERT_TRUE(found) << end;
        EXPECT_TRUE(FullMatch(BestMove(lines), MoveForm)) << lines.back();
    }
    // Node counts are every thread's: "go nodes" stops on the sum.
    for (const char* threads : {"1", "3", "2"}) {
        engine.Send(std::string("setoption name Threads value ") + threads);
        engine.Send("position fen " + Middlegame);
        engine.Send("go nodes 200000");
        const std::vector<std::string> lines = WaitForPrefix(engine, "bestmove ", found);
        ASSERT_TRUE(found) << threads << " threads";
        EXPECT_TRUE(FullMatch(BestMove(lines), MoveForm)) << lines.back();
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

TEST(ThreadsEndToEnd, XboardCoresAndMemoryMidGame) {
    EngineProcess engine(Settings);
    ASSERT_TRUE(engine.WaitReady(Timeout));
    bool found = false;
    engine.Send("xboard");
    engine.Send("protover 2");
    const std::vector<std::string> features = engine.WaitForLine("feature done=1", Timeout, &found);
    ASSERT_TRUE(found);
    bool smp = false;
    for (const std::string& l : features)
        if (l.find(" smp=1") != std::string::npos && l.find(" memory=1") != std::string::npos) smp = true;
    EXPECT_TRUE(smp) << "no smp=1 memory=1 among the features";
    for (const char* c : {"memory 64", "cores 4", "new", "post", "st 1", "force"}) engine.Send(c);
    engine.Send("setboard " + Middlegame);
    engine.Send("go");
    std::vector<std::string> lines = WaitForPrefix(engine, "move ", found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(FullMatch(lines.back().substr(5), MoveForm)) << lines.back();
    // A changed count and size apply between searches.
    engine.Send("force");
    engine.Send("cores 2");
    engine.Send("memory 32");
    engine.Send("st 30");
    engine.Send("go");
    Pause(300);
    engine.Send("?");
    lines = WaitForPrefix(engine, "move ", found);
    ASSERT_TRUE(found) << "\"?\" did not bring the move";
    engine.Send("force");
    engine.Send("cores 3");
    engine.Send("analyze");
    Pause(300);
    engine.Send(".");
    WaitForPrefix(engine, "stat01: ", found);
    EXPECT_TRUE(found);
    engine.Send("exit");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

}  // namespace
