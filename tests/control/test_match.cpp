// A few short games against Fairy-Max through the match tool, each move
// checked by Stockfish. Skipped when either program is not installed.
#include <gtest/gtest.h>

#include <regex.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// Whole-string match against a POSIX extended regular expression.
bool FullMatch(const std::string& text, const std::string& pattern) {
    regex_t re;
    if (regcomp(&re, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        ADD_FAILURE() << "bad pattern " << pattern;
        return false;
    }
    const bool matched = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&re);
    return matched;
}

// Runs the match tool with the given engine and arguments (environment settings
// in front); returns its exit status (-1 when it did not exit normally) and output.
int RunMatchTool(const std::string& engine, const std::string& arguments, std::string& output,
                 const std::string& environment = "") {
    const std::string command = environment + " python3 " + TARNSEL_SOURCE_DIR +
                                "/tools/match.py --skip-missing --engine " + engine + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Match, ShortGamesAgainstFairyMaxEndProperly) {
    std::string output;
    const int status = RunMatchTool(EngineProcess::DefaultEnginePath(),
                                    "--opponent fairymax --games 2 --concurrency 2 --tc '0 0:10 0' --max-moves 50",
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
    EXPECT_NE(output.find("Score of Tarnsel vs fairymax: "), std::string::npos) << output;
}

// The referee itself must catch a faulty engine: one that answers with an
// illegal move, and one that stops answering.
TEST(Match, FaultsOfTheEngineFailTheMatch) {
    char dir[] = "/tmp/tarnsel_fake_engine_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string engine = std::string(dir) + "/fake.sh";
    FILE* script = std::fopen(engine.c_str(), "w");
    ASSERT_NE(script, nullptr);
    std::fputs("#!/bin/sh\n"
               "echo 'feature done=1'\n"
               "while read word rest; do\n"
               "  case \"$word\" in\n"
               "    quit) exit 0 ;;\n"
               "    go) [ \"$FAKE_FAULT\" = illegal ] && echo 'move e2e5' ;;\n"
               "  esac\n"
               "done\n",
               script);
    std::fclose(script);
    chmod(engine.c_str(), 0755);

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
            RunMatchTool(engine, "--opponent fairymax --games 1 --no-openings --tc '0 0:01 0' --hang-margin 1",
                         output, "FAKE_FAULT=" + std::string(c.fault));
        if (status == 77) GTEST_SKIP() << output;
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.report), std::string::npos) << output;
    }
    std::remove(engine.c_str());
    rmdir(dir);
}

}  // namespace
