// The engine's turn as an xboard interface sees it over pipes: the lines
// around a move, interruption by input, force/undo/result, and start-up
// with and without a configuration file.
#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/engine_process.h"
#include "support/line_match.h"
#include "support/timing.h"

namespace {

constexpr int Timeout = 20000;

// Everything from the next "Eval = " line up to and including "Time elapsed: ".
struct EngineMove {
    std::vector<std::string> before;  // lines up to the evaluation line, inclusive
    std::vector<std::string> lines;   // from the evaluation line on
    std::string move;                 // the coordinate text after "move "
    std::string summary;
    int elapsed = -1;
};

// With stopAtOnce the engine is sent "?" as soon as it has begun to search,
// so that a long clock still gives a quick test.
EngineMove WaitForEngineMove(EngineProcess& engine, bool stopAtOnce = false) {
    EngineMove result;
    bool found = false;
    result.before = engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Eval = "); }, Timeout,
                                       &found);
    EXPECT_TRUE(found) << "no evaluation line";
    if (!found) return result;
    if (stopAtOnce) engine.Send("?");
    result.lines.push_back(result.before.back());
    std::vector<std::string> rest =
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Time elapsed: "); }, Timeout, &found);
    EXPECT_TRUE(found) << "no elapsed line";
    result.lines.insert(result.lines.end(), rest.begin(), rest.end());
    if (!found || result.lines.size() < 5) return result;
    const size_t n = result.lines.size();
    // The move line comes after an empty line; summary and elapsed follow it.
    EXPECT_EQ(result.lines[n - 4], "");
    EXPECT_TRUE(StartsWith(result.lines[n - 3], "move ")) << result.lines[n - 3];
    result.move = result.lines[n - 3].substr(5);
    result.summary = result.lines[n - 2];
    result.elapsed = std::stoi(result.lines[n - 1].substr(14));
    // Everything between the evaluation and the move is thinking output.
    const std::string thinking = " ?[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ .*";
    for (size_t i = 1; i + 4 < n; ++i)
        EXPECT_TRUE(FullMatch(result.lines[i], thinking)) << result.lines[i];
    return result;
}

const std::string SummaryForm =
    "tellics (whisper|kibitz) eval = -?[0-9.e+-]+, depth = [0-9]+, [0-9]+ Knps, "
    "pv = ([a-h][1-8][a-h][1-8][QRBN]?|####)";
const std::string MoveForm = "[a-h][1-8][a-h][1-8][QRBN]?";

class EngineGame : public RunningEngine {};

TEST_F(EngineGame, AnswersAMoveWithTheLinesAnInterfaceReads) {
    engine.Send("new");
    engine.Send("level 40 5 0");
    engine.Send("time 30000");
    engine.Send("otim 30000");
    engine.Send("e2e4");
    EngineMove reply = WaitForEngineMove(engine, true);
    // The time lines of the clock table, just before the evaluation.
    ASSERT_GE(reply.before.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(reply.before.end() - 4, reply.before.end() - 1),
              (std::vector<std::string>{"time1 = 446", "time2 = 2230", "time3 = 4460"}));
    EXPECT_TRUE(FullMatch(reply.move, MoveForm)) << reply.move;
    // Black answers: the move leaves rank 7 or 8.
    EXPECT_TRUE(reply.move[1] == '7' || reply.move[1] == '8') << reply.move;
    EXPECT_TRUE(FullMatch(reply.summary, SummaryForm)) << reply.summary;
    EXPECT_TRUE(StartsWith(reply.summary, "tellics whisper ")) << reply.summary;
    EXPECT_GE(reply.elapsed, 0);
    EXPECT_LE(reply.elapsed, 4460 + 100 * SanitizedSlack);

    // The game goes on: a White move after it is accepted and answered.
    engine.Send("computer");
    engine.Send("time 29000");
    engine.Send("otim 29000");
    engine.Send("nopost");
    engine.Send("d2d4");
    EngineMove second = WaitForEngineMove(engine, true);
    EXPECT_EQ(second.lines.size(), 5u) << "thinking lines printed after nopost";
    EXPECT_TRUE(StartsWith(second.summary, "tellics kibitz ")) << second.summary;
    // One full move of the forty was made: 39 left.
    EXPECT_EQ(std::vector<std::string>(second.before.end() - 4, second.before.end() - 1),
              (std::vector<std::string>{"time1 = 431", "time2 = 2155", "time3 = 4310"}));

    engine.Send("new");
    EXPECT_EQ(engine.ReadLines(1, Timeout), std::vector<std::string>{"tellics kibitz Hello! I am Tarnsel 2.79!"});
    engine.Send("go");
    EngineMove first = WaitForEngineMove(engine, true);
    EXPECT_TRUE(StartsWith(first.summary, "tellics whisper ")) << first.summary;
    EXPECT_TRUE(first.move[1] == '1' || first.move[1] == '2') << first.move;
}

TEST_F(EngineGame, InputStopsTheSearchAndTheEngineMovesAtOnce) {
    // A long game clock: the engine would think for about a minute and a half.
    engine.Send("level 0 100 0");
    engine.Send("time 600000");
    engine.Send("otim 600000");
    engine.Send("go");
    bool found = false;
    engine.WaitForLine("time1 = 9083", Timeout, &found);
    ASSERT_TRUE(found);
    engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Eval = "); }, Timeout, &found);
    ASSERT_TRUE(found);
    engine.ReadUntilQuiet(500);  // let it search a little
    const auto sent = std::chrono::steady_clock::now();
    engine.Send("?");
    std::vector<std::string> lines =
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Time elapsed: "); }, Timeout, &found);
    ASSERT_TRUE(found);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_LT(waited, 3000 * SanitizedSlack) << "the search went on after the input";
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(FullMatch(lines[lines.size() - 3].substr(5), MoveForm)) << lines[lines.size() - 3];
    EXPECT_LT(std::stoi(lines.back().substr(14)), 9083);

    // "?" itself then does nothing. Any other word stops a search just the same
    // and is then carried out: here the engine answers for Black and shows the board.
    engine.Send("force");
    engine.Send("go");
    engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Eval = "); }, Timeout, &found);
    ASSERT_TRUE(found);
    engine.ReadUntilQuiet(300);
    engine.Send("display");
    lines = engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Time elapsed: "); }, Timeout, &found);
    ASSERT_TRUE(found);
    std::vector<std::string> board = engine.ReadLines(8, Timeout);
    ASSERT_EQ(board.size(), 8u);
    EXPECT_TRUE(StartsWith(board[0], "\t\t")) << board[0];
}

TEST_F(EngineGame, ForceUndoAndResultDecideWhenTheEngineMoves) {
    engine.Send("force");
    engine.Send("e2e4");
    engine.Send("e7e5");
    engine.Send("g1f3");
    engine.Send("undo");  // Black's e7e5 stays, White is to move again
    engine.Send("undo");  // Black to move
    engine.Send("time 1000");
    engine.Send("go");
    EngineMove reply = WaitForEngineMove(engine);
    EXPECT_TRUE(reply.move[1] == '7' || reply.move[1] == '8') << reply.move;

    // After a result the engine no longer thinks, even when told to go.
    engine.Send("result 1-0 {White wins on adjudication}");
    engine.Send("go");
    engine.Send("marker");
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("Error (unknown command): marker", Timeout, &found);
    ASSERT_TRUE(found);
    for (const std::string& l : lines) {
        EXPECT_FALSE(StartsWith(l, "Eval = ")) << l;
        EXPECT_FALSE(StartsWith(l, "move ")) << l;
    }
    // A new game brings it back.
    engine.Send("new");
    engine.Send("go");
    reply = WaitForEngineMove(engine);
    EXPECT_TRUE(FullMatch(reply.move, MoveForm)) << reply.move;
}

int SummaryDepth(const std::string& summary) {
    const size_t at = summary.find("depth = ");
    return at == std::string::npos ? -1 : std::stoi(summary.substr(at + 8));
}

std::vector<std::string> TimeLines(const EngineMove& move) {
    if (move.before.size() < 4) return {};
    return std::vector<std::string>(move.before.end() - 4, move.before.end() - 1);
}

// "st" gives every search the same budget (with input still polled) until
// "level" or "new"; "sd" caps the depth until "new".
TEST_F(EngineGame, TimePerMoveAndDepthLimit) {
    // "new" drops a time per move: the clock rule is back.
    engine.Send("st 1");
    engine.Send("new");
    engine.Send("time 30000");
    engine.Send("go");
    EngineMove move = WaitForEngineMove(engine, true);
    EXPECT_EQ(TimeLines(move), (std::vector<std::string>{"time1 = 446", "time2 = 2230", "time3 = 4460"}));

    // One second per move, whatever the clock says, used to the end.
    engine.Send("st 1");
    engine.Send("go");
    move = WaitForEngineMove(engine);
    EXPECT_EQ(TimeLines(move), (std::vector<std::string>{"time1 = 93", "time2 = 93", "time3 = 93"}));
    EXPECT_GE(move.elapsed, 60);
    EXPECT_LE(move.elapsed, 93 + 7 * SanitizedSlack);
    EXPECT_GE(SummaryDepth(move.summary), 3) << move.summary;

    // Input still stops a search under a time per move (no fixed-time mode).
    engine.Send("st 30");
    engine.Send("go");
    move = WaitForEngineMove(engine, true);
    EXPECT_EQ(TimeLines(move), (std::vector<std::string>{"time1 = 2948", "time2 = 2948", "time3 = 2948"}));
    EXPECT_LT(move.elapsed, 1500);

    // The depth limit ends the search long before the time runs out...
    engine.Send("sd 2");
    engine.Send("go");
    move = WaitForEngineMove(engine);
    EXPECT_EQ(SummaryDepth(move.summary), 2) << move.summary;
    EXPECT_LT(move.elapsed, 1500);

    // ...and outlasts "level", which ends the time per move.
    engine.Send("level 40 5 0");
    engine.Send("time 30000");
    engine.Send("go");
    move = WaitForEngineMove(engine);
    EXPECT_EQ(TimeLines(move), (std::vector<std::string>{"time1 = 446", "time2 = 2230", "time3 = 4460"}));
    EXPECT_EQ(SummaryDepth(move.summary), 2) << move.summary;

    // "new" lifts the depth limit.
    engine.Send("new");
    engine.Send("st 1");
    engine.Send("go");
    move = WaitForEngineMove(engine);
    EXPECT_GT(SummaryDepth(move.summary), 2) << move.summary;

    engine.Send("force");
    engine.Send("st x");
    engine.Send("sd 1.5");
    EXPECT_EQ(engine.ReadUntilQuiet(300),
              (std::vector<std::string>{"Error (not a number): st", "Error (not a number): sd"}));
}

// "remove" takes back the last move pair and the engine keeps its colour, as
// xboard expects; with fewer than two plies it refuses and changes nothing.
TEST_F(EngineGame, RemoveTakesBackAMovePairAndTheEngineKeepsItsColour) {
    engine.Send("new");
    engine.Send("time 200");  // a tiny clock: quick answers
    engine.Send("e2e4");
    EngineMove reply = WaitForEngineMove(engine);
    ASSERT_TRUE(FullMatch(reply.move, MoveForm)) << reply.move;
    engine.Send("remove");
    engine.Send("display");
    std::vector<std::string> board = engine.ReadLines(8, Timeout);
    ASSERT_EQ(board.size(), 8u);
    EXPECT_EQ(board[1], "\t\tp p p p p p p p ");
    EXPECT_EQ(board[6], "\t\tP P P P P P P P ");
    // Still playing Black: a new White move is answered.
    engine.Send("d2d4");
    reply = WaitForEngineMove(engine);
    EXPECT_TRUE(reply.move[1] == '7' || reply.move[1] == '8') << reply.move;

    engine.Send("force");
    engine.Send("new");
    engine.Send("force");
    engine.Send("e2e4");
    engine.Send("remove");
    engine.Send("display");
    std::vector<std::string> lines = engine.ReadLines(10, Timeout);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "Error undo: no moves");
    EXPECT_EQ(lines[6], "\t\t. . . . P . . . ");
}

// Nanoseconds the process has waited for a processor while runnable (Linux
// scheduler statistics), or -1 where they cannot be read.
long long RunQueueWait(int pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    if (file == nullptr) return -1;
    long long running = 0, waiting = -1;
    if (std::fscanf(file, "%lld %lld", &running, &waiting) != 2) waiting = -1;
    std::fclose(file);
    return waiting;
}

// Near its hard limit the search must look at the clock often enough that a
// move never takes more than one centisecond (the clock's grain) beyond it.
// All three limits are 5 here. Reading the clock only at the input polls,
// about half of the runs took 7 to 9. A run in which the engine had to wait
// for a processor (a loaded machine) says nothing about the engine and is
// not counted; the worst of the others must stay within the grain.
TEST(EngineClock, MoveNeverRunsPastTheHardLimit) {
    EngineProcess engine(std::vector<EngineProcess::File>{
        {"middlegame.fen", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -\n"}});
    ASSERT_TRUE(engine.WaitReady(Timeout));
    // Waiting for a processor this long within one move would hold the move up.
    constexpr long long Disturbed = 5000000;
    int worst = -1, counted = 0;
    for (int run = 0; run < 300 && counted < 20; ++run) {
        engine.Send("setup middlegame.fen 1");
        engine.Send("level 1 0:05 0");
        engine.Send("time 505");
        engine.Send("otim 505");
        engine.ReadUntilQuiet(20);
        const long long waitBefore = RunQueueWait(engine.pid());
        engine.Send("go");
        EngineMove move = WaitForEngineMove(engine);
        const long long waitAfter = RunQueueWait(engine.pid());
        ASSERT_GE(move.before.size(), 4u);
        ASSERT_EQ(TimeLines(move), (std::vector<std::string>{"time1 = 5", "time2 = 5", "time3 = 5"}));
        if (waitBefore >= 0 && waitAfter - waitBefore > Disturbed) continue;
        ++counted;
        if (move.elapsed > worst) worst = move.elapsed;
    }
    if (counted < 20) GTEST_SKIP() << "the machine is too busy: only " << counted << " undisturbed moves";
    EXPECT_LE(worst, 6) << "a move took " << worst << " centiseconds: past its hard limit of 5 by more than the grain";
}

// An increment larger than the clock is not spent before it is credited: at
// 1 s + 5 s the engine plans 87 centiseconds, not a half increment it lacks;
// at 8 s + 20 s a tenth and a little of the clock stay on it.
TEST_F(EngineGame, AnIncrementLargerThanTheClockIsNotSpentAhead) {
    const struct {
        const char* level;
        const char* time;
        const char* limit;
    } cases[] = {{"level 0 0:01 5", "time 100", "87"}, {"level 0 0:08 20", "time 800", "717"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        engine.Send("new");
        engine.Send(c.level);
        engine.Send(c.time);
        engine.Send("otim 100");
        engine.Send("e2e4");
        const std::string limit = c.limit;
        EXPECT_EQ(TimeLines(WaitForEngineMove(engine, true)),
                  (std::vector<std::string>{"time1 = " + limit, "time2 = " + limit, "time3 = " + limit}));
    }
}

TEST(EngineMate, TheMatingMoveIsAnnouncedBeforeTheResult) {
    EngineProcess engine(std::vector<EngineProcess::File>{{"mate.fen", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -\n"}});
    ASSERT_TRUE(engine.WaitReady(Timeout));
    engine.Send("setup mate.fen 1");
    engine.Send("time 30000");
    engine.Send("go");
    EngineMove mate = WaitForEngineMove(engine);
    EXPECT_EQ(mate.move, "a1a8");
    EXPECT_TRUE(FullMatch(mate.summary, SummaryForm)) << mate.summary;
    EXPECT_EQ(engine.ReadLines(1, Timeout), std::vector<std::string>{"1-0 {White mates}"});
    // Told to go for the mated side, the engine finds no move: it plays nothing,
    // repeats the result and stays in force mode.
    engine.Send("go");
    engine.Send("marker");
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("Error (unknown command): marker", Timeout, &found);
    ASSERT_TRUE(found);
    for (const std::string& l : lines) EXPECT_FALSE(StartsWith(l, "move ")) << l;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "1-0 {White mates}");
    engine.Send("go");  // still the mated side to move: the same answer
    lines = engine.WaitForLine("1-0 {White mates}", Timeout, &found);
    EXPECT_TRUE(found);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

// ---- Start-up with a configuration file --------------------------------------------------

// The lines between "feature done=0" and "Reading main book...".
std::vector<std::string> ConfigLines(const std::vector<std::string>& lines) {
    std::vector<std::string> middle;
    bool inside = false;
    for (const std::string& l : lines) {
        if (l == "Reading main book...") break;
        if (inside) middle.push_back(l);
        if (l == "feature done=0") inside = true;
    }
    return middle;
}

struct StartCase {
    const char* ini;
    std::vector<std::string> configLines;  // printed by the configuration step
    int exitCode;                           // 0: starts and plays
};

TEST(EngineStartUp, ConfigurationFileCases) {
    const std::string longPath = "/" + std::string(150, 'x');
    const std::vector<StartCase> table = {
        {"BookLearn FALSE\nHash 1\n", {"Hash size 1048576 bytes"}, 0},
        {"Hash 32 BookLearn TRUE ExtraPlySearch 2 TbCache 4 TbPath /tb", {"Hash size 33554432 bytes"}, 0},
        {nullptr, {}, 0},  // the long TbPath case, filled in below
        {"Hash 16", {"ERROR: option BookLearn not defined in Tarnsel.ini"}, 1},
        {"BookLearn TRUE", {"ERROR: option Hash not defined in Tarnsel.ini"}, 1},
        {"BookLearn true Hash 16",
         {"WARNING: unknown BookLearn value", "ERROR: option BookLearn not defined in Tarnsel.ini"}, 1},
        {"BookLearn TRUE Hash lots", {"WARNING: invalid Hash value in Tarnsel.ini",
                                      "ERROR: option Hash not defined in Tarnsel.ini"}, 1},
    };
    for (StartCase c : table) {
        std::string ini;
        if (c.ini == nullptr) {
            ini = "BookLearn TRUE Hash 0 TbPath " + longPath + "\n";
            c.configLines = {"WARNING: TbPath in Tarnsel.ini longer than 99 characters, ignored",
                             "Hash size 524288 bytes"};
        } else {
            ini = c.ini;
        }
        EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.ini", ini}});
        ASSERT_TRUE(engine.started());
        if (c.exitCode == 0) {
            bool found = false;
            std::vector<std::string> lines = engine.WaitForLine("feature done=1", Timeout, &found);
            ASSERT_TRUE(found) << ini;
            EXPECT_EQ(ConfigLines(lines), c.configLines) << ini;
            engine.Send("time 1000");
            engine.Send("go");
            std::vector<std::string> moved =
                engine.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); }, Timeout, &found);
            EXPECT_TRUE(found) << ini;
            engine.Send("quit");
            EXPECT_EQ(engine.WaitExit(Timeout), 0) << ini;
        } else {
            EXPECT_EQ(engine.WaitExit(Timeout), c.exitCode) << ini;
            std::vector<std::string> lines;
            std::string line;
            while (engine.ReadLine(line, 1000)) lines.push_back(line);
            ASSERT_GE(lines.size(), 3u) << ini;
            EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.configLines) << ini;
        }
    }
}

}  // namespace

namespace {

// A FIFO (or anything else that is no regular file) named like a book or a
// table never holds the start-up: it is refused as that file's usual fault.
// A FIFO Tarnsel.ini is a settings file that cannot be read (exit status 1).
TEST(EngineStartUp, FifosNamedLikeItsFilesDoNotHoldItUp) {
    const std::string engine = EngineProcess::DefaultEnginePath();
    EngineProcess books(std::vector<EngineProcess::File>{{"Tarnsel.ini", "BookLearn FALSE\nHash 1\nTbPath tb\n"}},
                        {"/bin/sh", "-c",
                         "mkfifo Tarnsel.book TSstyle.book && mkdir tb && mkfifo tb/kqk.nbw && exec '" + engine + "'"},
                        false);
    bool found = false;
    const std::vector<std::string> lines = books.WaitForLine("feature done=1", Timeout, &found);
    ASSERT_TRUE(found) << "the start-up stopped after '" << (lines.empty() ? "" : lines.back()) << "'";
    for (const char* expected :
         {"Tablebase file kqk.nbw not registered: not a regular file", "Reading main book...",
          "ERROR: opening book was damaged", "Reading style book..."}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR: opening book was damaged"), 2);
    books.Send("quit");
    EXPECT_EQ(books.WaitExit(Timeout), 0);

    EngineProcess settings(std::vector<EngineProcess::File>{},
                           {"/bin/sh", "-c", "mkfifo Tarnsel.ini && exec '" + engine + "'"}, false);
    EXPECT_EQ(settings.WaitExit(Timeout), 1) << "the start-up waited on the FIFO";
    std::vector<std::string> out;
    for (std::string line; settings.ReadLine(line, 1000);) out.push_back(line);
    EXPECT_NE(std::find(out.begin(), out.end(), "ERROR: Tarnsel.ini cannot be read (not a regular file)"), out.end());
}

TEST(EngineStartUp, MissingFileIsWrittenWithTheDefaults) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady(Timeout));
    FILE* file = std::fopen((engine.workDir() + "/Tarnsel.ini").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string content;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) content.append(buffer, n);
    std::fclose(file);
    EXPECT_EQ(content,
              "BookLearn         TRUE\nExtraPlySearch    3\nTbPath            D:\\chess\\egtb\n"
              "TbCache           1\nHash              16\n");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

}  // namespace
