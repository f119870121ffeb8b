// The access code on good and bad table files, and the probe's Scores.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "knowledge/tablebase.h"
#include "knowledge/tablebase_fixture.h"
#include "platform/tablebase_access.h"
#include "platform/tablebase_format.h"
#include "startup/config.h"
#include "support/engine_process.h"
#include "support/test_position_setup.h"

namespace {

// Tables made once for the whole file: compressed and plain. A build without
// zstd has no compressed ones: the tests of the compressed form skip there,
// the others read plain tables of the same endgames.
TablebaseFixture* compressed = nullptr;
TablebaseFixture* plain = nullptr;
// The generator's form of this build: compressed where it can be.
TablebaseFixture* generated = nullptr;

#define SKIP_WITHOUT_COMPRESSION() \
    if (!TbCanCompress) GTEST_SKIP() << "built without zstd: no compressed tables to read"

class TablebaseFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        compressed = new TablebaseFixture;
        plain = new TablebaseFixture;
        generated = TbCanCompress ? compressed : plain;
        if (TbCanCompress) {
            ASSERT_TRUE(compressed->Generate("kqk krk kpk"));
        }
        ASSERT_TRUE(plain->Generate(TbCanCompress ? "krk" : "kqk krk kpk", "--plain"));
    }
    static void TearDownTestSuite() {
        delete compressed;
        delete plain;
        compressed = plain = generated = nullptr;
    }
    void TearDown() override { TbInitialise("/nonexistent-tarnsel-tables"); }
};

// A table file of the build's form.
std::string TableFile(const char* name) { return generated->Path(name) + (TbCanCompress ? ".emd" : ""); }

int KrkTable() {
    const int counts[10] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    return TbFindTable(counts);
}

// Every entry of one file through the access code.
std::vector<int> ReadAll(int table, int side) {
    std::vector<int> out;
    const uint64_t n = TbEntryCount(TbMaterial{{{0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}}});
    for (uint64_t i = 0; i < n; ++i) out.push_back(TbRead(table, side, i));
    return out;
}

std::string Registering(const std::string& folder, int& men) {
    testing::internal::CaptureStdout();
    men = TbInitialise(folder.c_str());
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(TablebaseFiles, PlainAndCompressedFilesReadTheSameWithAndWithoutCache) {
    SKIP_WITHOUT_COMPRESSION();
    static char buffer[3 * TbBlockSize];
    int men = 0;
    Registering(plain->folder(), men);
    ASSERT_EQ(men, 3);
    TbSetCache(buffer, sizeof(buffer));
    const std::vector<int> fromPlain = ReadAll(KrkTable(), 1);
    Registering(compressed->folder(), men);
    ASSERT_EQ(men, 3);
    TbSetCache(nullptr, 0);
    EXPECT_EQ(ReadAll(KrkTable(), 1), fromPlain);
    TbSetCache(buffer, sizeof(buffer));
    EXPECT_EQ(ReadAll(KrkTable(), 1), fromPlain);
    // A mate in 16 is the longest of KRK.
    int longest = 0;
    for (int b : fromPlain)
        if (b > 0 && b < 127) longest = std::max(longest, 127 - b);
    EXPECT_LE(longest, 16);
}

struct BadFile {
    const char* name;
    const char* source;  // a good file to start from, or nullptr
    int cutBytes;        // bytes removed from the end
    int flipAt;          // byte changed, -1 none
    const char* reason;
};

TEST_F(TablebaseFiles, BadFilesAreReportedInOneLineAndNotRegistered) {
    SKIP_WITHOUT_COMPRESSION();
    const std::vector<BadFile> cases = {
        {"krk.nbw.emd", "krk.nbw.emd", 100, -1, "truncated"},
        {"krk.nbw.emd", "krk.nbw.emd", 0, 70, "bad checksum"},        // the block table
        {"krk.nbw.emd", "krk.nbw.emd", 0, 13, "its header does not match its name"},  // the name
        {"krk.nbw.emd", "krk.nbw.emd", 0, 20, "bad checksum"},  // the name's padding
        {"krk.nbw.emd", "kqk.nbw.emd", 0, -1, "its header does not match its name"},
        {"krk.nbw.emd", "krk.nbw.emd", 0, 3, "not a Tarnsel table file"},  // the magic
        {"krk.nbw", nullptr, 0, -1, "not a Tarnsel table file"},  // a foreign file
        {"krk.nbw", "krk.nbw.emd", 0, -1, "its header does not match its name"},  // compressed bytes, plain name
    };
    for (const BadFile& c : cases) {
        TablebaseFixture folder;
        std::string bytes = c.source ? TablebaseFixture::ReadFile(compressed->Path(c.source))
                                     : std::string("Some other program's table of king and rook.\n");
        bytes.resize(bytes.size() - static_cast<size_t>(c.cutBytes));
        if (c.flipAt >= 0) bytes[static_cast<size_t>(c.flipAt)] ^= 0x5A;
        TablebaseFixture::WriteFile(folder.Path(c.name), bytes);
        TablebaseFixture::WriteFile(folder.Path("krk.nbb.emd"),
                                    TablebaseFixture::ReadFile(compressed->Path("krk.nbb.emd")));
        int men = 0;
        const std::string out = Registering(folder.folder(), men);
        EXPECT_EQ(out, "Tablebase file " + std::string(c.name) + " not registered: " + c.reason +
                           "\nTablebases: 1 files registered from " + folder.folder() + ", up to 3 men\n")
            << c.name << " from " << (c.source ? c.source : "text");
        EXPECT_EQ(men, 3);
        ASSERT_GT(KrkTable(), 0);
        EXPECT_FALSE(TbTablePresent(KrkTable(), 0)) << c.reason;
        EXPECT_TRUE(TbTablePresent(KrkTable(), 1));
    }
}

TEST_F(TablebaseFiles, DamagedBlockIsReportedOnceAndDropsItsFile) {
    // In a plain file only the block's CRC tells the changed byte; in a
    // compressed one the decompression may notice it first.
    struct Form {
        const char* file;
        bool compressedForm;
    };
    for (const Form& form : {Form{"krk.nbb", false}, Form{"krk.nbb.emd", true}}) {
        if (form.compressedForm && !TbCanCompress) continue;
        TablebaseFixture folder;
        std::string bytes = TablebaseFixture::ReadFile((form.compressedForm ? compressed : plain)->Path(form.file));
        bytes[bytes.size() - 40] ^= 0x11;  // inside the last block's data
        TablebaseFixture::WriteFile(folder.Path(form.file), bytes);
        int men = 0;
        Registering(folder.folder(), men);
        ASSERT_EQ(men, 3) << form.file;
        const int t = KrkTable();
        const uint64_t last = TbEntryCount(TbMaterial{{{0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}}}) - 1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(TbRead(t, 1, last), TbBroken) << form.file;
        EXPECT_EQ(TbRead(t, 1, 0), TbBroken) << form.file;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Tablebase file " + std::string(form.file) +
                           ": block 4 cannot be read or is damaged, file dropped\n");
        EXPECT_FALSE(TbTablePresent(t, 1)) << form.file;
    }
}

TEST_F(TablebaseFiles, BlocksInTheCacheAreNotReadAgain) {
    // Four blocks of one file in a cache of four slots (one set): all four
    // stay, however their reads alternate, and are neither read nor checked
    // again. The file is then damaged on the disk: the four still read right,
    // and the fifth block, read now, fails its check and drops the file.
    TablebaseFixture folder;
    for (const char* name : {"krk.nbw", "krk.nbb"})
        TablebaseFixture::WriteFile(folder.Path(name), TablebaseFixture::ReadFile(plain->Path(name)));
    int men = 0;
    Registering(folder.folder(), men);
    ASSERT_EQ(men, 3);
    const int t = KrkTable();
    TbSetCache(nullptr, 0);
    const std::vector<int> values = ReadAll(t, 1);
    static char fourSlots[4 * TbBlockSize];
    TbSetCache(fourSlots, sizeof fourSlots);
    auto readFourBlocks = [&] {
        int wrong = 0;
        for (uint64_t i = 0; i < 4 * TbBlockSize; i += 37) {
            const uint64_t index = (i % 4) * TbBlockSize + (i / 4) % TbBlockSize;
            if (TbRead(t, 1, index) != values[index]) ++wrong;
        }
        return wrong;
    };
    EXPECT_EQ(readFourBlocks(), 0);
    {
        std::fstream file(folder.Path("krk.nbb"), std::ios::in | std::ios::out | std::ios::binary);
        const std::streamoff blocksStart = TbHeaderSize + 5 * TbBlockEntrySize;
        for (std::streamoff b = 0; b < 5; ++b) {
            char byte = 0;
            file.seekg(blocksStart + b * TbBlockSize + 1000);
            file.get(byte);
            file.seekp(blocksStart + b * TbBlockSize + 1000);
            file.put(static_cast<char>(byte ^ 0x44));
        }
        ASSERT_TRUE(file.good());
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(readFourBlocks(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(TbTablePresent(t, 1));
    testing::internal::CaptureStdout();
    EXPECT_EQ(TbRead(t, 1, 4 * TbBlockSize), TbBroken);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tablebase file krk.nbb: block 4 cannot be read or is damaged, file dropped\n");
}

TEST_F(TablebaseFiles, ThreadsReadingAtOnceGetTheValuesOneThreadReads) {
    // Four threads read every entry of three tables at once, each hopping
    // from block to block in an order of its own, so that nearly every read
    // loads a block while others load theirs: without a cache, with a cache
    // of two slots that the threads keep taking from each other, with one of
    // five (one set of four and a slot left over), and with a cache that
    // holds every block.
    struct Table {
        TbMaterial material;
        int number;
        std::vector<int> values[2];
    };
    std::vector<Table> tables = {{TbMaterial{{{0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}}}, 0, {}},
                                 {TbMaterial{{{0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}}}, 0, {}},
                                 {TbMaterial{{{1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}}, 0, {}}};
    int men = 0;
    Registering(generated->folder(), men);
    ASSERT_EQ(men, 3);
    TbSetCache(nullptr, 0);
    for (Table& t : tables) {
        int counts[10];
        for (int k = 0; k < 5; ++k) {
            counts[k] = t.material.count[0][k];
            counts[5 + k] = t.material.count[1][k];
        }
        t.number = TbFindTable(counts);
        ASSERT_GT(t.number, 0);
        for (int side = 0; side < 2; ++side)
            for (uint64_t i = 0; i < TbEntryCount(t.material); ++i) t.values[side].push_back(TbRead(t.number, side, i));
    }
    static char twoSlots[2 * TbBlockSize];
    static char fiveSlots[5 * TbBlockSize];
    static char allBlocks[64 * TbBlockSize];
    const std::vector<std::pair<char*, size_t>> caches = {
        {nullptr, 0}, {twoSlots, sizeof twoSlots}, {fiveSlots, sizeof fiveSlots}, {allBlocks, sizeof allBlocks}};
    for (const auto& cache : caches) {
        TbSetCache(cache.first, cache.second);
        constexpr int ThreadCount = 4;
        std::vector<uint64_t> wrong(ThreadCount, 0), reads(ThreadCount, 0);
        std::vector<std::thread> threads;
        for (int k = 0; k < ThreadCount; ++k)
            threads.emplace_back([&, k] {
                TbPrepareThread();
                for (const Table& t : tables)
                    for (int pass = 0; pass < 2; ++pass) {
                        const int side = (k + pass) % 2;
                        const uint64_t n = t.values[side].size();
                        const uint64_t blocks = (n + TbBlockSize - 1) / TbBlockSize;
                        // The i-th read takes block (i + k) % blocks, at an offset that grows.
                        for (uint64_t i = 0; i < n; i += 101) {
                            const uint64_t index =
                                ((i + static_cast<uint64_t>(k)) % blocks) * TbBlockSize + (i / blocks) % TbBlockSize;
                            if (index >= n) continue;
                            ++reads[k];
                            if (TbRead(t.number, side, index) != t.values[side][index]) ++wrong[k];
                        }
                    }
                TbReleaseThread();
            });
        for (std::thread& t : threads) t.join();
        for (int k = 0; k < ThreadCount; ++k) {
            EXPECT_GT(reads[k], 1000u);
            EXPECT_EQ(wrong[k], 0u) << "thread " << k << ", cache of " << cache.second << " bytes";
        }
    }
}

TEST_F(TablebaseFiles, FoldersThatCannotBeReadGiveOneLineAndNoTables) {
    int men = -1;
    EXPECT_EQ(Registering("/nonexistent-tarnsel-tables", men), "");
    EXPECT_EQ(men, 0);
    const std::string file = TableFile("krk.nbw");
    EXPECT_EQ(Registering(file, men), "Tablebase folder " + file + " cannot be read: Not a directory\n");
    EXPECT_EQ(men, 0);
    TablebaseFixture empty;
    EXPECT_EQ(Registering(empty.folder(), men), "");
    EXPECT_EQ(men, 0);
    if (geteuid() != 0) {  // permissions do not stop root
        TablebaseFixture locked;
        chmod(locked.folder().c_str(), 0);
        EXPECT_EQ(Registering(locked.folder(), men),
                  "Tablebase folder " + locked.folder() + " cannot be read: Permission denied\n");
        EXPECT_EQ(men, 0);
        chmod(locked.folder().c_str(), 0700);
    }
}

TEST_F(TablebaseFiles, SuccessorCheckFindsOneWrongDistance) {
    int men = 0;
    Registering(generated->folder(), men);
    const int t = KrkTable();
    const TbMaterial krk = {{{0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}}};
    std::vector<int8_t> values[2];
    for (int side = 0; side < 2; ++side)
        for (int b : ReadAll(t, side)) values[side].push_back(static_cast<int8_t>(b));
    TablebaseFixture folder;
    auto check = [&]() {
        for (int side = 0; side < 2; ++side)
            TbWriteTableFile(folder.Path(side ? "krk.nbb" : "krk.nbw").c_str(), krk, side, values[side].data(),
                             false, 0);
        const std::string command = std::string(TARNSEL_TB_VERIFY_PATH) + " --tb " + folder.folder() +
                                    " krk > " + folder.Path("verify.log");
        return std::system(command.c_str());
    };
    EXPECT_EQ(check(), 0) << TablebaseFixture::ReadFile(folder.Path("verify.log"));
    // White to move, a mate in 7 made a mate in 8.
    size_t i = 0;
    while (values[0][i] != 127 - 7) ++i;
    values[0][i] = 127 - 8;
    EXPECT_NE(check(), 0);
    EXPECT_NE(TablebaseFixture::ReadFile(folder.Path("verify.log")).find("krk side 0 index " + std::to_string(i) +
                                                                         ": stored 15, successors give 13"),
              std::string::npos)
        << TablebaseFixture::ReadFile(folder.Path("verify.log"));
}

// ---- The probe -----------------------------------------------------------------------

class TablebaseProbe : public TablebaseFiles {
protected:
    void SetUp() override {
        InitForTests();
        UseTablesQuietly(generated->folder());
    }
};

TEST_F(TablebaseProbe, ScoresCountMatesFromTheRoot) {
    ASSERT_EQ(tablebasePieceLimit, 1);
    struct Case {
        const char* fen;
        int ply;
        Score expected;
    };
    const std::vector<Case> cases = {
        {"8/8/8/8/8/8/8/K6k w - -", 5, 0},                       // bare kings, no table asked
        // The score the search gives the same mate: the side mated with no move
        // at ply p scores p - 32767 in its own view (32767 - p for White's wins).
        {"7k/8/6K1/8/8/8/8/R7 w - -", 0, 32766},                 // White mates in 1: Black mated at ply 1
        {"7k/8/6K1/8/8/8/8/R7 w - -", 4, 32762},
        {"7k/8/5K2/8/8/8/8/6R1 w - -", 0, 32764},                // ... in 2
        {"R5k1/8/6K1/8/8/8/8/8 b - -", 3, 32764},                // Black is mated now
        {"r7/8/8/8/8/6k1/8/7K b - -", 0, -32766},                // Black's rook: stored as krk turned over
        {"r7/8/8/8/8/6k1/8/7K b - -", 2, -32764},
        {"8/8/8/8/8/6k1/8/r6K w - -", 1, -32766},                // White is mated now
        {"8/8/8/8/8/1k6/2q5/K7 w - -", 2, 0},                    // stalemate
        {"k7/8/1K6/8/8/8/8/8 w - -", 0, 0},                       // bare kings
        {"k7/P7/1K6/8/8/8/8/8 b - -", 2, 0},                      // stalemate by the pawn
        {"8/8/8/8/8/1k6/p7/K7 w - -", 2, 0},                      // the same turned over
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetupForTests(c.fen)) << c.fen;
        EXPECT_EQ(ProbeTablebase(c.ply, pos.sideToMove, pos.epSquare), c.expected) << c.fen;
    }
    // No table for these: no answer.
    ASSERT_TRUE(SetupForTests("8/8/8/8/8/2k5/8/KBN5 w - -"));
    EXPECT_EQ(ProbeTablebase(0, 0, 0), NoTablebaseResult);
}

TEST_F(TablebaseProbe, ThreadsProbeTheirOwnPositions) {
    // Each thread holds a position of its own, as a search thread does, and
    // probes it many times while the others probe theirs: every answer must be
    // its own position's.
    const std::vector<const char*> fens = {
        "7k/8/6K1/8/8/8/8/R7 w - -",   // mate in 1
        "7k/8/5K2/8/8/8/8/6R1 w - -",  // mate in 2
        "r7/8/8/8/8/6k1/8/7K b - -",   // Black mates in 1
        "8/8/8/8/8/1k6/2q5/K7 w - -",  // stalemate
        "8/8/8/8/8/1k6/p7/K7 w - -",   // kpk, stalemate
        "4k3/8/8/8/8/8/4P3/4K3 w - -", // kpk, a win
    };
    std::vector<Position> positions;
    std::vector<Score> expected;
    for (const char* fen : fens) {
        ASSERT_TRUE(SetupForTests(fen)) << fen;
        positions.push_back(pos);
        expected.push_back(ProbeTablebase(1, pos.sideToMove, pos.epSquare));
        ASSERT_NE(expected.back(), NoTablebaseResult) << fen;
    }
    std::vector<int> wrong(fens.size(), 0);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < fens.size(); ++k)
        threads.emplace_back([&, k] {
            TbPrepareThread();
            pos = positions[k];
            for (int n = 0; n < 2000; ++n)
                if (ProbeTablebase(1, pos.sideToMove, pos.epSquare) != expected[k]) ++wrong[k];
            TbReleaseThread();
        });
    for (std::thread& t : threads) t.join();
    for (size_t k = 0; k < fens.size(); ++k) EXPECT_EQ(wrong[k], 0) << fens[k];
}

TEST_F(TablebaseProbe, NoTablesMeansNoProbeLimitButBareKingsStillDraw) {
    TablebaseFixture empty;
    std::snprintf(TbPath, TbPathSize, "%s", empty.folder().c_str());
    InitTablebases();
    EXPECT_EQ(tablebasePieceLimit, -2);
    ASSERT_TRUE(SetupForTests("7k/8/6K1/8/8/8/8/R7 w - -"));
    EXPECT_EQ(ProbeTablebase(0, 0, 0), NoTablebaseResult);
    ASSERT_TRUE(SetupForTests("7k/8/6K1/8/8/8/8/8 b - -"));
    EXPECT_EQ(ProbeTablebase(3, 1, 0), 0);
}

TEST_F(TablebaseProbe, CacheSettingsThatGiveNoCacheAreReported) {
    struct Case {
        double megabytes;
        const char* line;
    };
    const std::vector<Case> cases = {
        {-3, "Tablebase cache: TbCache -3 gives no cache, tables are read block by block\n"},
        {0, "Tablebase cache: TbCache 0 gives no cache, tables are read block by block\n"},
        {1e30, "Tablebase cache: TbCache 1e+30 is more than the tables can use, 4096 MB taken\n"},
        {0.5, ""},
    };
    for (const Case& c : cases) {
        TbCache = c.megabytes;
        testing::internal::CaptureStdout();
        InitTablebases();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.substr(out.find('\n') + 1), c.line) << c.megabytes;
        ASSERT_TRUE(SetupForTests("7k/8/6K1/8/8/8/8/R7 w - -"));
        EXPECT_EQ(ProbeTablebase(0, 0, 0), 32766) << c.megabytes;
    }
}

// The engine with bad table settings: the access code's one line at start-up,
// then it plays on (without the tables, or without their cache).
TEST_F(TablebaseFiles, EngineReportsBadTablesInOneLineAndPlaysOn) {
    SKIP_WITHOUT_COMPRESSION();
    TablebaseFixture truncated, foreign;
    std::string bytes = TablebaseFixture::ReadFile(compressed->Path("krk.nbw.emd"));
    TablebaseFixture::WriteFile(truncated.Path("krk.nbw.emd"), bytes.substr(0, bytes.size() / 2));
    TablebaseFixture::WriteFile(foreign.Path("kqk.nbb"), std::string(5000, 'x'));
    const std::string tables = "Tablebases: 10 files registered from " + compressed->folder() + ", up to 3 men";
    struct Case {
        std::string path;
        const char* cache;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {compressed->Path("krk.nbw.emd"), "1",
         {"Tablebase folder " + compressed->Path("krk.nbw.emd") + " cannot be read: Not a directory"}},
        {truncated.folder(), "1", {"Tablebase file krk.nbw.emd not registered: truncated"}},
        {foreign.folder(), "1", {"Tablebase file kqk.nbb not registered: not a Tarnsel table file"}},
        {compressed->folder(), "-2", {tables, "Tablebase cache: TbCache -2 gives no cache, tables are read block by block"}},
        {compressed->folder(), "0", {tables, "Tablebase cache: TbCache 0 gives no cache, tables are read block by block"}},
        {compressed->folder(), "1e300",
         {tables, "Tablebase cache: TbCache 1e+300 is more than the tables can use, 4096 MB taken"}},
    };
    for (const Case& c : cases) {
        const std::string ini = "BookLearn FALSE\nHash 1\nTbPath " + c.path + "\nTbCache " + c.cache + "\n";
        EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.ini", ini}, {"krk.epd", "8/8/8/4k3/8/8/8/KR6 w - -\n"}});
        bool found = false;
        std::vector<std::string> lines = engine.WaitForLine("feature done=1", 10000, &found);
        ASSERT_TRUE(found) << ini;
        std::vector<std::string> between;
        bool inside = false;
        for (const std::string& l : lines) {
            if (l.rfind("Reading main book", 0) == 0) inside = false;
            if (inside) between.push_back(l);
            if (l.rfind("Hash size", 0) == 0) inside = true;
        }
        EXPECT_EQ(between, c.lines) << ini;
        engine.Send("setup krk.epd 1");
        engine.Send("st 1");
        engine.Send("go");
        engine.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, 10000, &found);
        EXPECT_TRUE(found) << ini;
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(5000), 0) << ini;
    }
}
