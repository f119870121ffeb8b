// Where an installed program looks for its books and default settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/data_files.h"

namespace {

struct DataFolderCase {
    const char* program;
    const char* expected;  // nullptr: no data folder
};

TEST(DataFiles, FolderBesideTheProgramsFolder) {
    const DataFolderCase cases[] = {
        {"/usr/bin/tarnsel", "/usr/share/tarnsel/Tarnsel.ini"},
        {"/usr/local/bin/tarnsel", "/usr/local/share/tarnsel/Tarnsel.ini"},
        // Debian's place for games has a data folder of its own.
        {"/usr/games/tarnsel", "/usr/share/games/tarnsel/Tarnsel.ini"},
        {"/home/ann/.local/games/tarnsel", "/home/ann/.local/share/games/tarnsel/Tarnsel.ini"},
        // Only a folder named exactly "games" is one.
        {"/opt/minigames/tarnsel", "/opt/share/tarnsel/Tarnsel.ini"},
        {"/opt/games2/tarnsel", "/opt/share/tarnsel/Tarnsel.ini"},
        {"/games/tarnsel", "/share/games/tarnsel/Tarnsel.ini"},
        {"C:\\Chess\\games\\tarnsel.exe", "C:\\Chess\\share/games/tarnsel/Tarnsel.ini"},
        {"games/tarnsel", "games/../share/games/tarnsel/Tarnsel.ini"},
        {"tarnsel", nullptr},
    };
    for (const DataFolderCase& c : cases) {
        char path[256];
        std::strcpy(path, c.program);
        const bool found = DataFileBesideProgram("Tarnsel.ini", path, sizeof path);
        EXPECT_EQ(found, c.expected != nullptr) << c.program;
        if (found && c.expected != nullptr) {
            EXPECT_EQ(std::string(path), c.expected) << c.program;
        }
    }
}

TEST(DataFiles, PathThatDoesNotFitIsRefused) {
    char path[32] = "/usr/games/tarnsel";
    // "/usr/share/games/tarnsel/" is 25 bytes: with "Tarnsel" and its end, 33.
    EXPECT_FALSE(DataFileBesideProgram("Tarnsel", path, sizeof path));
    char fits[32] = "/usr/games/tarnsel";
    EXPECT_TRUE(DataFileBesideProgram("Tarns", fits, sizeof fits));
    EXPECT_STREQ(fits, "/usr/share/games/tarnsel/Tarns");
}

}  // namespace
