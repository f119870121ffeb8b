// The installed engine: cmake --install into a temporary prefix, then the
// programs, the data folder and the manual page as a Debian user meets them,
// and the first start in an empty working folder, which must not print the
// "not found" line that xboard takes for a failed start.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/shell.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

// The words of a blank-separated list.
std::vector<std::string> Words(const std::string& list) {
    std::istringstream in(list);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The start-up line of a book: its record count, or the damaged-book line.
std::string BookLine(const std::string& path) {
    const std::string book = ReadFile(path);
    if (book.size() < 4 || (book.size() - 4) % 40 != 0) return "ERROR: opening book was damaged";
    return "found " + std::to_string((book.size() - 4) / 40) + " positions in opening book";
}

// How many table files (.nbw, .nbb, either plain or compressed) a folder holds.
int TableFiles(const std::string& folder) {
    int count = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            if (name.find(".nbw") != std::string::npos || name.find(".nbb") != std::string::npos) ++count;
        }
        closedir(d);
    }
    return count;
}

// A book file of the given number of records (4-byte header, 40-byte records).
std::string BookOfRecords(int records) { return std::string(4 + 40 * records, '\0'); }

class Installed : public ::testing::Test {
protected:
    static std::string prefix;

    static void SetUpTestSuite() {
        char name[] = "/tmp/tarnsel_prefix_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        prefix = name;
        std::string output;
        const int status = RunShell(std::string("'") + TARNSEL_CMAKE + "' --install '" + TARNSEL_BUILD_DIR +
                                   "' --prefix '" + prefix + "' 2>&1",
                               output);
        ASSERT_EQ(status, 0) << output;
    }
    static void TearDownTestSuite() {
        std::string output;
        if (!prefix.empty()) RunShell("rm -rf '" + prefix + "'", output);
    }

    static std::string Data(const std::string& name) { return prefix + "/share/tarnsel/" + name; }
};
std::string Installed::prefix;

TEST_F(Installed, ProgramsDataAndManualPage) {
    // What the build installs: the engine, its tools and the shipped books.
    for (const std::string& program : Words(TARNSEL_INSTALLED_PROGRAMS))
        EXPECT_EQ(access((prefix + "/bin/" + program).c_str(), X_OK), 0) << program;
    for (const std::string& book : Words(TARNSEL_INSTALLED_BOOKS)) {
        EXPECT_TRUE(Exists(Data(book))) << book;
        EXPECT_EQ(BookLine(Data(book)).rfind("found ", 0), 0u) << book;
    }

    // The default settings name the installed table folder, which exists.
    const std::string settings = ReadFile(Data("Tarnsel.ini"));
    EXPECT_NE(settings.find("TbPath            " + Data("egtb") + "\n"), std::string::npos) << settings;
    EXPECT_TRUE(Exists(Data("egtb")));

    // The manual page renders, and neither man nor groff has a warning about it.
    const std::string page = prefix + "/share/man/man6/tarnsel.6";
    ASSERT_TRUE(Exists(page));
    std::string warnings;
    EXPECT_EQ(RunShell("groff -ww -man -Tutf8 -z '" + page + "' 2>&1", warnings), 0);
    EXPECT_EQ(RunShell("MANWIDTH=80 man --warnings=w -l '" + page + "' 2>&1 >/dev/null", warnings), 0);
    EXPECT_EQ(warnings, "");
    std::string text;
    EXPECT_EQ(RunShell("MANWIDTH=80 man -l '" + page + "' 2>/dev/null | col -b", text), 0);
    for (const char* part : {"TARNSEL(6)", "FILES", "Tarnsel.ini", "TSstyle.book", "TbPath"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const std::string& program : Words(TARNSEL_INSTALLED_PROGRAMS))
        EXPECT_NE(text.find(program), std::string::npos) << program;
}

// The first start in an empty folder copies the installed settings and finds
// the installed books; the second start reads the copy in place.
TEST_F(Installed, FirstStartInAnEmptyFolder) {
    const std::string engine = prefix + "/bin/tarnsel";
    EngineProcess first({}, engine);
    bool found = false;
    std::vector<std::string> lines = first.WaitForLine("feature done=1", 10000, &found);
    ASSERT_TRUE(found);
    for (const std::string& line : lines) EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Tarnsel.ini: default settings copied from " + Data("Tarnsel.ini")),
              lines.end());
    // The tables of the data folder: all those the build generated, when it did.
    const int tables = TableFiles(Data("egtb"));
    if (Exists(TARNSEL_TABLE_DIR "/complete")) {
        EXPECT_GT(tables, 0);
        EXPECT_EQ(tables, TableFiles(TARNSEL_TABLE_DIR));
    }
    // An empty folder registers nothing and says nothing.
    const std::string registered =
        "Tablebases: " + std::to_string(tables) + " files registered from " + Data("egtb") + ", up to ";
    bool seen = false;
    for (const std::string& line : lines) seen = seen || line.rfind(registered, 0) == 0;
    EXPECT_EQ(seen, tables > 0) << registered;
    // The books of the data folder (the working folder has none).
    const auto reading = std::find(lines.begin(), lines.end(), "Reading main book...");
    ASSERT_TRUE(reading != lines.end() && lines.end() - reading >= 4);
    EXPECT_EQ(reading[1], BookLine(Data("Tarnsel.book")));
    EXPECT_EQ(reading[2], "Reading style book...");
    EXPECT_EQ(reading[3], BookLine(Data("TSstyle.book")));
    EXPECT_EQ(ReadFile(first.workDir() + "/Tarnsel.ini"), ReadFile(Data("Tarnsel.ini")));

    // It plays.
    first.Send("time 1000");
    first.Send("go");
    first.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, 20000, &found);
    EXPECT_TRUE(found);
    first.Send("quit");
    EXPECT_EQ(first.WaitExit(5000), 0);
}

// A working folder where the copy cannot be written (here "Tarnsel.ini" is a
// link into a folder that does not exist): the installed settings are read
// where they are, and still no "not found" line.
TEST_F(Installed, SettingsReadInPlaceWhenTheCopyCannotBeWritten) {
    char name[] = "/tmp/tarnsel_nocopy_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    ASSERT_EQ(symlink((folder + "/missing/Tarnsel.ini").c_str(), (folder + "/Tarnsel.ini").c_str()), 0);
    {
        EngineProcess engine({}, {"sh", "-c", "cd '" + folder + "' && exec '" + prefix + "/bin/tarnsel'"}, false);
        bool found = false;
        const std::vector<std::string> lines = engine.WaitForLine("feature done=1", 10000, &found);
        ASSERT_TRUE(found);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
            EXPECT_EQ(line.rfind("Tarnsel.ini: default settings copied", 0), std::string::npos) << line;
        }
        // The installed settings were in force: the result line has no book-learning warning.
        engine.Send("result 1-0 {done}");
        engine.Send("display");
        const std::vector<std::string> after = engine.ReadLines(8, 5000);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front().find("book learning"), std::string::npos) << after.front();
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(5000), 0);
    }
    std::string ignored;
    RunShell("rm -rf '" + folder + "'", ignored);
}

// Registered in the real xboard with a fresh, empty working folder, the
// installed engine starts (no "not found" line for xboard to take as a failed
// start) and plays a game out against Sjeng. Under Xvfb; skipped when xboard,
// Xvfb or Sjeng is missing.
TEST_F(Installed, RegisteredInXboardWithAnEmptyFolder) {
    if (!Exists("/usr/games/sjeng")) GTEST_SKIP() << "sjeng is not installed";
    char name[] = "/tmp/tarnsel_xboard_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string out = name;
    std::string output;
    const int status = RunShell("EMPTY_FOLDER=1 bash '" TARNSEL_SOURCE_DIR "/tools/xboard_check.sh' '" + prefix +
                                    "/bin/tarnsel' '" + out + "' 1 0:06 /usr/games/sjeng 2>&1",
                                output);
    const std::string log = ReadFile(out + "/debug.txt");
    std::string ignored;
    RunShell("rm -rf '" + out + "'", ignored);
    // The script's 77: xboard or Xvfb is missing.
    if (status == 77) GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("final score"), std::string::npos) << output;
    EXPECT_NE(log.find("<first : Tarnsel.ini: default settings copied from "), std::string::npos);
    EXPECT_EQ(log.find("not found"), std::string::npos);
}

// Books are taken from the working folder first, else from the data folder;
// the counts show which file was read.
TEST_F(Installed, BooksOfTheWorkingFolderComeFirst) {
    WriteFile(Data("Tarnsel.book"), BookOfRecords(3));
    WriteFile(Data("TSstyle.book"), BookOfRecords(2));
    struct Case {
        std::vector<EngineProcess::File> files;
        std::string main, style;
    } cases[] = {
        {{}, "found 3 positions in opening book", "found 2 positions in opening book"},
        {{{"Tarnsel.book", BookOfRecords(1)}},
         "found 1 positions in opening book",
         "found 2 positions in opening book"},
        // A damaged book in the folder is the folder's: no fallback past it.
        {{{"TSstyle.book", "xy"}}, "found 3 positions in opening book", "ERROR: opening book was damaged"},
    };
    for (const Case& c : cases) {
        EngineProcess engine(c.files, prefix + "/bin/tarnsel");
        bool found = false;
        std::vector<std::string> lines = engine.WaitForLine("feature done=1", 10000, &found);
        ASSERT_TRUE(found);
        const auto reading = std::find(lines.begin(), lines.end(), "Reading main book...");
        ASSERT_TRUE(reading != lines.end() && lines.end() - reading >= 4);
        EXPECT_EQ(reading[1], c.main);
        EXPECT_EQ(reading[3], c.style);
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(5000), 0);
    }
}

}  // namespace
