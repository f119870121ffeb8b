// A temporary folder of endgame tables made by our generator for the tests
// of the access code, the probe and the engine's use of the tables.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "knowledge/tablebase.h"

class TablebaseFixture {
public:
    TablebaseFixture() {
        char pattern[] = "/tmp/tarnsel-tb-XXXXXX";
        if (mkdtemp(pattern) != nullptr) folder_ = pattern;
    }
    ~TablebaseFixture() {
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    TablebaseFixture(const TablebaseFixture&) = delete;
    TablebaseFixture& operator=(const TablebaseFixture&) = delete;

    const std::string& folder() const { return folder_; }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // Runs the generator for the named tables (and what they convert into);
    // extra are further options such as "--plain".
    bool Generate(const std::string& tables, const std::string& extra = "") const {
        const std::string command = std::string(TARNSEL_TB_GENERATE_PATH) + " --threads 2 --out '" + folder_ +
                                    "' " + extra + " " + tables + " > '" + folder_ + "/generator.log' 2>&1";
        return !folder_.empty() && std::system(command.c_str()) == 0;
    }

    static bool PathExists(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    std::string folder_;
};

// Starts the engine's tables on folder (its start-up line kept off the test's
// output), and takes them away again: a folder that does not exist.
inline void UseTablesQuietly(const std::string& folder) {
    std::snprintf(TbPath, TbPathSize, "%s", folder.c_str());
    TbCache = 1;
    testing::internal::CaptureStdout();
    InitTablebases();
    testing::internal::GetCapturedStdout();
}
inline void UseNoTables() {
    std::snprintf(TbPath, TbPathSize, "%s", "/nonexistent-tarnsel-tables");
    InitTablebases();
}
