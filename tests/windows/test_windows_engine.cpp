// The Windows build (tarnsel.exe and the tools) under Wine. The engine is
// driven over the anonymous pipes that the launcher makes with CreatePipe, as
// WinBoard and Arena drive it, and once at a console. These tests prove the
// Windows side of the platform layer: the pipe and console polls (a search
// runs to its time limit when nothing comes and stops when something does),
// the blocking reads, the clock, the text and binary files of settings, books
// and tables; the chess itself is the Linux build's tests' business, so the
// Windows answers are compared with the Linux build's.
//
// The build names the Windows build's folder (TARNSEL_WINDOWS_DIR), the
// launcher, Wine and mingw's objdump, and a Wine prefix of its own
// (TARNSEL_WINE_PREFIX), which a CTest fixture creates before these tests.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "knowledge/tablebase_fixture.h"
#include "support/book_files.h"
#include "support/engine_process.h"
#include "support/shell.h"

namespace {

// Shell commands that start a Windows program under Wine, directly or (for the
// engine) behind the launcher.
#define WINE_COMMAND_PREFIX "env WINEPREFIX=" TARNSEL_WINE_PREFIX " WINEDEBUG=-all " TARNSEL_WINE
#define WINE_COMMAND WINE_COMMAND_PREFIX " " TARNSEL_WINDOWS_LAUNCHER

std::vector<std::string> WindowsEngine() {
    return {"env", "WINEPREFIX=" TARNSEL_WINE_PREFIX, "WINEDEBUG=-all", TARNSEL_WINE, TARNSEL_WINDOWS_LAUNCHER,
            TARNSEL_WINDOWS_DIR "/tarnsel.exe"};
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The number after a prefix in the first line that starts with it; -1 when none does.
long NumberAfter(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (StartsWith(line, prefix)) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

std::string ReadFile(const std::string& path) { return TablebaseFixture::ReadFile(path); }

std::string WithoutCarriageReturns(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// Start-up in an empty folder prints what the Linux build prints, and the
// default settings file it writes holds the same lines (as Windows text).
TEST(WindowsEngine, StartsUpAsTheLinuxBuildDoes) {
    EngineProcess native;
    EngineProcess windows({}, WindowsEngine(), true);
    ASSERT_TRUE(windows.started());
    bool found = false;
    const std::vector<std::string> expected = native.WaitForLine("feature done=1", 10000, &found);
    ASSERT_TRUE(found);
    const std::vector<std::string> lines = windows.WaitForLine("feature done=1", 20000, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(lines, expected);
    windows.Send("quit");
    native.Send("quit");
    EXPECT_EQ(windows.WaitExit(10000), 0);
    EXPECT_EQ(native.WaitExit(5000), 0);

    const std::string written = ReadFile(windows.workDir() + "/Tarnsel.ini");
    EXPECT_NE(written.find("\r\n"), std::string::npos);
    EXPECT_EQ(WithoutCarriageReturns(written), ReadFile(native.workDir() + "/Tarnsel.ini"));
}

// Positions set up from a text file in the working folder, counted by perft.
TEST(WindowsEngine, PerftCountsOfPositionsSetUpFromAFile) {
    struct Case {
        int line;
        int depth;
        long nodes;
    };
    // Lines of the file below, with counts from the perft table of tests/data.
    const Case cases[] = {{1, 4, 197281}, {2, 3, 97862}, {3, 4, 43238}};
    std::ifstream table(TARNSEL_TEST_DATA_DIR "/perft.epd");
    ASSERT_TRUE(table.good());
    std::string file, line;
    while (std::getline(table, line))
        if (!line.empty() && line[0] != '#') file += line.substr(0, line.find(" ;")) + "\r\n";

    EngineProcess engine(std::vector<EngineProcess::File>{{"perft.epd", file}}, WindowsEngine(), true);
    ASSERT_TRUE(engine.WaitReady(20000));
    for (const Case& c : cases) {
        engine.Send("setup perft.epd " + std::to_string(c.line));
        engine.Send("perft " + std::to_string(c.depth));
        bool found = false;
        const std::vector<std::string> lines =
            engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Total nodes: "); }, 30000, &found);
        ASSERT_TRUE(found) << "line " << c.line;
        EXPECT_EQ(NumberAfter(lines, "Total nodes: "), c.nodes) << "line " << c.line;
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}

// Starts a search from the initial position with the given clock and returns
// everything up to the elapsed-time line that follows the move.
std::vector<std::string> SearchWithClock(EngineProcess& engine, int centiseconds, bool interrupt) {
    engine.Send("post");
    engine.Send("time " + std::to_string(centiseconds));
    engine.Send("go");
    std::vector<std::string> lines;
    if (interrupt) {
        // Once the search has begun to report, "?" asks for the move now.
        bool thinking = false;
        lines = engine.WaitForLine([](const std::string& l) { return !l.empty() && l[0] >= '1' && l[0] <= '9'; },
                                   20000, &thinking);
        EXPECT_TRUE(thinking);
        engine.Send("?");
    }
    bool found = false;
    const std::vector<std::string> rest =
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Time elapsed: "); }, 60000, &found);
    EXPECT_TRUE(found);
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

// Nothing arrives: the pipe poll must answer "no input", so the search runs
// until its time is used instead of stopping at its first poll.
TEST(WindowsEngine, UninterruptedSearchRunsToItsTimeLimit) {
    EngineProcess engine({}, WindowsEngine(), true);
    ASSERT_TRUE(engine.WaitReady(20000));
    // 20 seconds on the clock: a target of 22 and a hard limit of 220 centiseconds.
    const std::vector<std::string> lines = SearchWithClock(engine, 2000, false);
    const long target = NumberAfter(lines, "time1 = ");
    const long hard = NumberAfter(lines, "time3 = ");
    const long elapsed = NumberAfter(lines, "Time elapsed: ");
    ASSERT_EQ(target, 22);
    EXPECT_GE(elapsed, target);
    EXPECT_LE(elapsed, hard + 100);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}

// Without the launcher, standard input is a pipe from Linux, on which Wine's
// PeekNamedPipe fails: a failing peek counts as input, so the search stops at
// its first poll and the engine moves at once.
TEST(WindowsEngine, FailingPipePeekCountsAsInput) {
    std::vector<std::string> direct = WindowsEngine();
    direct.erase(direct.end() - 2);  // the launcher
    EngineProcess engine({}, direct, true);
    ASSERT_TRUE(engine.WaitReady(20000));
    const std::vector<std::string> lines = SearchWithClock(engine, 100000, false);
    EXPECT_EQ(NumberAfter(lines, "time1 = "), 1507);
    EXPECT_LT(NumberAfter(lines, "Time elapsed: "), 100);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}

// Input during the engine's own search stops it well before its target time,
// and the command loop then reads that input.
TEST(WindowsEngine, SearchStoppedByInput) {
    EngineProcess engine({}, WindowsEngine(), true);
    ASSERT_TRUE(engine.WaitReady(20000));
    // 1000 seconds on the clock: a target of 15 seconds.
    const std::vector<std::string> lines = SearchWithClock(engine, 100000, true);
    const long target = NumberAfter(lines, "time1 = ");
    const long elapsed = NumberAfter(lines, "Time elapsed: ");
    ASSERT_EQ(target, 1507);
    EXPECT_GE(elapsed, 0);
    EXPECT_LT(elapsed, 500);
    bool moved = false;
    for (const std::string& line : lines) moved = moved || StartsWith(line, "move ");
    EXPECT_TRUE(moved);
    // The search stopped on "?", which the loop has now read: the engine answers at once.
    engine.Send("display");
    EXPECT_EQ(engine.ReadLines(8, 10000).size(), 8u);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}

// UCI through the Windows pipe poll: "isready" answered in the middle of an
// endless search without stopping it, then "stop" brings the one answer.
TEST(WindowsEngine, UciSearchAnswersIsReadyAndStops) {
    EngineProcess engine({}, WindowsEngine(), true);
    ASSERT_TRUE(engine.WaitReady(20000));
    engine.Send("uci");
    bool found = false;
    engine.WaitForLine("uciok", 20000, &found);
    ASSERT_TRUE(found);
    engine.Send("position startpos moves e2e4");
    engine.Send("go infinite");
    engine.WaitForLine([](const std::string& l) { return StartsWith(l, "info depth 5 "); }, 20000, &found);
    ASSERT_TRUE(found);
    engine.Send("isready");
    std::vector<std::string> lines = engine.WaitForLine("readyok", 20000, &found);
    ASSERT_TRUE(found);
    for (const std::string& line : lines) EXPECT_FALSE(StartsWith(line, "bestmove")) << line;
    engine.Send("stop");
    lines = engine.WaitForLine([](const std::string& l) { return StartsWith(l, "bestmove "); }, 20000, &found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(lines.back()[10] == '7' || lines.back()[10] == '8') << lines.back();  // Black's move
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}

// The thinking lines of a fixed-depth search without their time column, the
// tables' reports, and the move: what the same search gives on any system.
std::vector<std::string> FixedDepthSearch(EngineProcess& engine) {
    engine.Send("post");
    engine.Send("sd 7");
    engine.Send("go");
    bool found = false;
    const std::vector<std::string> lines =
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); }, 60000, &found);
    EXPECT_TRUE(found);
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        if (line.find("Tablebase file ") != std::string::npos) {
            result.push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string depth, score, time, rest;
        if (!(words >> depth >> score >> time) || depth.empty() || depth[0] < '1' || depth[0] > '9') continue;
        std::getline(words, rest);
        result.push_back(depth + " " + score + rest);
    }
    result.push_back(lines.empty() ? "" : lines.back());
    return result;
}

// Endgame tables in a folder of their own: the Windows build registers them
// through its own file access and searches a rook ending exactly as the Linux
// build does (plain files: the Windows build has no zstd). With a byte of
// every block of White's file changed, both refuse the first block the search
// reads (its CRC fails), say so once, and search on with Black's file alone.
TEST(WindowsEngine, EndgameTablesRegisterAndSearchAsOnLinux) {
    for (const bool damaged : {false, true}) {
        TablebaseFixture tables;
        ASSERT_TRUE(tables.Generate("krk", "--plain"));
        if (damaged) {
            std::string bytes = ReadFile(tables.Path("krk.nbw"));
            constexpr size_t blockSize = 8260, firstBlock = 64 + 5 * 16;  // header and 5 block entries
            for (size_t at = firstBlock + 100; at < bytes.size(); at += blockSize) bytes[at] ^= 0x21;
            TablebaseFixture::WriteFile(tables.Path("krk.nbw"), bytes);
        }
        const std::vector<EngineProcess::File> files = {{"krk.fen", "8/8/8/4k3/8/8/8/R3K3 w - -\n"}};
        auto withPath = [&files](const std::string& path) {
            std::vector<EngineProcess::File> all = files;
            all.push_back({"Tarnsel.ini", "BookLearn FALSE\nHash 16\nTbPath " + path + "\n"});
            return all;
        };
        EngineProcess native(withPath(tables.folder()));
        // Wine's drive Z: is the Linux root.
        EngineProcess windows(withPath("Z:" + tables.folder()), WindowsEngine(), true);
        bool found = false;
        std::vector<std::string> lines = native.WaitForLine("feature done=1", 10000, &found);
        ASSERT_TRUE(found);
        const std::string registered = "Tablebases: 2 files registered from ";
        EXPECT_NE(std::find(lines.begin(), lines.end(), registered + tables.folder() + ", up to 3 men"), lines.end());
        lines = windows.WaitForLine("feature done=1", 20000, &found);
        ASSERT_TRUE(found);
        EXPECT_NE(std::find(lines.begin(), lines.end(), registered + "Z:" + tables.folder() + ", up to 3 men"),
                  lines.end());

        for (EngineProcess* engine : {&native, &windows}) {
            engine->Send("setup krk.fen 1");
            engine->ReadLines(8, 10000);
        }
        const std::vector<std::string> expected = FixedDepthSearch(native);
        // The tables answered: the last thinking line has a mate score.
        ASSERT_GE(expected.size(), 2u);
        std::istringstream last(expected[expected.size() - 2]);
        int depth = 0, score = 0;
        last >> depth >> score;
        EXPECT_GT(score, 16383) << last.str();
        const long drops = std::count_if(expected.begin(), expected.end(), [](const std::string& line) {
            return line.find("Tablebase file krk.nbw: block ") != std::string::npos &&
                   line.find(" cannot be read or is damaged, file dropped") != std::string::npos;
        });
        EXPECT_EQ(drops, damaged ? 1 : 0);
        EXPECT_EQ(FixedDepthSearch(windows), expected) << (damaged ? "damaged" : "sound") << " tables";
        windows.Send("quit");
        EXPECT_EQ(windows.WaitExit(10000), 0);
    }
}

// The programs need no DLL beside them: they import only from Windows itself.
TEST(WindowsPrograms, ImportOnlySystemLibraries) {
    for (const char* program :
         {"tarnsel.exe", "book_builder.exe", "tb_generate.exe", "tb_verify.exe", "pipe_launcher.exe"}) {
        std::string output;
        ASSERT_EQ(RunShell(std::string(TARNSEL_MINGW_OBJDUMP) + " -p '" + TARNSEL_WINDOWS_DIR + "/" + program + "'",
                           output),
                  0)
            << program;
        std::istringstream lines(output);
        std::string line;
        int imports = 0;
        while (std::getline(lines, line)) {
            const size_t at = line.find("DLL Name: ");
            if (at == std::string::npos) continue;
            const std::string dll = line.substr(at + 10);
            ++imports;
            EXPECT_TRUE(dll == "KERNEL32.dll" || dll == "msvcrt.dll") << program << " imports " << dll;
        }
        EXPECT_GT(imports, 0) << program;
    }
}

// The Windows build, made by another compiler, searches the tree the Linux
// build searches: the same node count for every position of the signature.
TEST(WindowsPrograms, SearchSignatureAsOnLinux) {
    TablebaseFixture native, windows;  // scratch folders for the start-up's Tarnsel.ini
    std::string expected, output;
    ASSERT_EQ(RunShell("cd '" + native.folder() + "' && '" TARNSEL_BUILD_DIR "/search_signature' 7", expected), 0);
    ASSERT_EQ(RunShell("cd '" + windows.folder() + "' && " WINE_COMMAND_PREFIX " '" TARNSEL_WINDOWS_DIR
                       "/search_signature.exe' 7",
                       output),
              0);
    EXPECT_NE(expected.find("Signature (depth 7): "), std::string::npos) << expected;
    EXPECT_EQ(WithoutCarriageReturns(output), expected);
}

// The Windows table generator writes byte for byte the files of the Linux one.
TEST(WindowsPrograms, TableGeneratorWritesTheFilesOfTheLinuxBuild) {
    TablebaseFixture native, windows;
    ASSERT_TRUE(native.Generate("kqk krk", "--plain"));
    std::string output;
    ASSERT_EQ(RunShell(WINE_COMMAND_PREFIX " '" TARNSEL_WINDOWS_DIR "/tb_generate.exe' --threads 2 --plain --out 'Z:" +
                           windows.folder() + "' kqk krk 2>&1",
                       output),
              0)
        << output;
    for (const char* file : {"kqk.nbw", "kqk.nbb", "krk.nbw", "krk.nbb"}) {
        const std::string expected = TablebaseFixture::ReadFile(native.Path(file));
        EXPECT_FALSE(expected.empty()) << file;
        EXPECT_TRUE(TablebaseFixture::ReadFile(windows.Path(file)) == expected) << file;
    }
}

// The Windows book builder writes byte for byte the shipped books that the
// Linux one made from the same text, over an old book of the same name (the
// finished file replaces it: a plain rename would fail there) and leaving no
// other file behind.
TEST(WindowsPrograms, BookBuilderWritesTheShippedBooks) {
    TablebaseFixture folder;  // a temporary folder
    struct Case {
        std::string book, arguments;
    } cases[] = {
        {"Tarnsel.book", "main --plies 40 --out 'Z:" + folder.Path("Tarnsel.book") + "' 'Z:" TARNSEL_SOURCE_DIR
                         "/tools/book_data/book_lines.pgn'"},
        {"TSstyle.book", "style --out 'Z:" + folder.Path("TSstyle.book") + "' 'Z:" TARNSEL_SOURCE_DIR
                         "/tools/book_data/style_lines.txt'"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(folder.Path(c.book), "an old book"));
        std::string output;
        ASSERT_EQ(RunShell(WINE_COMMAND_PREFIX " '" TARNSEL_WINDOWS_DIR "/book_builder.exe' " + c.arguments + " 2>&1",
                           output),
                  0)
            << output;
        const std::string expected = TablebaseFixture::ReadFile(TARNSEL_RUN_DIR "/" + c.book);
        EXPECT_GT(expected.size(), 4u) << c.book;
        EXPECT_TRUE(TablebaseFixture::ReadFile(folder.Path(c.book)) == expected) << c.book;
    }
    std::string listing;
    RunShell("LC_ALL=C ls '" + folder.folder() + "'", listing);
    EXPECT_EQ(listing, "TSstyle.book\nTarnsel.book\n");
}

// The lines between "List of book moves" and "end of list" after a command.
std::vector<std::string> BookMoves(EngineProcess& engine, const std::string& command) {
    engine.Send(command);
    engine.Send("book");
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("end of list", 20000, &found);
    EXPECT_TRUE(found) << command;
    const auto start = std::find(lines.begin(), lines.end(), "List of book moves");
    if (start == lines.end() || !found) return {};
    return std::vector<std::string>(start + 1, lines.end() - 1);
}

// The shipped books read through Windows' binary file streams give the
// candidates and shares the Linux build gives, for either side to move, and
// the engine plays one of them.
TEST(WindowsEngine, BookMovesAsOnLinux) {
    const std::vector<EngineProcess::File> files = {
        {"Tarnsel.book", TablebaseFixture::ReadFile(TARNSEL_RUN_DIR "/Tarnsel.book")},
        {"TSstyle.book", TablebaseFixture::ReadFile(TARNSEL_RUN_DIR "/TSstyle.book")},
    };
    EngineProcess native(files);
    EngineProcess windows(files, WindowsEngine(), true);
    ASSERT_TRUE(native.WaitReady());
    ASSERT_TRUE(windows.WaitReady(20000));
    std::vector<std::string> white;
    // Moves entered in force mode, so that neither engine answers them.
    for (const char* command : {"force", "e2e4", "e7e5"}) {
        const std::vector<std::string> expected = BookMoves(native, command);
        EXPECT_FALSE(expected.empty()) << command;
        EXPECT_EQ(BookMoves(windows, command), expected) << command;
        if (white.empty()) white = expected;
    }
    windows.Send("new");
    windows.Send("go");
    bool found = false;
    const std::vector<std::string> lines =
        windows.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); }, 20000, &found);
    ASSERT_TRUE(found);
    const std::string move = lines.back().substr(5);
    bool inBook = false;
    for (const std::string& candidate : white) inBook = inBook || StartsWith(candidate, move + "\t");
    EXPECT_TRUE(inBook) << move;
    windows.Send("quit");
    EXPECT_EQ(windows.WaitExit(10000), 0);
}

// tarnsel.exe in a terminal: Wine gives a program started on a terminal a
// Windows console, so this is the console half of the poll (GetConsoleMode
// succeeds, key events are counted). The terminal is a tmux session of its own.
class ConsoleSession {
public:
    ConsoleSession() {
        char name[] = "/tmp/tarnsel_console_XXXXXX";
        if (mkdtemp(name) == nullptr) return;
        folder_ = name;
        socket_ = "tarnsel_console_" + std::to_string(getpid());
        std::string output;
        started_ = RunShell("tmux -L " + socket_ + " new-session -d -x 160 -y 50 \"cd '" + folder_ +
                                "' && " WINE_COMMAND_PREFIX " '" TARNSEL_WINDOWS_DIR "/tarnsel.exe'; sleep 60\" 2>&1",
                            output) == 0;
    }
    ~ConsoleSession() {
        std::string output;
        RunShell("tmux -L " + socket_ + " kill-server 2>&1", output);
        if (!folder_.empty()) RunShell("rm -rf '" + folder_ + "'", output);
    }
    bool started() const { return started_; }

    // Types text (tmux key names, e.g. "Enter") into the console.
    void Keys(const std::string& keys) {
        std::string output;
        RunShell("tmux -L " + socket_ + " send-keys " + keys + " 2>&1", output);
    }
    // The screen and what scrolled off it up to the count-th line that starts
    // with prefix (then the last element), or all of it after timeoutMs. The
    // line counts once two looks a tenth of a second apart show it alike: a
    // look can catch the console halfway through writing it.
    std::vector<std::string> WaitForLine(const std::string& prefix, int count, int timeoutMs) {
        std::vector<std::string> lines;
        std::string seenBefore;
        for (int waited = 0; waited <= timeoutMs; waited += 100) {
            std::string screen;
            RunShell("tmux -L " + socket_ + " capture-pane -p -S -1000 2>&1", screen);
            std::istringstream in(screen);
            lines.clear();
            int seen = 0;
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
                if (StartsWith(line, prefix) && ++seen == count) {
                    if (line == seenBefore) return lines;
                    seenBefore = line;
                    break;
                }
            }
            usleep(100000);
        }
        return lines;
    }

private:
    std::string folder_, socket_;
    bool started_ = false;
};

// At a console a search runs to its time when no key is pressed and stops at
// one key press; the line typed meanwhile is then read by the command loop.
TEST(WindowsEngine, ConsoleSearchesStopAtAKeyPress) {
    ConsoleSession console;
    ASSERT_TRUE(console.started());
    ASSERT_FALSE(console.WaitForLine("feature done=1", 1, 20000).empty());
    // 20 seconds on the clock: a target of 22 centiseconds, reached without a key.
    console.Keys("'time 2000' Enter go Enter");
    std::vector<std::string> lines = console.WaitForLine("Time elapsed: ", 1, 30000);
    ASSERT_TRUE(!lines.empty() && StartsWith(lines.back(), "Time elapsed: "));
    EXPECT_GE(NumberAfter({lines.back()}, "Time elapsed: "), 22);

    // 1000 seconds: a target of 15 seconds, cut short by the first key of "?".
    console.Keys("'time 100000' Enter go Enter");
    lines = console.WaitForLine("time3 = ", 2, 20000);
    ASSERT_TRUE(!lines.empty() && lines.back() == "time3 = 15070") << lines.back();
    usleep(500000);
    console.Keys("'?'");
    lines = console.WaitForLine("move ", 2, 10000);
    ASSERT_TRUE(!lines.empty() && StartsWith(lines.back(), "move ")) << "no move after the key";
    console.Keys("Enter");
    lines = console.WaitForLine("Time elapsed: ", 2, 10000);
    ASSERT_TRUE(!lines.empty() && StartsWith(lines.back(), "Time elapsed: "));
    const long elapsed = NumberAfter({lines.back()}, "Time elapsed: ");
    EXPECT_GE(elapsed, 40);
    EXPECT_LT(elapsed, 1000);
}

// The folder made for Windows users starts up from its own files: its
// settings (no "not found" line for a GUI to take as a failed start) and its
// books, then plays.
TEST(WindowsEngine, FolderForWindowsUsersStartsWithItsBooks) {
    const std::string folder = TARNSEL_WINDOWS_FOLDER;
    std::vector<EngineProcess::File> files;
    for (const char* name : {"Tarnsel.ini", "Tarnsel.book", "TSstyle.book"})
        files.push_back({name, ReadFile(folder + "/" + name)});
    std::vector<std::string> command = WindowsEngine();
    command.back() = folder + "/tarnsel.exe";
    EngineProcess engine(files, command, true);
    bool found = false;
    const std::vector<std::string> lines = engine.WaitForLine("feature done=1", 20000, &found);
    ASSERT_TRUE(found);
    int books = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        if (StartsWith(line, "found ") && line != "found 0 positions in opening book") ++books;
    }
    EXPECT_EQ(books, 2);
    engine.Send("go");
    engine.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); }, 20000, &found);
    EXPECT_TRUE(found);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}

// A short refereed game against Sjeng through the match tool, the Windows
// engine behind the launcher: clocks, moves and the game's end over pipes.
TEST(WindowsEngine, ShortGameAgainstSjeng) {
    const std::string command = std::string("python3 ") + TARNSEL_SOURCE_DIR +
                                "/tools/match.py --skip-missing --opponent sjeng --games 1 --tc '0 0:06 0'"
                                " --max-moves 25 --launcher '" WINE_COMMAND "' --engine " TARNSEL_WINDOWS_DIR
                                "/tarnsel.exe 2>&1";
    std::string output;
    const int status = RunShell(command, output);
    if (status == 77) GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Score of Tarnsel vs sjeng: "), std::string::npos) << output;
}

}  // namespace
