// The engine spoken to in UCI over pipes: the handshake, positions and their
// refusals, every kind of "go", stop/isready/ponderhit during a search, the
// options, and bad or vanishing input. Every line after "uci" must be a UCI
// line; each test checks that on all it reads.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "control/game_control.h"
#include "knowledge/tablebase_fixture.h"
#include "support/book_files.h"
#include "support/engine_process.h"
#include "support/line_match.h"
#include "support/test_position_setup.h"
#include "support/timing.h"

namespace {

// What each wait allows for a line to come (the searches of the sanitized build are slower).
constexpr int Timeout = 20000 * SanitizedSlack;

const std::string MoveForm = "[a-h][1-8][a-h][1-8][qrbn]?";
const std::string InfoForm = "info depth [0-9]+ seldepth [0-9]+ score (cp -?[0-9]+|mate -?[0-9]+)"
                             "( lowerbound| upperbound)? time [0-9]+ nodes [0-9]+ nps [0-9]+ hashfull [0-9]+ tbhits [0-9]+"
                             " pv( " + MoveForm + ")+";

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// An engine that has been told "uci"; every line read through it is checked
// for being UCI.
class UciEngine {
public:
    explicit UciEngine(const std::vector<EngineProcess::File>& files = {}) : engine(files) {
        EXPECT_TRUE(engine.started());
        EXPECT_TRUE(engine.WaitReady(Timeout));
        engine.Send("uci");
        Check(engine.WaitForLine("uciok", Timeout, &ready));
        EXPECT_TRUE(ready);
    }

    void Send(const std::string& line) { engine.Send(line); }

    std::vector<std::string> WaitFor(const std::string& prefix, bool* found = nullptr, int wait = Timeout) {
        bool seen = false;
        std::vector<std::string> lines =
            engine.WaitForLine([&](const std::string& l) { return StartsWith(l, prefix); }, wait, &seen);
        Check(lines);
        EXPECT_TRUE(seen) << "no line starting with '" << prefix << "'";
        if (found != nullptr) *found = seen;
        return lines;
    }

    std::vector<std::string> Quiet(int ms) {
        std::vector<std::string> lines = engine.ReadUntilQuiet(ms);
        Check(lines);
        return lines;
    }

    // Runs a search to its end and returns everything up to the bestmove line.
    std::vector<std::string> Search(const std::string& go, int wait = Timeout) {
        Send(go);
        return WaitFor("bestmove ", nullptr, wait);
    }

    void Check(const std::vector<std::string>& lines) {
        static const std::set<std::string> words = {"id", "option", "uciok", "readyok", "bestmove", "info"};
        for (const std::string& line : lines) {
            const std::string first = line.substr(0, line.find(' '));
            EXPECT_TRUE(words.count(first) == 1) << "not a UCI line: '" << line << "'";
            if (first == "bestmove") ++bestMoves;
        }
    }

    int Quit() {
        engine.Send("quit");
        return engine.WaitExit(Timeout);
    }

    EngineProcess engine;
    bool ready = false;
    int bestMoves = 0;
};

std::string BestMoveOf(const std::vector<std::string>& lines) {
    if (lines.empty() || !StartsWith(lines.back(), "bestmove ")) return "";
    const std::string rest = lines.back().substr(9);
    return rest.substr(0, rest.find(' '));
}

std::vector<std::string> InfoLines(const std::vector<std::string>& lines) {
    std::vector<std::string> infos;
    for (const std::string& l : lines)
        if (StartsWith(l, "info ") && !StartsWith(l, "info string ")) infos.push_back(l);
    return infos;
}

// A figure of an info line ("nodes", "depth", ...); -1 when absent.
long long Field(const std::string& info, const std::string& name) {
    const size_t at = info.find(" " + name + " ");
    return at == std::string::npos ? -1 : std::stoll(info.substr(at + name.size() + 2));
}

// The Threads option offers one search thread per processor, at most 256.
unsigned MaxThreads() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors < 1 ? 1 : processors > 256 ? 256 : processors;
}

TEST(Uci, HandshakeAndOptions) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady(Timeout));
    engine.Send("uci");
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("uciok", Timeout, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "id name Tarnsel 2.79a",
                         "id author the Tarnsel developers",
                         "option name Hash type spin default 16 min 0 max 65536",
                         "option name Ponder type check default false",
                         "option name OwnBook type check default true",
                         "option name NalimovPath type string default D:\\Chess\\EGTB",
                         "option name NalimovCache type spin default 1 min 0 max 4096",
                         "option name Threads type spin default 1 min 1 max " + std::to_string(MaxThreads()),
                         "option name Clear Hash type button",
                         "option name MultiPV type spin default 1 min 1 max 64",
                         "option name Move Overhead type spin default 30 min 0 max 5000",
                         "option name UCI_LimitStrength type check default false",
                         "option name UCI_Elo type spin default 2000 min 1350 max 2000",
                         "uciok",
                     }));
    engine.Send("isready");
    EXPECT_EQ(engine.ReadLines(1, Timeout), std::vector<std::string>{"readyok"});
    // xboard's words mean nothing here.
    engine.Send("new");
    engine.Send("xboard");
    EXPECT_EQ(engine.ReadUntilQuiet(300), (std::vector<std::string>{"info string unknown command: new",
                                                                     "info string unknown command: xboard"}));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

// The spin defaults announced are the sizes the engine uses, inside their
// own min..max, whatever Tarnsel.ini says: a cache beyond the largest is
// the largest, none below zero, and a fraction rounds to the nearest
// megabyte. "Hash 0" (the smallest tables) is a size one can set back.
TEST(Uci, SpinDefaultsAreTheValuesInForce) {
    const struct {
        const char* settings;
        const char* hash;
        const char* cache;
    } cases[] = {
        {"Hash 16\nTbCache 1e300\n", "default 16", "default 4096"},
        {"Hash 16\nTbCache -5\n", "default 16", "default 0"},
        {"Hash 16\nTbCache 5000\n", "default 16", "default 4096"},
        {"Hash 16\nTbCache 2.6\n", "default 16", "default 3"},
        {"Hash 0\n", "default 0", "default 1"},
        {"Hash 3\n", "default 3", "default 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        EngineProcess engine(
            std::vector<EngineProcess::File>{{"Tarnsel.ini", std::string("BookLearn FALSE\n") + c.settings}});
        ASSERT_TRUE(engine.WaitReady(Timeout));
        engine.Send("uci");
        const std::vector<std::string> lines = engine.WaitForLine("uciok", Timeout);
        const auto option = [&](const std::string& name) {
            for (const std::string& l : lines)
                if (StartsWith(l, "option name " + name + " type")) return l;
            return std::string();
        };
        EXPECT_EQ(option("Hash"), std::string("option name Hash type spin ") + c.hash + " min 0 max 65536");
        EXPECT_EQ(option("NalimovCache"),
                  std::string("option name NalimovCache type spin ") + c.cache + " min 0 max 4096");
        engine.Send("setoption name Hash value 0");
        engine.Send("isready");
        EXPECT_EQ(engine.WaitForLine("readyok", Timeout), std::vector<std::string>{"readyok"});
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(Timeout), 0);
    }
}

// The settings file's MultiPV, MoveOverhead, LimitStrength and Elo are the
// options' defaults; a value out of range is refused with a warning at
// start-up and the option keeps its built-in default.
TEST(Uci, SettingsOfLinesOverheadAndStrengthAreTheDefaults) {
    const struct {
        const char* settings;
        const char* warning;  // "" for none
        const char* lines;
        const char* overhead;
        const char* limit;
        const char* elo;
    } cases[] = {
        {"MultiPV 3\nMoveOverhead 250\nLimitStrength TRUE\nElo 1500\n", "", "3", "250", "true", "1500"},
        {"MultiPV 65\n", "WARNING: invalid MultiPV value in Tarnsel.ini", "1", "30", "false", "2000"},
        {"MoveOverhead -1\n", "WARNING: invalid MoveOverhead value in Tarnsel.ini", "1", "30", "false", "2000"},
        {"Elo 1000\n", "WARNING: invalid Elo value in Tarnsel.ini", "1", "30", "false", "2000"},
        {"LimitStrength yes\n", "WARNING: invalid LimitStrength value in Tarnsel.ini", "1", "30", "false", "2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        EngineProcess engine(
            std::vector<EngineProcess::File>{{"Tarnsel.ini", std::string("BookLearn FALSE\nHash 16\n") + c.settings}});
        std::vector<std::string> lines = engine.WaitForLine("feature done=1", Timeout);
        const bool warned = std::find(lines.begin(), lines.end(), c.warning) != lines.end();
        EXPECT_EQ(warned, *c.warning != 0);
        engine.Send("uci");
        lines = engine.WaitForLine("uciok", Timeout);
        const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
        EXPECT_TRUE(has(std::string("option name MultiPV type spin default ") + c.lines + " min 1 max 64"));
        EXPECT_TRUE(has(std::string("option name Move Overhead type spin default ") + c.overhead + " min 0 max 5000"));
        EXPECT_TRUE(has(std::string("option name UCI_LimitStrength type check default ") + c.limit));
        EXPECT_TRUE(has(std::string("option name UCI_Elo type spin default ") + c.elo + " min 1350 max 2000"));
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(Timeout), 0);
    }
    // Values set over UCI are checked the same way.
    UciEngine uci;
    uci.Send("setoption name MultiPV value 0");
    uci.Send("setoption name Move Overhead value 5001");
    uci.Send("setoption name UCI_Elo value 2001");
    uci.Send("setoption name UCI_LimitStrength value maybe");
    EXPECT_EQ(uci.Quiet(500),
              (std::vector<std::string>{"info string MultiPV wants a whole number of lines from 1 to 64, not 0",
                                        "info string Move Overhead wants a whole number of milliseconds from 0 to "
                                        "5000, not 5001",
                                        "info string UCI_Elo wants a whole number from 1350 to 2000, not 2001",
                                        "info string UCI_LimitStrength wants true or false, not maybe"}));
    EXPECT_EQ(uci.Quit(), 0);
}

TEST(Uci, SearchReportsAndOneBestMove) {
    UciEngine uci;
    uci.Send("position startpos moves e2e4");
    std::vector<std::string> lines = uci.Search("go depth 4");
    const std::vector<std::string> infos = InfoLines(lines);
    ASSERT_FALSE(infos.empty());
    for (const std::string& info : infos) EXPECT_TRUE(FullMatch(info, InfoForm)) << info;
    EXPECT_EQ(Field(infos.back(), "depth"), 4);
    // A move that beats the best one in the zero window is reported as a lower
    // bound first; the finished iteration's line is exact.
    int lowerBounds = 0;
    for (const std::string& info : infos) lowerBounds += info.find(" lowerbound ") != std::string::npos;
    EXPECT_GT(lowerBounds, 0);
    EXPECT_EQ(infos.back().find("bound"), std::string::npos) << infos.back();
    const std::string best = BestMoveOf(lines);
    ASSERT_TRUE(FullMatch(best, MoveForm)) << lines.back();
    EXPECT_TRUE(best[1] == '7' || best[1] == '8') << "not a Black move: " << best;
    EXPECT_TRUE(FullMatch(lines.back(), "bestmove " + MoveForm + "( ponder " + MoveForm + ")?")) << lines.back();
    // The principal variation starts with the move played.
    EXPECT_NE(infos.back().find(" pv " + best), std::string::npos) << infos.back();
    uci.Send("isready");
    uci.WaitFor("readyok");
    EXPECT_EQ(uci.bestMoves, 1);
    EXPECT_EQ(uci.Quit(), 0);
}

// Each refused command prints one "info string" line, and the position in
// force before it (Black to move after 1. e4) stays.
TEST(Uci, RefusedCommandsLeaveThePositionInPlace) {
    struct Case {
        std::string command;
        std::string reply;  // the start of the one line expected
    };
    const std::string longWord(5000, 'x');
    const std::vector<Case> cases = {
        {"position fen 8/8/8/8/8/8/8/8 w - -", "info string bad FEN"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4 e7e5 e1e3",
         "info string illegal move in position, the previous position stays: e1e3"},
        {"position startpos moves e2e4 e7e5 e1e3", "info string illegal move"},
        {"position sideways", "info string position wants startpos or fen, not sideways"},
        {"position startpos e2e4", "info string position: unexpected word e2e4"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 bm Zz9;",
         "info string position: unexpected word bm"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Zz9;",
         "info string position: unexpected word bm"},
        {"frobnicate now", "info string unknown command: frobnicate"},
        {longWord, "info string unknown command: " + std::string(40, 'x') + "..."},
        {"position startpos moves " + std::string(40000, 'a'), "info string line too long"},
        {std::string("bad\x01word"), "info string unknown command: bad?word"},
        {"setoption name Hash value lots", "info string Hash wants a whole number"},
        {"setoption name Hash value -1", "info string Hash wants a whole number"},
        {"setoption name Hash value 65537", "info string Hash wants a whole number"},
        {"setoption name Hash value 99999999999999999999", "info string Hash wants a whole number"},
        {"setoption name Hash", "info string no value given for option Hash"},
        {"setoption name NalimovPath value two words", "info string NalimovPath must be one word"},
        {"setoption name NalimovPath value " + std::string(100, 'p'), "info string NalimovPath must be one word"},
        {"setoption name NalimovCache value -1", "info string NalimovCache wants a whole number"},
        {"setoption name OwnBook value maybe", "info string OwnBook wants true or false"},
        {"setoption name Frobnicate value 1", "info string no such option: Frobnicate"},
        {"setoption Hash 32", "info string setoption wants"},
    };
    UciEngine uci;
    uci.Send("position startpos moves e2e4");
    for (const Case& c : cases) {
        uci.Send(c.command);
        const std::vector<std::string> lines = uci.Quiet(300);
        ASSERT_EQ(lines.size(), 1u) << c.command.substr(0, 80);
        EXPECT_TRUE(StartsWith(lines[0], c.reply)) << lines[0];
    }
    const std::string best = BestMoveOf(uci.Search("go depth 2"));
    EXPECT_TRUE(best[1] == '7' || best[1] == '8') << "not a Black move: " << best;
    // Accepted options say nothing.
    for (const char* ok : {"setoption name Ponder value true", "setoption name ownbook value false",
                           "setoption name Clear Hash", "setoption name Hash value 8", "debug on"}) {
        uci.Send(ok);
        EXPECT_EQ(uci.Quiet(300), std::vector<std::string>{}) << ok;
    }
    EXPECT_EQ(uci.Quit(), 0);
}

// A new Hash draws the keys again as start-up does: the same search from
// cleared tables counts the same nodes as an engine started with that size.
TEST(Uci, HashOfANewSizeSearchesLikeOneSetAtStartUp) {
    auto nodesOfSearch = [](UciEngine& uci) {
        uci.Send("position startpos moves d2d4 g8f6");
        const std::vector<std::string> infos = InfoLines(uci.Search("go depth 7"));
        return infos.empty() ? -1 : Field(infos.back(), "nodes");
    };
    for (int megabytes : {1, 64}) {
        const std::string ini = "BookLearn FALSE\nHash " + std::to_string(megabytes) + "\n";
        UciEngine fresh(std::vector<EngineProcess::File>{{"Tarnsel.ini", ini}});
        const long long expected = nodesOfSearch(fresh);
        EXPECT_EQ(fresh.Quit(), 0);

        UciEngine resized(std::vector<EngineProcess::File>{{"Tarnsel.ini", "BookLearn FALSE\nHash 16\n"}});
        nodesOfSearch(resized);  // leaves the tables full
        resized.Send("setoption name Hash value " + std::to_string(megabytes));
        EXPECT_EQ(nodesOfSearch(resized), expected) << megabytes << " MB";
        EXPECT_EQ(resized.Quit(), 0);
    }
}

// A Hash the machine cannot hold (the largest, 64 GB of tables, on a machine
// with less memory) is refused and the old tables go on serving.
TEST(Uci, HashTooLargeForTheMachineKeepsTheOldTables) {
    UciEngine uci;
    uci.Send("setoption name Hash value 65536");
    uci.Send("isready");
    const std::vector<std::string> lines = uci.WaitFor("readyok");
    // The four tables of this size take 64 GiB: a machine with less memory
    // must refuse them; a larger one may still fail to allocate them.
    const double physical = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    const bool refused = lines.size() == 2;
    ASSERT_TRUE(refused || physical >= 64.0 * 1024 * 1024 * 1024) << "no refusal with " << physical << " bytes";
    ASSERT_EQ(lines.size(), refused ? 2u : 1u);
    EXPECT_EQ(lines[0], refused ? "info string not enough memory for Hash; the old tables stay: 65536" : "readyok");
    uci.Send("position startpos");
    const std::vector<std::string> infos = InfoLines(uci.Search("go depth 5"));
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(Field(infos.back(), "depth"), 5);
    EXPECT_EQ(uci.Quit(), 0);
}

TEST(Uci, StopAndIsReadyDuringASearch) {
    UciEngine uci;
    uci.Send("position startpos");
    uci.Send("go infinite");
    uci.WaitFor("info depth 6");
    uci.Send("isready");
    std::vector<std::string> lines = uci.WaitFor("readyok");
    EXPECT_EQ(uci.bestMoves, 0) << "the search stopped for isready";
    uci.Send("stop");
    lines = uci.WaitFor("bestmove ");
    EXPECT_TRUE(FullMatch(BestMoveOf(lines), MoveForm)) << lines.back();
    uci.Send("stop");
    uci.Send("isready");
    uci.WaitFor("readyok");
    EXPECT_EQ(uci.Quiet(300), std::vector<std::string>{});
    EXPECT_EQ(uci.bestMoves, 1);

    // A new position without "stop": the search answers, then the position is taken.
    uci.Send("go infinite");
    uci.WaitFor("info depth 4");
    uci.Send("position startpos moves e2e4");
    uci.WaitFor("bestmove ");
    const std::string best = BestMoveOf(uci.Search("go depth 3"));
    EXPECT_TRUE(best[1] == '7' || best[1] == '8') << "not a Black move: " << best;
    EXPECT_EQ(uci.bestMoves, 3);
    EXPECT_EQ(uci.Quit(), 0);
}

// Under "infinite" and "ponder" a search that ends by itself keeps its
// answer until "stop" or "ponderhit"; a plain "go depth" answers at once.
TEST(Uci, InfiniteAndPonderHoldTheAnswer) {
    struct Case {
        std::string go;
        std::string release;  // "" when the answer comes by itself
    };
    const std::vector<Case> cases = {
        {"go depth 3", ""},
        {"go infinite depth 3", "stop"},
        {"go ponder depth 3 wtime 60000 btime 60000", "ponderhit"},
        {"go ponder depth 3 wtime 60000 btime 60000", "stop"},
    };
    UciEngine uci;
    uci.Send("position startpos moves e2e4 e7e5");
    for (const Case& c : cases) {
        const int before = uci.bestMoves;
        uci.Send(c.go);
        std::vector<std::string> lines = uci.Quiet(700);
        EXPECT_EQ(uci.bestMoves - before, c.release.empty() ? 1 : 0) << c.go;
        if (!c.release.empty()) {
            uci.Send(c.release);
            lines = uci.WaitFor("bestmove ");
        }
        EXPECT_EQ(uci.bestMoves - before, 1) << c.go << " / " << c.release;
        EXPECT_TRUE(FullMatch(BestMoveOf(lines), MoveForm)) << c.go;
    }
    EXPECT_EQ(uci.Quit(), 0);
}

// A ponder search has no time limit until "ponderhit"; then it is timed from
// its start, so with a short clock the answer follows at once.
TEST(Uci, PonderhitStartsTheClock) {
    UciEngine uci;
    uci.Send("position startpos moves e2e4 e7e5");
    uci.Send("go ponder wtime 3000 btime 3000");
    EXPECT_EQ(uci.Quiet(1500).size() > 0, true);
    EXPECT_EQ(uci.bestMoves, 0) << "the ponder search ended on its own clock";
    const auto sent = std::chrono::steady_clock::now();
    uci.Send("ponderhit");
    uci.WaitFor("bestmove ");
    EXPECT_LT(MillisecondsSince(sent), 1000);
    EXPECT_EQ(uci.Quit(), 0);
}

TEST(Uci, TimeAndNodeLimits) {
    UciEngine uci;
    // movetime caps the search.
    uci.Send("position startpos");
    auto start = std::chrono::steady_clock::now();
    uci.Search("go movetime 300");
    const long long used = MillisecondsSince(start);
    EXPECT_GE(used, 200);
    EXPECT_LT(used, 1500);

    // The side to move's own clock counts: Black with a short clock moves at
    // once, though White has plenty.
    uci.Send("position startpos moves e2e4");
    start = std::chrono::steady_clock::now();
    uci.Search("go wtime 600000 btime 2000 winc 0 binc 0");
    EXPECT_LT(MillisecondsSince(start), 1000);
    // ...and White with plenty thinks for a while (here until "stop").
    uci.Send("position startpos moves e2e4 e7e5");
    start = std::chrono::steady_clock::now();
    uci.Send("go wtime 600000 btime 2000 winc 0 binc 0 movestogo 20");
    EXPECT_EQ(uci.Quiet(1000).empty(), false);
    EXPECT_EQ(uci.bestMoves, 2);
    uci.Send("stop");
    uci.WaitFor("bestmove ");

    // A node limit ends the search within a few hundred nodes of the count
    // (no report comes much later).
    const std::vector<std::string> infos = InfoLines(uci.Search("go nodes 20000"));
    ASSERT_FALSE(infos.empty());
    EXPECT_GE(Field(infos.back(), "nodes"), 1);
    EXPECT_LT(Field(infos.back(), "nodes"), 30000);
    EXPECT_EQ(uci.Quit(), 0);
}

// An increment larger than the clock comes only after the move: with 1 s
// and 5 s a move the engine must move within its second, not plan 2.5 s.
TEST(Uci, AnIncrementLargerThanTheClockIsNotSpentAhead) {
    UciEngine uci;
    uci.Send("position startpos");
    const auto start = std::chrono::steady_clock::now();
    uci.Search("go wtime 1000 btime 1000 winc 5000 binc 5000");
    EXPECT_LT(MillisecondsSince(start), 1800);
    EXPECT_EQ(uci.Quit(), 0);
}

TEST(Uci, MatesAndPositionsWithoutMoves) {
    struct Case {
        std::string position;
        std::string go;
        std::string best;   // expected bestmove word
        std::string score;  // expected in the last info line ("" to skip)
    };
    const std::vector<Case> cases = {
        {"fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "go mate 1", "a1a8", "score mate 1"},
        {"fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "go depth 4", "a1a8", "score mate 1"},
        {"fen 7k/5Q2/8/8/8/8/8/K7 b - -", "go depth 3", "0000", ""},            // stalemate
        {"startpos moves f2f3 e7e5 g2g4 d8h4", "go depth 3", "0000", ""},       // mated
        {"fen 4k3/8/8/8/8/8/4p3/3R3K b - -", "go depth 3", "e2d1q", ""},      // promotion, lower case
    };
    UciEngine uci;
    for (const Case& c : cases) {
        uci.Send("position " + c.position);
        uci.Send(c.go);
        const std::vector<std::string> lines = uci.WaitFor("bestmove ");
        EXPECT_EQ(BestMoveOf(lines), c.best) << c.position;
        const std::vector<std::string> infos = InfoLines(lines);
        if (!c.score.empty()) {
            ASSERT_FALSE(infos.empty()) << c.position;
            EXPECT_NE(infos.back().find(c.score), std::string::npos) << infos.back();
        }
    }
    EXPECT_EQ(uci.Quit(), 0);
}

// The interface going away in the middle of a search: the engine answers
// and ends, with exit code 0.
TEST(Uci, EndOfInputDuringASearch) {
    UciEngine uci;
    uci.Send("go infinite");
    uci.WaitFor("info depth 3");
    uci.engine.CloseInput();
    uci.WaitFor("bestmove ");
    EXPECT_EQ(uci.engine.WaitExit(Timeout), 0);
}

// A reader that closes its end early must not kill the engine with SIGPIPE:
// it goes on until "quit" and ends with exit code 0.
TEST(Uci, ClosedOutputPipe) {
    EngineProcess folder(std::vector<EngineProcess::File>{
        {"Tarnsel.ini", "BookLearn FALSE\nHash 16\n"},
        {"run.sh", "{ echo uci; echo 'go infinite'; sleep 1; echo stop; echo quit; } | \"$1\" | head -c 10 "
                   ">/dev/null\necho \"${PIPESTATUS[1]}\"\n"}});
    folder.Send("quit");  // only its folder is wanted
    folder.WaitExit(Timeout);
    const std::string command =
        "cd '" + folder.workDir() + "' && bash run.sh '" + EngineProcess::DefaultEnginePath() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char status[32] = {};
    ASSERT_NE(std::fgets(status, sizeof status, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::string(status), "0\n");
}

// The book's candidate lines come as "info string"; with OwnBook off the
// root searches instead.
TEST(Uci, OwnBookAndItsCandidateLines) {
    InitForTests();
    const std::string book = BookFileBytes({RecordAfterMove("e2e4", 0, 30), RecordAfterMove("d2d4", 0, 10)});
    UciEngine uci(std::vector<EngineProcess::File>{{"Tarnsel.ini", "BookLearn FALSE\nHash 16\n"},
                                                   {"Tarnsel.book", book}});
    uci.Send("position startpos");
    std::vector<std::string> lines = uci.Search("go wtime 60000 btime 60000");
    const std::string best = BestMoveOf(lines);
    EXPECT_TRUE(best == "e2e4" || best == "d2d4") << best;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info string e2e4\t   75 %"), lines.end());
    // The book's answer takes no search; its time is the milliseconds the
    // look-up took, which a loaded machine can stretch past 0.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return FullMatch(l, "info depth 1 time [0-9]+ nodes 0 pv " + best); }),
              lines.end());

    uci.Send("setoption name OwnBook value false");
    lines = uci.Search("go depth 3");
    for (const std::string& l : lines) EXPECT_FALSE(StartsWith(l, "info string")) << l;
    EXPECT_FALSE(InfoLines(lines).empty());
    EXPECT_EQ(Field(InfoLines(lines).back(), "depth"), 3);
    EXPECT_EQ(uci.Quit(), 0);
}

// A move chosen without a search (here the only legal one) has a line
// without a score, also after a search of another position has left its
// depth and score behind.
TEST(Uci, AnOnlyMoveHasNoScoreAfterASearch) {
    UciEngine uci;
    uci.Send("setoption name OwnBook value false");
    uci.Send("position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(Field(InfoLines(uci.Search("go depth 4")).back(), "depth"), 4);
    uci.Send("position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1");
    const std::vector<std::string> lines = uci.Search("go depth 4");
    EXPECT_EQ(BestMoveOf(lines), "h1g2");
    ASSERT_FALSE(InfoLines(lines).empty());
    EXPECT_TRUE(FullMatch(InfoLines(lines).back(), "info depth 1 time [0-9]+ nodes 0 pv h1g2"))
        << InfoLines(lines).back();
    EXPECT_EQ(uci.Quit(), 0);
}

// An analysis ("go infinite", or "go" with no limit) of a book position
// searches it, the book's moves among the others: lines with scores and
// growing depth, not one book move without a score.
TEST(Uci, AnalysisOfABookPositionSearches) {
    InitForTests();
    const std::string book = BookFileBytes({RecordAfterMove("e2e4", 0, 30), RecordAfterMove("d2d4", 0, 10)});
    UciEngine uci(std::vector<EngineProcess::File>{{"Tarnsel.ini", "BookLearn FALSE\nHash 16\n"},
                                                   {"Tarnsel.book", book}});
    for (const char* go : {"go infinite", "go"}) {
        SCOPED_TRACE(go);
        uci.Send("position startpos");
        uci.Send(go);
        std::vector<std::string> infos;
        while (infos.empty() || Field(infos.back(), "depth") < 4) {
            const std::vector<std::string> lines = uci.WaitFor("info depth");
            for (const std::string& l : lines) EXPECT_FALSE(StartsWith(l, "info string")) << l;
            const std::vector<std::string> more = InfoLines(lines);
            infos.insert(infos.end(), more.begin(), more.end());
        }
        for (const std::string& l : infos) EXPECT_TRUE(FullMatch(l, InfoForm)) << l;
        uci.Search("stop");
    }
    EXPECT_EQ(uci.Quit(), 0);
}

// NalimovPath and NalimovCache set the tables up again; what the table code
// reports comes as "info string".
TEST(Uci, NalimovPathAndCacheRegisterTheTablesAgain) {
    TablebaseFixture tables;
    ASSERT_TRUE(tables.Generate("kqk"));
    UciEngine uci;
    uci.Send("setoption name NalimovPath value " + tables.folder());
    std::vector<std::string> lines = uci.Quiet(1000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(FullMatch(lines[0], "info string Tablebases: [0-9]+ files registered from " + tables.folder() +
                                        ", up to 3 men"))
        << lines[0];
    uci.Send("setoption name NalimovCache value 0");
    EXPECT_EQ(uci.Quiet(500), (std::vector<std::string>{
                                  "info string Tablebases: 2 files registered from " + tables.folder() + ", up to 3 men",
                                  "info string Tablebase cache: TbCache 0 gives no cache, tables are read block by block"}));
    uci.Send("setoption name NalimovPath value /nonexistent/folder");
    EXPECT_EQ(uci.Quiet(500), std::vector<std::string>{});
    EXPECT_EQ(uci.Quit(), 0);
}

// The lines of several-line reports ("info multipv k ..."), exact or bound.
const std::string LineForm = "info multipv [0-9]+ " + InfoForm.substr(5);

struct ReportedLine {
    int number = 0;
    int depth = 0;
    long long score = 0;  // centipawns; mates far beyond any
    std::string first;    // the line's first move
};

// The lines of the last complete iteration: those of the greatest depth
// printed with multipv 2 and on, with the multipv 1 line just before them.
std::vector<ReportedLine> LastIterationLines(const std::vector<std::string>& infos) {
    std::vector<ReportedLine> all;
    for (const std::string& info : infos) {
        if (!StartsWith(info, "info multipv ") || info.find(" score ") == std::string::npos) continue;
        ReportedLine line;
        line.number = static_cast<int>(Field(info, "multipv"));
        line.depth = static_cast<int>(Field(info, "depth"));
        const size_t cp = info.find(" score cp "), mate = info.find(" score mate ");
        if (cp != std::string::npos) line.score = std::stoll(info.substr(cp + 10));
        else if (mate != std::string::npos) line.score = std::stoll(info.substr(mate + 12)) > 0 ? 100000 : -100000;
        line.first = info.substr(info.find(" pv ") + 4, 5);
        line.first = line.first.substr(0, line.first.find(' '));
        all.push_back(line);
    }
    // The last group that counts up from 1 without a gap.
    std::vector<ReportedLine> last;
    for (size_t k = 0; k < all.size(); ++k) {
        if (all[k].number != 1) continue;
        std::vector<ReportedLine> group{all[k]};
        for (size_t j = k + 1; j < all.size() && all[j].number == static_cast<int>(group.size()) + 1 &&
                               all[j].depth == all[k].depth;
             ++j)
            group.push_back(all[j]);
        if (group.size() > 1 || last.empty()) last = group;
    }
    return last;
}

// MultiPV N: each complete iteration reports N lines (as many as there are
// moves when there are fewer), distinct moves best first, and the move
// played is line 1's.
TEST(Uci, SeveralLinesAreDistinctMovesBestFirst) {
    struct Case {
        std::string position;
        int lines;     // MultiPV
        int expected;  // lines per iteration
    };
    const std::vector<Case> cases = {
        {"startpos moves e2e4 e7e5 g1f3 b8c6", 3, 3},
        {"fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9", 5, 5},
        {"fen k7/8/8/8/8/8/8/K7 w - - 0 1", 10, 3},  // Ka1 has three moves
    };
    UciEngine uci;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        uci.Send("setoption name MultiPV value " + std::to_string(c.lines));
        uci.Send("position " + c.position);
        const std::vector<std::string> lines = uci.Search("go depth 7");
        const std::vector<std::string> infos = InfoLines(lines);
        for (const std::string& info : infos) {
            if (!StartsWith(info, "info currmove ")) {
                EXPECT_TRUE(FullMatch(info, LineForm)) << info;
            }
        }
        const std::vector<ReportedLine> last = LastIterationLines(infos);
        ASSERT_EQ(static_cast<int>(last.size()), c.expected);
        EXPECT_EQ(last[0].depth, 7);
        std::set<std::string> moves;
        for (size_t k = 0; k < last.size(); ++k) {
            moves.insert(last[k].first);
            if (k > 0) {
                EXPECT_LE(last[k].score, last[k - 1].score) << "line " << k + 1;
            }
        }
        EXPECT_EQ(static_cast<int>(moves.size()), c.expected);
        EXPECT_EQ(BestMoveOf(lines), last[0].first);
        // Every iteration before the last reported its lines too.
        int lineOnes = 0;
        for (const std::string& info : infos) lineOnes += StartsWith(info, "info multipv " + std::to_string(c.expected));
        EXPECT_GE(lineOnes, 7);
    }
    // Back to one line: no multipv field at all.
    uci.Send("setoption name MultiPV value 1");
    uci.Send("position startpos");
    for (const std::string& info : InfoLines(uci.Search("go depth 5"))) EXPECT_TRUE(FullMatch(info, InfoForm)) << info;
    EXPECT_EQ(uci.Quit(), 0);
}

// "go searchmoves": only the moves listed are searched; the list ends at the
// first word that is no move and the rest of "go" applies; a list without a
// legal move is refused and every move searched; the next "go" has no list.
TEST(Uci, SearchMovesChooseTheRootMoves) {
    UciEngine uci;
    // Taking the queen is the only sensible move; the king may go to e2, f1
    // or f2 (d1 and d2 are in the queen's file).
    const std::string position = "position fen 4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1";
    const std::set<std::string> chosen = {"e1e2", "e1f1", "e1f2"};
    uci.Send(position);
    std::vector<std::string> lines = uci.Search("go searchmoves e1e2 e1f1 e1f2 depth 5");
    EXPECT_EQ(chosen.count(BestMoveOf(lines)), 1u) << BestMoveOf(lines);
    std::vector<std::string> infos = InfoLines(lines);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(Field(infos.back(), "depth"), 5);
    for (const std::string& info : infos) {
        const size_t pv = info.find(" pv ");
        if (pv != std::string::npos) {
            EXPECT_EQ(chosen.count(info.substr(pv + 4, 4)), 1u) << info;
        }
    }

    // Several lines among the chosen moves: as many as were chosen and legal.
    uci.Send("setoption name MultiPV value 4");
    lines = uci.Search("go depth 4 searchmoves e1f1 e1d1 e1f2");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info string searchmoves: not a legal move here: e1d1"),
              lines.end());
    EXPECT_EQ(LastIterationLines(InfoLines(lines)).size(), 2u);
    uci.Send("setoption name MultiPV value 1");

    // One chosen move is searched to the depth asked, not played unsearched.
    lines = uci.Search("go searchmoves e1f2 depth 4");
    EXPECT_EQ(BestMoveOf(lines), "e1f2");
    EXPECT_EQ(Field(InfoLines(lines).back(), "depth"), 4);

    // No legal move in the list: refused, and the queen is taken.
    lines = uci.Search("go searchmoves e1d2 depth 4");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info string searchmoves: no legal move given; all moves are searched"),
              lines.end());
    EXPECT_EQ(BestMoveOf(lines), "e4d5");
    // The list belongs to its own "go".
    uci.Send("go searchmoves e1f1");
    uci.Send("stop");
    uci.WaitFor("bestmove ");
    EXPECT_EQ(BestMoveOf(uci.Search("go depth 4")), "e4d5");
    EXPECT_EQ(uci.Quit(), 0);
}

// With a set of moves the root does not ask the book, which would answer the
// initial position at once.
TEST(Uci, SearchMovesSkipTheBook) {
    InitForTests();
    const std::string book = BookFileBytes({RecordAfterMove("e2e4", 0, 30), RecordAfterMove("d2d4", 0, 10)});
    UciEngine uci(std::vector<EngineProcess::File>{{"Tarnsel.ini", "BookLearn FALSE\nHash 16\n"},
                                                   {"Tarnsel.book", book}});
    uci.Send("position startpos");
    const std::vector<std::string> lines = uci.Search("go searchmoves e2e4 d2d4 depth 4");
    for (const std::string& l : lines) EXPECT_FALSE(StartsWith(l, "info string")) << l;
    EXPECT_EQ(Field(InfoLines(lines).back(), "depth"), 4);
    EXPECT_EQ(uci.Quit(), 0);
}

// A search that runs past a second names the root move it is on (and not
// before: the first second's lines are the iterations' own).
TEST(Uci, CurrentMoveAfterASecond) {
    UciEngine uci;
    uci.Send("position startpos moves e2e4 e7e5");
    const auto start = std::chrono::steady_clock::now();
    uci.Send("go infinite");
    const std::vector<std::string> lines = uci.WaitFor("info currmove ");
    EXPECT_GE(MillisecondsSince(start), 980);  // the engine's clock counts whole centiseconds
    EXPECT_TRUE(FullMatch(lines.back(), "info currmove " + MoveForm + " currmovenumber ([1-9]|[1-2][0-9])"))
        << lines.back();
    for (size_t k = 0; k + 1 < lines.size(); ++k) EXPECT_FALSE(StartsWith(lines[k], "info currmove ")) << lines[k];
    uci.Send("stop");
    uci.WaitFor("bestmove ");
    EXPECT_EQ(uci.Quit(), 0);
}

// Middle-game positions for the strength settings.
const std::vector<std::string> StrengthPositions = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP1B2/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
    "rnbqk2r/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq - 2 5",
    "r1bqk2r/pp2bppp/2nppn2/8/3NP3/2N1B3/PPP1BPPP/R2QK2R w KQkq - 2 8",
    "r3k2r/ppq2ppp/2nbpn2/3p4/3P4/2NBPN2/PPQ2PPP/R3K2R w KQkq - 0 11",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/3P4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 12",
    "r1b2rk1/ppq1bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 9",
    "rn1qkb1r/pp2pppp/2p2n2/5b2/P1pP4/2N2N2/1P2PPPP/R1BQKB1R w KQkq - 1 6",
    "r2qkb1r/pp1n1ppp/2p1pn2/3p1b2/2PP4/1QN1PN2/PP3PPP/R1B1KB1R w KQkq - 0 7",
    "r1bqr1k1/pp1n1pbp/2pp1np1/4p3/2PPP3/2N1BN1P/PP2BPP1/R2QK2R w KQ - 0 10",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP2BPPP/R1BQK2R b KQ - 3 6",
};

// Each setting plays a legal move in every position, takes its time over it
// (it does not answer at once), and differs from full strength somewhere.
TEST(Uci, StrengthSettingsPlayLegalMovesAndChangeTheChoice) {
    UciEngine uci;
    std::vector<std::string> full;
    for (const std::string& fen : StrengthPositions) {
        uci.Send("position fen " + fen);
        full.push_back(BestMoveOf(uci.Search("go movetime 400")));
    }
    uci.Send("setoption name UCI_LimitStrength value true");
    for (int elo : {1350, 1650, 1900}) {
        SCOPED_TRACE("UCI_Elo " + std::to_string(elo));
        uci.Send("setoption name UCI_Elo value " + std::to_string(elo));
        int changed = 0;
        for (size_t k = 0; k < StrengthPositions.size(); ++k) {
            uci.Send("position fen " + StrengthPositions[k]);
            const auto start = std::chrono::steady_clock::now();
            const std::string best = BestMoveOf(uci.Search("go movetime 400"));
            EXPECT_GE(MillisecondsSince(start), 250) << "answered at once";
            ASSERT_TRUE(FullMatch(best, MoveForm)) << best;
            changed += best != full[k];
            // The move is legal: the position with it is taken without a refusal.
            uci.Send("position fen " + StrengthPositions[k] + " moves " + best);
            uci.Send("isready");
            for (const std::string& l : uci.WaitFor("readyok")) EXPECT_FALSE(StartsWith(l, "info string")) << l;
        }
        EXPECT_GT(changed, 0);
    }
    // Analysis is at full strength: an untimed search goes as deep as asked.
    uci.Send("setoption name UCI_Elo value 1350");
    uci.Send("position fen " + StrengthPositions[0]);
    EXPECT_EQ(Field(InfoLines(uci.Search("go depth 7")).back(), "depth"), 7);
    EXPECT_EQ(uci.Quit(), 0);
}

// Stockfish as referee of the lines: at depth 20 with four lines, wherever
// its line k scores at least 50 centipawns above its line k + 1, the first k
// moves are clearly the k best, and Tarnsel's first k lines must hold the
// same moves (in any order).
TEST(UciStockfish, LinesAgreeWithTheRefereeWhereItsGapsAreClear) {
    const std::string stockfish = "/usr/games/stockfish";
    struct stat info;
    if (stat(stockfish.c_str(), &info) != 0) GTEST_SKIP() << "stockfish is not installed";
    // Four lines to depth 9 (and Stockfish's to depth 20) take a few seconds
    // alone but over twenty on a busy machine: the wait only catches a hang.
    constexpr int DeepSearchWait = 180000 * SanitizedSlack;
    const std::vector<std::string> positions = {
        "rnb1kbnr/pppp1ppp/8/4p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",  // the knight takes the queen
        "4k3/8/8/2n3b1/3P1P2/8/8/4K3 w - - 0 1",                          // two pieces to take
        "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3", // recapture or not
        "6k1/5ppp/8/8/8/8/1q3PPP/R3R1K1 w - - 0 1",                        // back-rank mate or the queen
        "r3k2r/ppp2ppp/2n5/3qp3/8/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 8",     // the queen attacked twice over
        "2kr3r/ppp2ppp/2n5/4b3/4n3/2N1B3/PPP2PPP/2KR1B1R w - - 0 12",
    };
    EngineProcess referee(std::vector<EngineProcess::File>{}, std::vector<std::string>{stockfish}, false);
    ASSERT_TRUE(referee.started());
    referee.Send("uci");
    bool found = false;
    referee.WaitForLine("uciok", Timeout, &found);
    ASSERT_TRUE(found);
    referee.Send("setoption name MultiPV value 4");
    referee.Send("setoption name Threads value 1");
    UciEngine uci;
    uci.Send("setoption name MultiPV value 4");
    int checked = 0;
    for (const std::string& fen : positions) {
        SCOPED_TRACE(fen);
        referee.Send("position fen " + fen);
        referee.Send("go depth 20");
        const std::vector<std::string> theirs = referee.WaitForLine(
            [](const std::string& l) { return StartsWith(l, "bestmove"); }, DeepSearchWait, &found);
        ASSERT_TRUE(found);
        std::vector<std::string> refereeInfos;
        for (const std::string& l : theirs)
            if (StartsWith(l, "info depth 20 ") && l.find(" multipv ") != std::string::npos)
                refereeInfos.push_back("info multipv " + std::to_string(Field(l, "multipv")) + " " + l.substr(5));
        const std::vector<ReportedLine> reference = LastIterationLines(refereeInfos);
        uci.Send("position fen " + fen);
        const std::vector<ReportedLine> ours = LastIterationLines(InfoLines(uci.Search("go depth 9", DeepSearchWait)));
        ASSERT_EQ(ours.size(), reference.size());
        for (size_t k = 1; k < reference.size(); ++k) {
            if (reference[k - 1].score - reference[k].score < 50) continue;
            std::multiset<std::string> a, b;
            for (size_t j = 0; j < k; ++j) {
                a.insert(reference[j].first);
                b.insert(ours[j].first);
            }
            EXPECT_EQ(a, b) << "the first " << k << " lines";
            ++checked;
        }
    }
    EXPECT_GE(checked, 6);
    referee.Send("quit");
    EXPECT_EQ(uci.Quit(), 0);
}

}  // namespace

namespace {

// A real UCI client: Debian's polyglot adapter, spoken to in xboard as an
// interface would, drives Tarnsel in UCI. Two moves with pondering on; the
// adapter's log shows what it sent and read, and must hold no complaint and
// no line of ours that is not UCI.
TEST(UciPolyglot, TwoMovesWithPonderingThroughTheAdapter) {
    const std::string polyglot = "/usr/games/polyglot";
    struct stat info;
    if (stat(polyglot.c_str(), &info) != 0) GTEST_SKIP() << "polyglot is not installed";
    const std::string ini = "[PolyGlot]\nEngineCommand = " + EngineProcess::DefaultEnginePath() +
                            "\nEngineDir = .\nLog = true\nLogFile = polyglot.log\n[Engine]\nHash = 16\n";
    EngineProcess adapter(
        std::vector<EngineProcess::File>{{"Tarnsel.ini", "BookLearn FALSE\nHash 16\n"}, {"pg.ini", ini}},
        std::vector<std::string>{polyglot, "pg.ini"}, false);
    ASSERT_TRUE(adapter.started());
    adapter.Send("xboard");
    adapter.Send("protover 2");
    bool found = false;
    adapter.WaitForLine("feature done=1", Timeout, &found);
    ASSERT_TRUE(found);
    adapter.Send("new");
    adapter.Send("hard");
    adapter.Send("level 0 1 0");
    for (const char* move : {"e2e4", "d2d4"}) {
        adapter.Send("time 6000");
        adapter.Send("otim 6000");
        adapter.Send(move);
        const std::vector<std::string> lines =
            adapter.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); }, Timeout, &found);
        ASSERT_TRUE(found) << move;
        const std::string reply = lines.back().substr(5);
        EXPECT_TRUE(FullMatch(reply, MoveForm)) << reply;
    }
    adapter.Send("quit");
    EXPECT_EQ(adapter.WaitExit(Timeout), 0);

    std::ifstream in(adapter.workDir() + "/polyglot.log");
    std::string line;
    bool afterUci = false;
    int ponderSearches = 0;
    while (std::getline(in, line)) {
        const size_t from = line.find("Engine->Adapter: ");
        if (from != std::string::npos) {
            const std::string text = line.substr(from + 17);
            if (StartsWith(text, "id name ")) afterUci = true;
            if (afterUci && text != "EOF") {
                EXPECT_TRUE(FullMatch(text, "(id|option|uciok|readyok|bestmove|info)( .*)?")) << text;
            }
        }
        if (line.find("Adapter->Engine: go ") != std::string::npos && line.find(" ponder") != std::string::npos)
            ++ponderSearches;
        EXPECT_FALSE(FullMatch(line, ".*POLYGLOT.*([Ee]rror|[Ii]llegal|[Uu]nknown|[Uu]nexpected).*")) << line;
    }
    EXPECT_TRUE(afterUci) << "no UCI handshake in the adapter's log";
    EXPECT_GE(ponderSearches, 1);
}

}  // namespace
