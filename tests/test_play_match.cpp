// A few short games against Fairy-Max through the match tool, each move
// checked by Stockfish. Skipped when either program is not installed.
#include <gtest/gtest.h>

#include <regex.h>
#include <sys/wait.h>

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

TEST(Match, ShortGamesAgainstFairyMaxEndProperly) {
    const std::string command = std::string("python3 ") + TARNSEL_SOURCE_DIR +
                                "/tools/match.py --skip-missing --engine " + EngineProcess::DefaultEnginePath() +
                                " --opponent fairymax --games 2 --concurrency 2 --tc '0 0:10 0'"
                                " --max-moves 50 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << output;
    ASSERT_EQ(WEXITSTATUS(status), 0) << output;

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

}  // namespace
