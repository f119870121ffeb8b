// A few short games against Sjeng through the match tool, each move checked
// by Stockfish. Skipped when either program is not installed. A crash of the
// opponent is its own fault and is logged as such; any fault of Tarnsel fails.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/line_match.h"
#include "support/shell.h"

namespace {

// Runs the match tool with the given engine and arguments (environment settings
// in front); returns its exit status (-1 when it did not exit normally) and output.
int RunMatchTool(const std::string& engine, const std::string& arguments, std::string& output,
                 const std::string& environment = "") {
    const std::string command = environment + " python3 " + TARNSEL_SOURCE_DIR +
                                "/tools/match.py --skip-missing --engine " + engine + " " + arguments + " 2>&1";
    return RunShell(command, output);
}

// Two games at a time, each on a processor of its own from those this test
// may use (its engines and referee share that one); one at a time where only
// one processor is allowed.
std::string TwoGamesOnProcessorsOfTheirOwn() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    if (cpus.size() < 2) return "--games 2 --concurrency 1";
    return "--games 2 --concurrency 2 --cpus " + std::to_string(cpus[0]) + "," + std::to_string(cpus[1]);
}

// A stand-in xboard engine: a shell script in a folder of its own that says
// "feature done=1" and then answers the words of the cases given (shell case
// branches); removed with its folder when the object goes.
class FakeEngine {
public:
    explicit FakeEngine(const char* branches) {
        char pattern[] = "/tmp/tarnsel_fake_engine_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        dir_ = pattern;
        path_ = dir_ + "/fake.sh";
        FILE* script = std::fopen(path_.c_str(), "w");
        if (script == nullptr) return;
        std::fprintf(script,
                     "#!/bin/sh\n"
                     "echo 'feature done=1'\n"
                     "while read word rest; do\n"
                     "  case \"$word\" in\n"
                     "    quit) exit 0 ;;\n"
                     "%s"
                     "  esac\n"
                     "done\n",
                     branches);
        std::fclose(script);
        chmod(path_.c_str(), 0755);
    }
    ~FakeEngine() {
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_, path_;
};

TEST(Match, ShortGamesAgainstSjengEndProperly) {
    std::string output;
    const int status = RunMatchTool(EngineProcess::DefaultEnginePath(),
                                    "--opponent sjeng --games 2 --concurrency 2 --tc '0 0:10 0' --max-moves 50",
                                    output);
    if (status == 77) GTEST_SKIP() << output;
    ASSERT_EQ(status, 0) << output;

    // Every game ends by mate, a draw rule or the move limit, never by a fault.
    const std::string gameLine =
        "Game [0-9]+: [^ ]+ - [^ ]+ (1-0|0-1|1/2-1/2) \\((checkmate|stalemate|fifty-move rule|threefold repetition|"
        "insufficient material|move limit of 50 moves|[^ ]+ claims .*)\\), [0-9]+ plies";
    int games = 0;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.rfind("Game ", 0) == 0) {
            ++games;
            EXPECT_TRUE(FullMatch(line, gameLine)) << line;
        }
        start = end + 1;
    }
    EXPECT_EQ(games, 2) << output;
    EXPECT_NE(output.find("Score of Tarnsel vs sjeng: "), std::string::npos) << output;
}

// An increment larger than the clock: 1 s + 5 s from the first move, which
// is thought on a clock of one second (the increment comes after it), in
// either protocol. A loss on time fails the match.
TEST(Match, AnIncrementLargerThanTheClockCostsNoGameOnTime) {
    for (const char* protocol : {"xboard", "uci"}) {
        SCOPED_TRACE(protocol);
        std::string output;
        const int status =
            RunMatchTool(EngineProcess::DefaultEnginePath(),
                         std::string("--engine-protocol ") + protocol + " --opponent sjeng " +
                             TwoGamesOnProcessorsOfTheirOwn() + " --no-openings --tc '0 0:01 5' --max-moves 3",
                         output);
        if (status == 77) GTEST_SKIP() << output;
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("Tarnsel: lost on time"), std::string::npos) << output;
    }
}

// A UCI opponent: Stockfish at its weakest, given the clocks in milliseconds
// with the increment, openings from a PGN file; Tarnsel spoken to in xboard
// and in UCI (where any line of ours that is not UCI fails the match).
TEST(Match, ShortGamesAgainstAUciOpponent) {
    const std::string eco = "/usr/share/pgn-extract/eco.pgn";
    struct stat info;
    const std::string openings = stat(eco.c_str(), &info) == 0 ? " --openings-file " + eco : "";
    for (const char* protocol : {"xboard", "uci"}) {
        SCOPED_TRACE(protocol);
        std::string output;
        const int status = RunMatchTool(EngineProcess::DefaultEnginePath(),
                                        std::string("--engine-protocol ") + protocol +
                                            " --opponent stockfish --elo 1350 " + TwoGamesOnProcessorsOfTheirOwn() +
                                            " --tc '0 0:05 0.05' --max-moves 40" + openings,
                                        output);
        if (status == 77) GTEST_SKIP() << output;
        ASSERT_EQ(status, 0) << output;
        EXPECT_NE(output.find("Score of Tarnsel vs stockfish-1350: "), std::string::npos) << output;
        EXPECT_NE(output.find("Rating on the UCI_Elo scale: "), std::string::npos) << output;
    }
}

// The strength settings play whole refereed games (every move checked,
// every game to its end, no loss on time) at the weakest, a middle and the
// strongest limited setting, set through Tarnsel.ini.
TEST(Match, StrengthSettingsFinishTheirGames) {
    for (const char* elo : {"1350", "1650", "1900"}) {
        SCOPED_TRACE(elo);
        std::string output;
        const int status = RunMatchTool(EngineProcess::DefaultEnginePath(),
                                        std::string("--setting LimitStrength=TRUE --setting Elo=") + elo +
                                            " --opponent sjeng --games 2 --concurrency 2 --tc '0 0:05 0.05'"
                                            " --max-moves 60",
                                        output);
        if (status == 77) GTEST_SKIP() << output;
        ASSERT_EQ(status, 0) << output;
        EXPECT_NE(output.find("Score of Tarnsel vs sjeng: "), std::string::npos) << output;
        EXPECT_EQ(output.find("FAILURE"), std::string::npos) << output;
    }
}

// Two search threads against one, Tarnsel against itself: only legal moves,
// and every game ends by the rules (the referee fails the match otherwise).
TEST(Match, TwoSearchThreadsAgainstOneFinishTheirGames) {
    std::string output;
    const int status = RunMatchTool(EngineProcess::DefaultEnginePath(),
                                    "--setting Threads=2 --opponent tarnsel --opponent-setting Threads=1"
                                    " --games 2 --concurrency 1 --tc '0 0:05 0.05' --max-moves 60",
                                    output);
    if (status == 77) GTEST_SKIP() << output;
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Score of Tarnsel vs Tarnsel Threads=1: "), std::string::npos) << output;
    EXPECT_EQ(output.find("FAILURE"), std::string::npos) << output;
}

// The referee itself must catch a faulty engine: one that answers with an
// illegal move, and one that stops answering.
TEST(Match, FaultsOfTheEngineFailTheMatch) {
    const FakeEngine fake("    go) [ \"$FAKE_FAULT\" = illegal ] && echo 'move e2e5' ;;\n");
    const std::string& engine = fake.path();
    ASSERT_FALSE(engine.empty());

    struct FaultCase {
        const char* fault;
        const char* report;
    };
    const FaultCase cases[] = {
        {"illegal", "Tarnsel: illegal move 'e2e5' at ply 1"},
        {"hang", "Tarnsel: no move within its clock"},
    };
    for (const FaultCase& c : cases) {
        std::string output;
        const int status =
            RunMatchTool(engine, "--opponent sjeng --games 1 --no-openings --tc '0 0:01 0' --hang-margin 1",
                         output, "FAKE_FAULT=" + std::string(c.fault));
        if (status == 77) GTEST_SKIP() << output;
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.report), std::string::npos) << output;
    }
}

// An opponent that dies of a segmentation fault after its first move: the
// game ends, the crash is logged as the opponent's, and the run passes.
TEST(Match, CrashOfTheOpponentIsLoggedAndDoesNotFail) {
    const FakeEngine fake("    [a-h][1-8][a-h][1-8]*) kill -SEGV $$ ;;\n");
    const std::string& opponent = fake.path();
    ASSERT_FALSE(opponent.empty());

    std::string output;
    const int status = RunMatchTool(EngineProcess::DefaultEnginePath(),
                                    "--opponent " + opponent + " --games 1 --no-openings --tc '0 0:02 0'", output);
    if (status == 77) GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("OPPONENT FAULT: " + opponent + ": died"), std::string::npos) << output;
    EXPECT_NE(output.find("ended by a fault of the opponent"), std::string::npos) << output;
    EXPECT_EQ(output.find("game(s) failed"), std::string::npos) << output;
}

}  // namespace
