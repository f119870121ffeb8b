/*
 * Runs the engine as a child process with a small settings or position file and checks its printed
 * lines and exit code. One test expects start-up to fail with code 1; the other two reach a known
 * line, send "quit" and expect 0. Each wait has a time limit, so a silent engine fails the test
 * instead of hanging it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

const char* const Config =
    "BookLearn         TRUE\nExtraPlySearch    3\nTbPath            none\nTbCache           1\nHash              %s\n";

std::string ConfigWithHash(const char* hash) {
    char text[256];
    std::snprintf(text, sizeof text, Config, hash);
    return text;
}

}  // namespace

// A Hash value far beyond the machine ends the start-up cleanly.
TEST(SearchEndToEnd, HashThatCannotBeAllocated) {
    // Multiplied as doubles, so the byte count cannot overflow. The 60e9 limit lies below 64 GiB
    // (about 68.7e9), so a machine reporting slightly less than that is skipped too.
    const double physical = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    if (physical > 60e9) GTEST_SKIP() << "this machine could serve 64 GiB";
    EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.ini", ConfigWithHash("2000000000")}});
    ASSERT_TRUE(engine.started());
    bool found = false;
    engine.WaitForLine("Not enough memory", 10000, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(engine.WaitExit(10000), 1);
}

// A Hash of 3 must be reported as 2097152 bytes, exactly 2^21, so the size is a power of two and
// not a multiple of three.
TEST(SearchEndToEnd, SizeLineForTheConfiguredHash) {
    EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.ini", ConfigWithHash("3")}});
    ASSERT_TRUE(engine.started());
    bool found = false;
    engine.WaitForLine("Hash size 2097152 bytes", 10000, &found);
    EXPECT_TRUE(found);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}

// "go" on a mate in one: thinking lines in their columns, the mating move,
// and the mate score in the summary.
TEST(SearchEndToEnd, GoFindsMateInOne) {
    EngineProcess engine(std::vector<EngineProcess::File>{{"mate.epd", "6k1/5ppp/8/8/8/8/8/R5K1 w - -\n"}});
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("post");
    engine.Send("setup mate.epd 1");
    engine.Send("go");
    bool found = false;
    const std::vector<std::string> lines = engine.WaitForLine("move a1a8", 20000, &found);
    EXPECT_TRUE(found);
    bool thinking = false;
    for (const std::string& line : lines)
        if (std::regex_match(line, std::regex(" 1 32766 [ 0-9]{6} [ 0-9]{9} a1a8 "))) thinking = true;
    EXPECT_TRUE(thinking);
    const std::vector<std::string> after = engine.ReadLines(2, 5000);
    ASSERT_FALSE(after.empty());
    // The thinking line's 32766 appears here in hundredths, as 327.66.
    EXPECT_TRUE(std::regex_search(after[0], std::regex("eval = 327\\.66, depth = 1,"))) << after[0];
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}
