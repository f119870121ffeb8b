// Tarnsel in the real xboard (Debian's package) under Xvfb, through
// tools/xboard_check.sh: analysis of set-up positions with either side to
// move, mates shown in the protocol's form, and a game with the book turned
// off through the engine option. The script fails a run on any error line of
// ours and on any feature not accepted before the first game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/line_match.h"
#include "support/shell.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of the script in a scratch folder: its output, xboard's debug log
// and the game's PGN; status 77 means xboard or Xvfb is missing.
struct XboardRun {
    int status = -1;
    std::string output, log, pgn;
};

XboardRun RunXboard(const std::string& environment, const std::string& arguments) {
    char name[] = "/tmp/tarnsel_xboard_gui_XXXXXX";
    XboardRun run;
    if (mkdtemp(name) == nullptr) return run;
    const std::string out = name;
    run.status = RunShell(environment + " bash '" TARNSEL_SOURCE_DIR "/tools/xboard_check.sh' '" TARNSEL_ENGINE_PATH
                                        "' '" + out + "' " + arguments + " 2>&1",
                          run.output);
    run.log = ReadFile(out + "/debug.txt");
    run.pgn = ReadFile(out + "/games.pgn");
    std::string ignored;
    RunShell("rm -rf '" + out + "'", ignored);
    return run;
}

// The depth of Tarnsel's first thinking line in xboard's log ("N <first : depth score ..."); -1 when none.
int FirstThinkingDepth(const std::string& log) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (!FullMatch(line, "[0-9]+ <first : +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ .*")) continue;
        return std::stoi(line.substr(line.find(':') + 1));
    }
    return -1;
}

bool HasLine(const std::string& text, const std::string& pattern) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (FullMatch(line, pattern)) return true;
    return false;
}

// xboard sets the position up with setboard and Tarnsel analyses it: the
// mate in 2 for White, and for Black (to move) the mate in 1 against it,
// in the protocol's 100000 + N form (which xboard shows as #2 and #-1).
TEST(RealXboard, AnalysesASetUpPositionWithEitherSideToMove) {
    struct Row {
        const char* fen;
        const char* score;
    } const rows[] = {
        {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", "100002"},
        {"k7/6p1/1K6/8/8/8/8/7R b - - 0 1", "-100001"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fen);
        const XboardRun run = RunXboard(std::string("ANALYZE=6 POSITION='") + r.fen + "'", "");
        if (run.status == 77) GTEST_SKIP() << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.log.find(std::string(">first : setboard ") + r.fen), std::string::npos);
        EXPECT_TRUE(HasLine(run.output, std::string("last thinking line: +[0-9]+ ") + r.score + " .*")) << run.output;
    }
}

// With the shipped books Tarnsel's first move (as White) comes from the book
// (a line of depth 99); with "OwnBook=0" set by xboard it is searched. Both games are
// played out against Sjeng.
TEST(RealXboard, GameWithTheBookTurnedOffThroughTheOption) {
    if (std::system("test -x /usr/games/sjeng") != 0) GTEST_SKIP() << "sjeng is not installed";
    const std::string books = std::string("BOOKS='") + TARNSEL_RUN_DIR + "'";
    const XboardRun withBook = RunXboard(books, "1 0:06 /usr/games/sjeng");
    if (withBook.status == 77) GTEST_SKIP() << withBook.output;
    EXPECT_EQ(withBook.status, 0) << withBook.output;
    EXPECT_EQ(FirstThinkingDepth(withBook.log), 99) << "no book move";

    const XboardRun without = RunXboard(books + " FIRST_OPTIONS='OwnBook=0'", "1 0:06 /usr/games/sjeng");
    EXPECT_EQ(without.status, 0) << without.output;
    EXPECT_NE(without.output.find("final score"), std::string::npos) << without.output;
    EXPECT_NE(without.log.find(">first : option OwnBook=0"), std::string::npos);
    const int depth = FirstThinkingDepth(without.log);
    EXPECT_GE(depth, 1);
    EXPECT_NE(depth, 99) << "a book move with the book off";
    EXPECT_NE(without.pgn.find("[White \"Tarnsel 2.79a\"]"), std::string::npos) << without.pgn;
}

}  // namespace
