// The "test" walk through a position file and the "bench" speed run: what
// they print, the state they leave, and files that are long, broken or huge.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/bench.h"
#include "control/control_state.h"
#include "control/game_control.h"
#include "control/test_suite.h"
#include "knowledge/book.h"
#include "platform/clock.h"
#include "position/gamerecord.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/root_search.h"
#include "search/search_limits.h"
#include "search/transposition.h"
#include "startup/config.h"
#include "support/book_files.h"
#include "support/line_match.h"
#include "support/stdin_pipe.h"
#include "support/test_position_setup.h"
#include "support/timing.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(BenchSpeed, RoundsToWholeThousandsHalfUpAndIsZeroWithoutElapsedTime) {
    struct Row {
        uint64_t nodes;
        int32_t centiseconds;
        int64_t kiloNodes;
    } const rows[] = {
        {1499999, 100, 1500}, {1499499, 100, 1499}, {1500, 100, 2},   {1499, 100, 1},
        {123456, 0, 0},       {0, 100, 0},          {14999990, 1000, 1500},
        // Beyond 32 bits of nodes: ten minutes at twenty million nodes a second.
        {12000000000ULL, 60000, 20000},
    };
    for (const Row& r : rows)
        EXPECT_EQ(KiloNodesPerSecond(r.nodes, r.centiseconds), r.kiloNodes) << r.nodes << " in " << r.centiseconds;
}

// In the process, in a scratch folder of its own (the commands write files
// into the working folder).
class SuiteAndBench : public ::testing::Test {
protected:
    std::string dir;
    std::string savedDir;
    // An interface that is there and sends nothing: the benchmark stops for
    // the end of input, which a test's own standard input may well be.
    StdinPipe quietInput;

    // The smallest tables: "test" clears them for every position of a file.
    static void SetUpTestSuite() {
        testing::internal::CaptureStdout();
        SeedRandom(7);
        NextRandom();
        AllocateHash(0);
        testing::internal::GetCapturedStdout();
    }

    void SetUp() override {
        control = ControlState{};
        ClearBoard();
        pos.whiteCastled = pos.blackCastled = 0;
        reversibleCount = 0;
        SetupFromString(InitialPositionFen);
        BuildSquareTables();
        ResetSearchTables();
        epdBestMoveCount = 0;
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        savedDir = buffer;
        char scratch[] = "/tmp/tarnsel_suite_XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        dir = scratch;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        control.postThinking = true;
    }
    void TearDown() override {
        EXPECT_EQ(chdir(savedDir.c_str()), 0);
        EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
        control = ControlState{};
    }
    static void Write(const std::string& name, const std::string& contents) {
        std::ofstream(name, std::ios::binary) << contents;
    }
    static std::string Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }
    static std::string RunSuite(const char* name) {
        testing::internal::CaptureStdout();
        RunTestSuite(name);
        return testing::internal::GetCapturedStdout();
    }
    // The board lines DisplayBoard shows for the current Position.
    static std::string Board() {
        testing::internal::CaptureStdout();
        DisplayBoard();
        return testing::internal::GetCapturedStdout();
    }
    static std::string BoardOf(const char* fen) {
        testing::internal::CaptureStdout();
        SetupFromString(fen);
        testing::internal::GetCapturedStdout();
        return Board();
    }
};

const char* const Ruy = "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -";
const char* const Rooks = "8/3k4/4R3/1p1r1p2/p4P2/P1K1P3/1P6/8 w - -";

TEST_F(SuiteAndBench, TestShowsEachPositionUpToTheFirstEmptyLine) {
    Write("suite.epd", std::string(Ruy) + "\r\n" + Rooks + "\n\n" + InitialPositionFen + "\n");
    Write("TestSuite.log", "old contents\n");
    Write("err.epd", "kept\n");
    const std::string out = RunSuite("suite.epd");
    const std::string after = Board();
    const std::string ruyBoard = BoardOf(Ruy), rooksBoard = BoardOf(Rooks);
    // Header, then per position the set-up lines, the board and the evaluation.
    const std::string expectedStart = "Testing from suite.epd\nCurrent result 0 of 0\rSetup from string\n" +
                                      std::string(Ruy) + "\n" + ruyBoard;
    EXPECT_EQ(out.rfind(expectedStart, 0), 0u) << out;
    EXPECT_NE(out.find("Setup from string\n" + std::string(Rooks) + "\n" + rooksBoard), std::string::npos) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n") << "the run ends with an empty line";
    EXPECT_TRUE(FullMatch(lines[lines.size() - 2], "-?[0-9]+")) << lines[lines.size() - 2];
    EXPECT_EQ(out.find(InitialPositionFen), std::string::npos) << "read past the empty line";
    EXPECT_EQ(after, rooksBoard) << "the last position of the file stays set up";
    EXPECT_FALSE(control.fixedTime);
    EXPECT_EQ(Read("TestSuite.log"), "");
    EXPECT_EQ(Read("err.epd"), "kept\n");
}

TEST_F(SuiteAndBench, TestOfAMissingFilePrintsTheFrameAndStillCreatesTheLog) {
    const std::string out = RunSuite("missing.epd");
    EXPECT_EQ(out, "Testing from missing.epd\nCurrent result 0 of 0\r\n");
    EXPECT_TRUE(Exists("TestSuite.log"));
    EXPECT_TRUE(Exists("err.epd"));
    EXPECT_FALSE(control.fixedTime);
}

TEST_F(SuiteAndBench, TestKeepsTheFirst199CharactersOfALongLineAndDropsTheRest) {
    // The tail of the long line would be read as a position of its own if the
    // line were cut into pieces.
    std::string longLine = std::string(Ruy) + " c0 \"";
    while (longLine.size() < 400) longLine += "comment ";
    longLine += "\"; 8/8/8/8/8/8/8/K6k w - -";
    Write("long.epd", longLine + "\n" + Rooks + "\n");
    const std::string out = RunSuite("long.epd");
    const std::string after = Board();
    EXPECT_NE(out.find("Setup from string\n" + longLine.substr(0, TestLineLength) + "\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("K6k"), std::string::npos) << out;
    size_t setups = 0;
    for (size_t at = 0; (at = out.find("Setup from string\n", at)) != std::string::npos; ++at) ++setups;
    EXPECT_EQ(setups, 2u);
    EXPECT_EQ(after, BoardOf(Rooks));
}

TEST_F(SuiteAndBench, TestOfABinaryFileEnds) {
    std::string bytes;
    uint32_t x = 12345;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1103515245u + 12345u;
        const char c = static_cast<char>(x >> 24);
        bytes += c == '\n' ? 'x' : c;  // no empty line, so the whole file is read
        if (i % 997 == 0) bytes += '\n';
    }
    bytes[10] = 0;
    Write("binary.epd", bytes);
    const std::string before = Board();
    const std::string out = RunSuite("binary.epd");
    EXPECT_EQ(out.substr(out.size() - 1), "\n");
    EXPECT_EQ(Board(), before) << "no line of noise is a position";
    EXPECT_FALSE(control.fixedTime);
}

TEST_F(SuiteAndBench, TestRunsThroughAHundredThousandPositions) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::string(i % 2 == 0 ? Ruy : InitialPositionFen) + "\n";
    text += std::string(Rooks) + "\n";
    Write("many.epd", text);
    // About two million lines of output: sent to nowhere, only the end state is read.
    std::fflush(stdout);
    const int savedOut = dup(1);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, 1);
    close(nowhere);
    RunTestSuite("many.epd");
    std::fflush(stdout);
    dup2(savedOut, 1);
    close(savedOut);
    EXPECT_EQ(gamePly, 0);
    const std::string after = Board();
    EXPECT_EQ(after, BoardOf(Rooks));
    EXPECT_FALSE(control.fixedTime);
}

TEST_F(SuiteAndBench, BenchPositionSearchesForTheGivenTimeAndPrintsOnlyItsSpeed) {
    control.postThinking = false;
    control.timeLeft = 30;
    testing::internal::CaptureStdout();
    const int32_t before = ClockCentiseconds();
    BenchPosition(Rooks);
    const int32_t spent = ClockCentiseconds() - before;
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string after = Board();
    EXPECT_TRUE(FullMatch(out, "[1-9][0-9]* kNodes / sec\n")) << out;
    EXPECT_GE(spent, 30);
    EXPECT_LT(spent, 30 + 100 * SanitizedSlack);
    EXPECT_EQ(after, BoardOf(Rooks)) << "the move is not played";
    EXPECT_FALSE(control.fixedTime);
}

TEST_F(SuiteAndBench, BenchPrintsThreeLabelledSpeedsWithTheBooksOffAndLeavesANewGame) {
    // Books that know the first two positions: with them on, the first would
    // be answered from the book (candidate lines, no search).
    SetupFromString(InitialPositionFen);
    const std::string book = BookFileBytes({RecordAfterMove("e2e4", StylePlayable, 100),
                                            RecordAfterMove("d2d4", StylePlayable, 50)});
    ASSERT_TRUE(WriteFileBytes("Tarnsel.book", book));
    ASSERT_TRUE(WriteFileBytes("TSstyle.book", book));
    testing::internal::CaptureStdout();
    LoadBook("Tarnsel.book", mainBook);
    LoadBook("TSstyle.book", styleBook);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(mainBook.recordBytes, 80u);

    control.postThinking = false;
    engineSide = ForceMode;
    control.timeLeft = 123456;
    testing::internal::CaptureStdout();
    RunBenchmark(20);
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());
    const std::string after = Board();
    EXPECT_EQ(mainBook.recordBytes, 80u);
    EXPECT_EQ(styleBook.recordBytes, 80u);
    std::fclose(mainBook.stream);
    std::fclose(styleBook.stream);
    mainBook = OpeningBook{};
    styleBook = OpeningBook{};

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(FullMatch(lines[0], "Positional - [1-9][0-9]* kNodes / sec")) << lines[0];
    EXPECT_TRUE(FullMatch(lines[1], "Tactical   - [1-9][0-9]* kNodes / sec")) << lines[1];
    EXPECT_TRUE(FullMatch(lines[2], "Endgame    - [1-9][0-9]* kNodes / sec")) << lines[2];
    EXPECT_TRUE(control.postThinking);
    EXPECT_EQ(control.timeLeft, 20);
    EXPECT_EQ(engineSide, 1);
    EXPECT_FALSE(control.fixedTime);
    EXPECT_EQ(after, BoardOf(InitialPositionFen));
}

// An analysis left running and the depth limit of an earlier search would
// take the benchmark's clock away: analysis switches the deadlines off (the
// first position would be searched to the last iteration), a depth limit ends
// each search at once. The analysis mode is back in force afterwards. In a child process with
// an alarm, so that a search without end fails the test instead of hanging it.
TEST_F(SuiteAndBench, BenchKeepsItsTimeInAnalysisAndUnderADepthLimit) {
    struct Row {
        bool analyze;
        int depthLimit;
    } const rows[] = {{true, 0}, {false, 1}, {true, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "analyze " << r.analyze << ", depth limit " << r.depthLimit);
        EXPECT_EXIT(
            {
                alarm(30);
                control.analyzeMode = r.analyze;
                searchLimits.depth = r.depthLimit;
                const int32_t before = ClockCentiseconds();
                RunBenchmark(20);
                const int32_t spent = ClockCentiseconds() - before;
                std::fflush(stdout);
                const bool restored = control.analyzeMode == r.analyze;
                std::_Exit(spent < 3 * 20 ? 2 : restored ? 0 : 3);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
