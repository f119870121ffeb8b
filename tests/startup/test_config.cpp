// Reading "Tarnsel.ini": keys, defaults, the written default file, and the
// two fatal omissions. Each test runs in a fresh temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "control/game_control.h"
#include "position/gamerecord.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/root_search.h"
#include "search/transposition.h"
#include "startup/config.h"

namespace {

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
        char pattern[] = "/tmp/tarnsel_config_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        std::strcpy(TbPath, "D:\\Chess\\EGTB");
    }
    void TearDown() override {
        std::remove((dir + "/Tarnsel.ini").c_str());
        EXPECT_EQ(chdir(oldDir), 0);
        rmdir(dir.c_str());
    }
    static void WriteIni(const std::string& text) {
        std::ofstream("Tarnsel.ini", std::ios::binary) << text;
    }
    // Runs ReadConfig and returns what it printed.
    static std::string Run() {
        testing::internal::CaptureStdout();
        ReadConfig();
        return testing::internal::GetCapturedStdout();
    }
    char oldDir[4096];
    std::string dir;
};

TEST_F(ConfigFile, MissingFileIsWrittenWithDefaults) {
    std::string out = Run();
    EXPECT_EQ(out.rfind("WARNING: Tarnsel.ini not found, create new\n", 0), 0u) << out;
    std::ifstream in("Tarnsel.ini", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(),
              "BookLearn         TRUE\n"
              "ExtraPlySearch    3\n"
              "TbPath            D:\\chess\\egtb\n"
              "TbCache           1\n"
              "Hash              16\n");
    EXPECT_EQ(hashMegabytes, 16);
    EXPECT_EQ(bookLearn, 1);
    EXPECT_EQ(ExtraPlySearch, 3);
    EXPECT_DOUBLE_EQ(TbCache, 1.0);
    // The file just written is not read back.
    EXPECT_STREQ(TbPath, "D:\\Chess\\EGTB");
    // The initial position is set up, a game without a result.
    EXPECT_EQ(gameResult, GameInProgress);
    EXPECT_EQ(pos.sideToMove, 0);
}

// An interface may send SIGINT before its moves: after start-up it is ignored.
TEST_F(ConfigFile, InterruptSignalIsIgnoredAfterStartUp) {
    Run();
    std::raise(SIGINT);
    std::signal(SIGINT, SIG_DFL);
    SUCCEED();
}

// The keys come from the generator seeded with 7 (one draw thrown away), so
// they are the same on every run; later draws come from the calendar time.
TEST_F(ConfigFile, HashKeysAreTheSameOnEveryRun) {
    WriteIni("BookLearn TRUE Hash 1");
    Run();
    EXPECT_EQ(indexBits, 15);
    static uint32_t lockKeys[14][120], indexKeys[14][120];
    std::memcpy(lockKeys, LockKeyTable, sizeof(lockKeys));
    std::memcpy(indexKeys, IndexKeyTable, sizeof(indexKeys));
    SeedRandom(7);
    NextRandom();
    FillKeyTables(15);
    EXPECT_EQ(std::memcmp(lockKeys, LockKeyTable, sizeof(lockKeys)), 0);
    EXPECT_EQ(std::memcmp(indexKeys, IndexKeyTable, sizeof(indexKeys)), 0);
    // The position set up at the end of start-up has keys from these tables.
    Run();
    uint32_t lock = 0;
    for (Square s = 21; s <= 98; ++s)
        if (pos.board[s].piece < 6 || (pos.board[s].piece > 7 && pos.board[s].piece < 14)) lock ^= LockKeyTable[pos.board[s].piece][s];
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.sideToMove, 0);
    EXPECT_EQ(pos.menCount, 30);
}

// Fills every table a reset clears with something other than zero.
void DirtySearchTables() {
    generator.historyWhite[E2][E4] = 7;
    generator.historyBlack[E7][E5] = 9;
    bestMovesWhite[5].latest = 1234;
    bestMovesBlack[transpositionEntries - 1].older = 99;
    transpositionWhite[3].lock = 42;
    transpositionBlack[transpositionEntries - 1].score = -5;
    PrincipalVariation()[0] = MakeMoveWord(E2, E4, Empty, 0);
    PrincipalVariation()[1] = MakeMoveWord(E7, E5, Empty, 0);
    thisThread.lastIterationScore = 55;
}

bool SearchTablesAreClear() {
    return generator.historyWhite[E2][E4] == 0 && generator.historyBlack[E7][E5] == 0 && bestMovesWhite[5].latest == 0 &&
           bestMovesBlack[transpositionEntries - 1].older == 0 && transpositionWhite[3].lock == 0 &&
           transpositionBlack[transpositionEntries - 1].score == 0 && FromSquareOf(PrincipalVariation()[0]) == 0 &&
           FromSquareOf(PrincipalVariation()[1]) == 0 && thisThread.lastIterationScore == 0;
}

TEST_F(ConfigFile, ResetAndNewGameClearTheSearchTablesUnlessFritz) {
    WriteIni("BookLearn TRUE Hash 0");
    Run();
    ASSERT_TRUE(SearchTablesAreClear());
    DirtySearchTables();
    ResetSearchTables();
    EXPECT_TRUE(SearchTablesAreClear());

    DirtySearchTables();
    pos.whiteCastled = 1;
    reversibleCount = 12;
    engineSide = ForceMode;
    NewGame();
    EXPECT_TRUE(SearchTablesAreClear());
    EXPECT_EQ(pos.whiteCastled, 0);
    EXPECT_EQ(reversibleCount, 0);
    EXPECT_EQ(engineSide, 1);
    EXPECT_EQ(gameResult, GameInProgress);
    EXPECT_EQ(pos.sideToMove, 0);

    fritzMode = true;
    DirtySearchTables();
    NewGame();
    EXPECT_EQ(generator.historyWhite[E2][E4], 7);
    EXPECT_EQ(transpositionWhite[3].lock, 42u);
    EXPECT_EQ(thisThread.lastIterationScore, 55);
    EXPECT_EQ(engineSide, 1);
    fritzMode = false;
    ResetSearchTables();
}

struct SettingsCase {
    const char* file;
    int bookLearn, hash, extraPly;
    double tbCache;
    const char* tbPath;
    const char* printed;  // a line expected in the output, or ""
};

TEST_F(ConfigFile, SettingsAreReadWordByWord) {
    const SettingsCase cases[] = {
        // Everything on one line, in another order.
        {"Hash 3 BookLearn FALSE TbCache 2.5 ExtraPlySearch 5 TbPath /tb", 0, 3, 5, 2.5, "/tb", ""},
        // Spread over lines, unknown words skipped, the last value wins.
        {"# comment\nHash\n8\nfoo bar\nBookLearn TRUE\nHash 32\nBookLearn\nFALSE\n", 0, 32, 3, 1.0,
         "D:\\Chess\\EGTB", ""},
        // Keys are case-sensitive: "hash" is just a word.
        {"BookLearn TRUE hash 99 Hash 4", 1, 4, 3, 1.0, "D:\\Chess\\EGTB", ""},
        // An unknown BookLearn value is looked at as a key itself.
        {"BookLearn FALSE BookLearn Hash 12", 0, 12, 3, 1.0, "D:\\Chess\\EGTB",
         "WARNING: unknown BookLearn value\n"},
        // A bad value ends the reading; what came before stands.
        {"BookLearn TRUE Hash 2 ExtraPlySearch many Hash 64", 1, 2, 3, 1.0, "D:\\Chess\\EGTB",
         "WARNING: invalid ExtraPlySearch value in Tarnsel.ini\n"},
        {"BookLearn TRUE Hash 2 TbCache 1MB Hash 64", 1, 2, 3, 1.0, "D:\\Chess\\EGTB",
         "WARNING: invalid TbCache value in Tarnsel.ini\n"},
        {"BookLearn TRUE Hash 2 Hash 16x ExtraPlySearch 7", 1, 2, 3, 1.0, "D:\\Chess\\EGTB",
         "WARNING: invalid Hash value in Tarnsel.ini\n"},
        {"BookLearn TRUE Hash 2 Hash -5", 1, 2, 3, 1.0, "D:\\Chess\\EGTB",
         "WARNING: invalid Hash value in Tarnsel.ini\n"},
    };
    for (const SettingsCase& c : cases) {
        std::strcpy(TbPath, "D:\\Chess\\EGTB");
        WriteIni(c.file);
        std::string out = Run();
        EXPECT_EQ(bookLearn, c.bookLearn) << c.file;
        EXPECT_EQ(hashMegabytes, c.hash) << c.file;
        EXPECT_EQ(ExtraPlySearch, c.extraPly) << c.file;
        EXPECT_DOUBLE_EQ(TbCache, c.tbCache) << c.file;
        EXPECT_STREQ(TbPath, c.tbPath) << c.file;
        if (*c.printed) {
            EXPECT_NE(out.find(c.printed), std::string::npos) << c.file << "\n" << out;
        }
        EXPECT_EQ(out.find("not found"), std::string::npos) << c.file;
    }
}

TEST_F(ConfigFile, TbPathLongerThanItsBufferIsRefused) {
    const std::string fits(99, 'a');
    WriteIni("BookLearn TRUE Hash 1 TbPath " + fits);
    Run();
    EXPECT_EQ(std::string(TbPath), fits);

    const std::string tooLong = "/" + std::string(200, 'b');
    WriteIni("BookLearn TRUE Hash 1 TbPath " + tooLong + " ExtraPlySearch 6");
    std::string out = Run();
    EXPECT_EQ(std::string(TbPath), fits);  // the earlier value is kept, nothing overflows
    EXPECT_NE(out.find("WARNING: TbPath in Tarnsel.ini longer than 99 characters, ignored\n"),
              std::string::npos) << out;
    EXPECT_EQ(ExtraPlySearch, 6);  // reading goes on after the refused path
}

struct FatalCase {
    const char* file;
    const char* message;
};

TEST_F(ConfigFile, MissingRequiredKeysEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FatalCase cases[] = {
        {"Hash 16", "ERROR: option BookLearn not defined in Tarnsel.ini"},
        {"BookLearn true Hash 16", "WARNING: unknown BookLearn value\nERROR: option BookLearn not defined"},
        {"BookLearn TRUE", "ERROR: option Hash not defined in Tarnsel.ini"},
        {"", "ERROR: option BookLearn not defined in Tarnsel.ini"},
        // BookLearn is tested first.
        {"ExtraPlySearch 2", "ERROR: option BookLearn not defined in Tarnsel.ini"},
        // A bad Hash value stops the reading before BookLearn is seen.
        {"Hash many BookLearn TRUE", "ERROR: option BookLearn not defined in Tarnsel.ini"},
        // A key at the very end of the file has no value.
        {"BookLearn TRUE Hash", "ERROR: option Hash not defined in Tarnsel.ini"},
    };
    for (const FatalCase& c : cases) {
        WriteIni(c.file);
        // Our messages go to standard output; the death test matches standard error.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                ReadConfig();
            },
            testing::ExitedWithCode(1), c.message)
            << c.file;
    }
}

// A word over 255 characters or a file read beyond 64 KiB (a huge file, a
// link to /dev/zero) ends the reading with one warning; the keys read before
// stand, and missing required keys end the program as usual.
TEST_F(ConfigFile, OverlongWordOrHugeFileEndsTheReading) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string longWord(256, 'w');
    std::string manyWords;
    while (manyWords.size() < 70000) manyWords += "filler ";
    struct BoundCase {
        std::string file;
        const char* message;
    };
    const BoundCase cases[] = {
        {"BookLearn TRUE " + longWord + " Hash 16",
         "WARNING: word longer than 255 characters in Tarnsel.ini, reading stopped\n"
         "ERROR: option Hash not defined in Tarnsel.ini"},
        {"BookLearn TRUE " + manyWords + "Hash 16",
         "WARNING: Tarnsel.ini longer than 65536 bytes, reading stopped\n"
         "ERROR: option Hash not defined in Tarnsel.ini"},
    };
    for (const BoundCase& c : cases) {
        WriteIni(c.file);
        EXPECT_EXIT(
            {
                dup2(2, 1);
                ReadConfig();
            },
            testing::ExitedWithCode(1), c.message);
    }
    // Keys before the long word stand; a word of exactly 255 characters is read.
    WriteIni("Hash 2 BookLearn FALSE " + std::string(255, 'v') + " ExtraPlySearch 5 " + longWord + " Hash 3");
    EXPECT_EQ(Run(), "WARNING: word longer than 255 characters in Tarnsel.ini, reading stopped\n"
                     "Hash size 2097152 bytes\n");
    EXPECT_EQ(ExtraPlySearch, 5);
}

// A Tarnsel.ini that is there but cannot be read gets its own error and exit
// code 1, and is never taken for a missing file and written over.
TEST_F(ConfigFile, UnreadableFileIsAnErrorAndIsNotWrittenOver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct UnreadableCase {
        const char* what;
        const char* message;
    };
    const UnreadableCase cases[] = {
        {"folder", "ERROR: Tarnsel.ini cannot be read \\(Is a directory\\)"},
        {"link to itself", "ERROR: Tarnsel.ini cannot be read \\(Too many levels of symbolic links\\)"},
        {"no read permission", "ERROR: Tarnsel.ini cannot be read \\(Permission denied\\)"},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("Tarnsel.ini");
        if (std::strcmp(c.what, "folder") == 0) {
            ASSERT_EQ(mkdir("Tarnsel.ini", 0755), 0);
        } else if (std::strcmp(c.what, "link to itself") == 0) {
            ASSERT_EQ(symlink("Tarnsel.ini", "Tarnsel.ini"), 0);
        } else {
            if (geteuid() == 0) continue;  // root reads everything
            WriteIni("BookLearn TRUE Hash 16\n");
            ASSERT_EQ(chmod("Tarnsel.ini", 0200), 0);
        }
        EXPECT_EXIT(
            {
                dup2(2, 1);
                ReadConfig();
            },
            testing::ExitedWithCode(1), c.message);
        struct stat info;
        ASSERT_EQ(lstat("Tarnsel.ini", &info), 0);
        if (std::strcmp(c.what, "no read permission") == 0) {
            chmod("Tarnsel.ini", 0600);
            std::ifstream in("Tarnsel.ini");
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, "BookLearn TRUE Hash 16\n");
        }
    }
}

}  // namespace
