// The opening books: loading, the on-disk lookup, and the probe's weights,
// shares, exclusions and draw, with book files written by the test's own code.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <iomanip>
#include <map>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "control/game_control.h"
#include "knowledge/book.h"
#include "position/legal_moves.h"
#include "position/makemove.h"
#include "position/notation.h"
#include "position/position.h"
#include "search/search_fixture.h"
#include "search/search_limits.h"
#include "support/book_files.h"
#include "support/engine_process.h"
#include "support/test_position_setup.h"

namespace {

class BookTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        InitForTests();
        char pattern[] = "/tmp/tarnsel-book-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        bookMisses = 0;
    }
    void TearDown() override {
        Load("", mainBook);
        Load("", styleBook);
        const std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // LoadBook on a file of the test folder ("" for a missing one); returns what it printed.
    std::string Load(const std::string& name, OpeningBook& book) {
        testing::internal::CaptureStdout();
        LoadBook((dir + "/" + (name.empty() ? "missing" : name)).c_str(), book);
        return testing::internal::GetCapturedStdout();
    }
    void Books(const std::vector<TestBookRecord>& main, const std::vector<TestBookRecord>& style) {
        ASSERT_TRUE(WriteFileBytes(dir + "/main", BookFileBytes(main)));
        ASSERT_TRUE(WriteFileBytes(dir + "/style", BookFileBytes(style)));
        Load("main", mainBook);
        Load("style", styleBook);
    }

    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = list;
    std::string printed;

    void LegalList() { end = GenerateLegalMoves(list); }
    // Probes the legal list of the side to move; returns the entries left.
    int Probe() {
        LegalList();
        testing::internal::CaptureStdout();
        end = pos.sideToMove == 0 ? ProbeBookWhite(list, end) : ProbeBookBlack(list, end);
        printed = testing::internal::GetCapturedStdout();
        return static_cast<int>(end - list);
    }
    std::string Text(int i) const {
        char t[MoveTextSize];
        MoveToText(t, list[i].move);
        return t;
    }
    bool InList(const char* text) const {
        for (int i = 0; i < end - list; ++i)
            if (Text(i) == text) return true;
        return false;
    }
};

TEST_F(BookTest, LoadAcceptsOnlyHeaderPlusWholeRecords) {
    struct Case {
        int bytes;  // -1: no file
        const char* printed;
    } cases[] = {
        {-1, "ERROR: opening book was damaged\n"}, {0, "ERROR: opening book was damaged\n"},
        {3, "ERROR: opening book was damaged\n"},  {4, "found 0 positions in opening book\n"},
        {43, "ERROR: opening book was damaged\n"}, {44, "found 1 positions in opening book\n"},
        {84, "found 2 positions in opening book\n"}, {85, "ERROR: opening book was damaged\n"},
    };
    for (const Case& c : cases) {
        std::string name;
        if (c.bytes >= 0) {
            name = "b" + std::to_string(c.bytes);
            ASSERT_TRUE(WriteFileBytes(dir + "/" + name, std::string(c.bytes, '\x11')));
        }
        EXPECT_EQ(Load(name, mainBook), c.printed) << c.bytes;
        const bool valid = c.printed[0] == 'f';
        EXPECT_EQ(mainBook.recordBytes, valid ? static_cast<uint32_t>(c.bytes - 4) : 0u) << c.bytes;
        EXPECT_EQ(mainBook.stream != nullptr, valid) << c.bytes;
    }
}

// Positions along random games: every one is found with its own count, the
// first and last record included, and keys with bytes of 0x80 and above (a
// Black man in the high half) sort before the others.
TEST_F(BookTest, LookupFindsEveryRecordOnDisk) {
    std::mt19937 rng(12345);
    std::vector<TestBookRecord> records, absent;
    std::set<std::string> seen;
    for (int game = 0; game < 40; ++game) {
        InitForTests();
        for (int ply = 0; ply < 14; ++ply) {
            LegalList();
            if (end == list) break;
            const Move m = list[rng() % (end - list)].move;
            char text[MoveTextSize];
            MoveToText(text, m);
            ASSERT_EQ(TryUserMove(text), 1);
            TestBookRecord r = RecordOfBoard(pos.sideToMove, 0, 0);
            const std::string key(reinterpret_cast<char*>(r.key), 33);
            if (!seen.insert(key).second) continue;
            r.count = static_cast<int32_t>(records.size() + absent.size()) + 1;
            (rng() % 4 == 0 ? absent : records).push_back(r);
        }
    }
    ASSERT_GT(records.size(), 300u);
    ASSERT_TRUE(WriteFileBytes(dir + "/main", BookFileBytes(records)));
    EXPECT_EQ(Load("main", mainBook), "found " + std::to_string(records.size()) + " positions in opening book\n");

    // Re-create each position by the board alone: the key is all the lookup reads.
    auto lookUp = [&](const TestBookRecord& r, int side) {
        ClearBoard();
        for (int i = 0; i < 64; ++i) {
            const int rank = 1 + i / 8, file = 1 + i % 8;
            const uint8_t byte = r.key[i / 2];
            pos.board[10 * (10 - rank) + file].piece = i % 2 == 0 ? byte & 15 : byte >> 4;
        }
        pos.sideToMove = side;
        return BookLookup(mainBook);
    };
    for (const TestBookRecord& r : records) {
        const BookAnswer a = lookUp(r, r.key[32]);
        EXPECT_EQ(a.count, r.count);
        EXPECT_EQ(lookUp(r, 1 - r.key[32]).count, -1);
    }
    for (const TestBookRecord& r : absent) {
        const BookAnswer a = lookUp(r, r.key[32]);
        EXPECT_EQ(a.count, -1);
        EXPECT_EQ(a.styleClass, StyleNotFound);
    }
    // "bench" switches a book off by its size alone.
    const uint32_t saved = mainBook.recordBytes;
    mainBook.recordBytes = 1;
    EXPECT_EQ(lookUp(records.front(), records.front().key[32]).count, -1);
    mainBook.recordBytes = saved;
    EXPECT_EQ(lookUp(records.back(), records.back().key[32]).count, records.back().count);
}

struct ProbeCase {
    const char* name;
    const char* fen;
    std::vector<std::tuple<const char*, int32_t>> main;        // move, count
    std::vector<std::tuple<const char*, int, int32_t>> style;  // move, class, count
    const char* printed;   // the candidate lines
    int left;              // entries left (1 when a book move was chosen)
    const char* removed;   // a move that must be gone from the list, or ""
};

const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const AfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";

TEST_F(BookTest, ProbeWeightsAndShares) {
    const ProbeCase cases[] = {
        {"seen once is never played", Start, {{"e2e4", 1}, {"d2d4", 1}}, {}, "", 20, ""},
        {"halved above 32000", Start, {{"e2e4", 40000}, {"d2d4", 20000}}, {}, "e2e4\t 66.6 %\nd2d4\t 33.3 %\n", 1, ""},
        {"only line beats every count", Start, {{"e2e4", 100000}, {"c2c4", 1}}, {{"c2c4", 4, 0}},
         "c2c4\t  100 %\n", 1, ""},
        {"own line times seven, playable times two", Start, {{"e2e4", 10}, {"d2d4", 10}, {"c2c4", 10}},
         {{"d2d4", 0, 0}, {"c2c4", 2, 5}}, "d2d4\t   70 %\nc2c4\t   20 %\ne2e4\t   10 %\n", 1, ""},
        {"a style line alone is a book move", Start, {}, {{"g1f3", 0, 0}}, "g1f3\t  100 %\n", 1, ""},
        {"Black's line removed for White", Start, {{"e2e4", 1}}, {{"e2e4", 1, 0}}, "", 19, "e2e4"},
        {"White's line removed for Black", AfterE4, {{"e7e5", 1}}, {{"e7e5", 0, 0}}, "", 19, "e7e5"},
        {"Black's own line", AfterE4, {{"e7e5", 3}, {"c7c5", 3}}, {{"c7c5", 1, 0}},
         "c7c5\t 87.5 %\ne7e5\t 12.5 %\n", 1, ""},
        {"unknown class removes", Start, {{"e2e4", 5}, {"d2d4", 5}}, {{"d2d4", 3, 0}}, "e2e4\t  100 %\n", 1, ""},
        {"negative style count is absent", Start, {{"e2e4", 6}, {"d2d4", 4}}, {{"d2d4", 4, -1}},
         "e2e4\t   60 %\nd2d4\t   40 %\n", 1, ""},
        {"counts near the 32-bit limit", Start, {{"e2e4", INT32_MAX}, {"d2d4", INT32_MAX}, {"c2c4", -7}},
         {{"d2d4", 4, 0}, {"e2e4", 4, 0}}, "", 1, ""},
    };
    for (const ProbeCase& c : cases) {
        InitForTests();
        ASSERT_TRUE(SetupForTests(c.fen));
        std::vector<TestBookRecord> main, style;
        for (auto& [move, count] : c.main) main.push_back(RecordAfterMove(move, 0, count));
        for (auto& [move, cls, count] : c.style) style.push_back(RecordAfterMove(move, cls, count));
        Books(main, style);
        bookMisses = 0;
        EXPECT_EQ(Probe(), c.left) << c.name;
        if (std::strcmp(c.name, "counts near the 32-bit limit") == 0) {
            // Both capped alike: an even split, whatever the order.
            EXPECT_NE(printed.find("\t   50 %\n"), std::string::npos) << printed;
        } else {
            EXPECT_EQ(printed, c.printed) << c.name;
        }
        if (c.left == 1) {
            EXPECT_NE(printed.find(Text(0) + "\t"), std::string::npos) << c.name;
        }
        if (c.removed[0] != 0) {
            EXPECT_FALSE(InList(c.removed)) << c.name;
        }
        EXPECT_EQ(bookMisses, c.left == 1 ? 0 : 1) << c.name;
        EXPECT_EQ(pos.sideToMove, c.fen == Start ? 0 : 1) << c.name;
    }
}

TEST_F(BookTest, RepeatingMoveIsNeverPicked) {
    Books({RecordAfterMove("e2e4", 0, 1000), RecordAfterMove("d2d4", 0, 2)}, {});
    LegalList();
    for (MoveEntry* e = list; e < end; ++e) {
        char t[MoveTextSize];
        MoveToText(t, e->move);
        if (std::strcmp(t, "e2e4") == 0) e->score = RepetitionMark;
    }
    testing::internal::CaptureStdout();
    end = ProbeBookWhite(list, end);
    printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(end - list, 1);
    EXPECT_EQ(Text(0), "d2d4");
    EXPECT_EQ(printed, "d2d4\t  100 %\n");
}

TEST_F(BookTest, ThreeMissesSwitchTheBookOff) {
    Books({RecordAfterMove("e2e4", 0, 50)}, {});
    ASSERT_TRUE(SetupForTests(AfterE4));  // not in the book
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Probe(), 20);
        EXPECT_EQ(bookMisses, i);
    }
    ASSERT_TRUE(SetupForTests(Start));
    LegalList();
    const int before = static_cast<int>(end - list);
    const int32_t firstScore = list[0].score;
    testing::internal::CaptureStdout();
    MoveEntry* after = ProbeBookWhite(list, end);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(after - list, before);
    EXPECT_EQ(list[0].score, firstScore);
}

// The draw follows the weights over many probes: 3 to 1, and 3 to 2 with a
// sum of 20000, where a draw taken modulo the sum gave the first move 73 %.
TEST_F(BookTest, DrawFollowsTheWeights) {
    struct Case {
        int32_t e4, d4;
        double share;
    };
    for (const Case& c : {Case{30, 10, 0.75}, Case{12000, 8000, 0.6}}) {
        Books({RecordAfterMove("e2e4", 0, c.e4), RecordAfterMove("d2d4", 0, c.d4)}, {});
        SeedRandom(99);
        int e4 = 0, d4 = 0;
        for (int i = 0; i < 800; ++i) {
            bookMisses = 0;
            ASSERT_EQ(Probe(), 1);
            (Text(0) == "e2e4" ? e4 : d4) += 1;
        }
        EXPECT_EQ(e4 + d4, 800);
        EXPECT_NEAR(e4 / 800.0, c.share, 0.06) << c.e4 << " to " << c.d4;
    }
}

// Garbage of the right size: unsorted real records mixed with random bytes
// (piece codes 7, 14 and 15, huge and negative counts, odd classes). The
// probe may only ever return a move of the legal list.
TEST_F(BookTest, GarbageBooksYieldOnlyLegalMoves) {
    std::mt19937 rng(777);
    std::vector<TestBookRecord> main, style;
    const char* replies[] = {"e2e4", "d2d4", "g1f3", "c2c4", "b1c3", "f2f4"};
    for (const char* m : replies) {
        main.push_back(RecordAfterMove(m, static_cast<int>(rng() % 256), static_cast<int32_t>(rng())));
        style.push_back(RecordAfterMove(m, static_cast<int>(rng() % 6), static_cast<int32_t>(rng())));
    }
    for (int i = 0; i < 200; ++i) {
        TestBookRecord r{};
        for (uint8_t& b : r.key) b = static_cast<uint8_t>(rng());
        r.styleClass = static_cast<uint8_t>(rng());
        r.count = static_cast<int32_t>(rng());
        (i % 2 ? main : style).push_back(r);
    }
    std::shuffle(main.begin(), main.end(), rng);
    std::shuffle(style.begin(), style.end(), rng);
    ASSERT_TRUE(WriteFileBytes(dir + "/main", BookFileBytes(main, false)));
    ASSERT_TRUE(WriteFileBytes(dir + "/style", BookFileBytes(style, false)));
    Load("main", mainBook);
    Load("style", styleBook);
    for (int round = 0; round < 50; ++round) {
        InitForTests();
        bookMisses = 0;
        LegalList();
        std::vector<Move> legal;
        for (MoveEntry* e = list; e < end; ++e) legal.push_back(e->move);
        const int left = Probe();
        ASSERT_LE(left, static_cast<int>(legal.size()));
        for (int i = 0; i < left; ++i)
            EXPECT_NE(std::find(legal.begin(), legal.end(), list[i].move), legal.end());
    }
}

// A second reading of the probe, written from the rules alone and kept simple:
// the answers of the two books for each move are known to the test, and the
// probe's printed lines, the list it leaves, its miss count and its draw are
// compared with the engine's over many random books in positions with
// castling, en passant and promotions, for both sides.
struct ReferenceAnswer {
    int styleClass = StyleNotFound;
    int32_t count = -1;
};
struct ReferenceEntry {
    std::string text;
    Move move;
    int32_t score;
};
struct ReferenceResult {
    std::vector<ReferenceEntry> list;  // what is left; the choice alone on a hit
    std::string printed;
    int32_t misses;
    bool halved = false;
};

ReferenceResult ReferenceProbe(std::vector<ReferenceEntry> list, int side, int32_t misses, int draw,
                               const std::map<std::string, ReferenceAnswer>& style,
                               const std::map<std::string, ReferenceAnswer>& main) {
    if (misses >= 3) return {list, "", misses};
    auto answer = [](const std::map<std::string, ReferenceAnswer>& book, const std::string& move) {
        const auto it = book.find(move);
        return it == book.end() ? ReferenceAnswer{} : it->second;
    };
    auto remove = [&list](size_t i) {
        list[i] = list.back();
        list.pop_back();
    };
    bool onlyLine = false;
    for (size_t i = 0; i < list.size();) {
        if (list[i].score == RepetitionMark) {
            ++i;
            continue;
        }
        const ReferenceAnswer a = answer(style, list[i].text);
        if (a.count < 0) list[i].score = 1;
        else if (a.styleClass == side) list[i].score = 7;  // 0 for White, 1 for Black
        else if (a.styleClass == 2) list[i].score = 2;
        else if (a.styleClass == 4) list[i].score = 10, onlyLine = true;
        else {
            remove(i);
            continue;
        }
        ++i;
    }
    if (onlyLine) {
        for (size_t i = 0; i < list.size();) {
            if (list[i].score != 10) remove(i);
            else ++i;
        }
    }
    for (ReferenceEntry& e : list) {
        if (e.score == RepetitionMark) continue;
        const int32_t count = answer(main, e.text).count;
        // Products capped so that 256 of them add up within 32 bits.
        if (count > 0) e.score = static_cast<int32_t>(std::min<int64_t>(int64_t{e.score} * count, 8388607));
    }
    bool found = false;
    for (const ReferenceEntry& e : list) found = found || (e.score > 1 && e.score != RepetitionMark);
    if (!found) return {list, "", misses + 1};
    for (ReferenceEntry& e : list)
        if (e.score == 1 || e.score == RepetitionMark) e.score = 0;
    int64_t sum = 0;
    for (size_t i = 0; i < list.size();)
        if (list[i].score == 0) remove(i);
        else sum += list[i++].score;
    const bool halved = sum > 32000;
    while (sum > 32000) {
        sum = 0;
        for (ReferenceEntry& e : list) sum += e.score /= 2;
    }
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[i].score < list[j].score) std::swap(list[i], list[j]);
    std::ostringstream out;
    for (const ReferenceEntry& e : list) {
        const int tenths = static_cast<int>(static_cast<double>(e.score) / static_cast<double>(sum) * 1000);
        out << e.text << '\t' << std::setw(5) << tenths * 0.1 << " %\n";
    }
    const int64_t r = static_cast<int64_t>(draw) * sum / 32768;
    int64_t running = 0;
    for (const ReferenceEntry& e : list) {
        running += e.score;
        if (r < running) return {{e}, out.str(), misses, halved};
    }
    ADD_FAILURE() << "the draw ran past the sum";
    return {{}, out.str(), misses};
}

TEST_F(BookTest, ProbeAgreesWithASecondReading) {
    const char* const positions[] = {
        Start,
        AfterE4,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    };
    const int32_t counts[] = {-7, 0, 1, 1, 2, 2, 3, 5, 13, 100, 999, 12345, 40000, 70000, 5000000, INT32_MAX};
    const int classes[] = {0, 0, 1, 1, 2, 2, 3, 5, 255, 4};
    std::mt19937 rng(2026);
    int hits = 0, misses = 0, onlyLines = 0, halved = 0;
    for (int round = 0; round < 400; ++round) {
        InitForTests();
        const char* fen = positions[round % 6];
        ASSERT_TRUE(SetupForTests(fen));
        const int side = pos.sideToMove;
        LegalList();
        std::vector<ReferenceEntry> given;
        std::map<std::string, ReferenceAnswer> style, main;
        std::vector<TestBookRecord> styleRecords, mainRecords;
        // Most rounds draw from everything; one in four only from what weighs
        // nothing or excludes, so that misses shorten the list.
        const bool barren = rng() % 4 == 0;
        const int countKinds = barren ? 4 : rng() % 2 == 0 ? 11 : 16;  // small counts only, or all
        const int excluding[] = {1 - side, 3, 5, 255};
        for (int i = 0; i < end - list; ++i) {
            const std::string text = Text(i);
            list[i].score = rng() % 10 == 0 ? RepetitionMark : static_cast<int32_t>(rng() % 5000);
            given.push_back({text, list[i].move, list[i].score});
            if (rng() % 2 == 0) {
                main[text] = {static_cast<int>(rng() % 256), counts[rng() % countKinds]};
                mainRecords.push_back(RecordAfterMove(text.c_str(), main[text].styleClass, main[text].count));
            }
            if (rng() % 3 == 0) {
                // The only line rarely, so that most probes weigh many moves.
                const int cls = barren ? excluding[rng() % 4] : classes[rng() % (rng() % 4 == 0 ? 10 : 9)];
                const int32_t count = rng() % 5 == 0 ? -1 : static_cast<int32_t>(rng() % 4);
                style[text] = {cls, count};
                styleRecords.push_back(RecordAfterMove(text.c_str(), cls, count));
            }
        }
        Books(mainRecords, styleRecords);
        bookMisses = static_cast<int32_t>(rng() % 7 == 0 ? 3 : rng() % 3);
        const uint32_t seed = static_cast<uint32_t>(rng());
        SeedRandom(seed);
        const int draw = NextRandom();
        const int afterDraw = NextRandom();
        const ReferenceResult want = ReferenceProbe(given, side, bookMisses, draw, style, main);

        const TestBookRecord before = RecordOfBoard(side, 0, 0);
        SeedRandom(seed);
        testing::internal::CaptureStdout();
        MoveEntry* const start = list;
        end = side == 0 ? ProbeBookWhite(start, end) : ProbeBookBlack(start, end);
        printed = testing::internal::GetCapturedStdout();
        const bool hit = !want.printed.empty();
        const std::string where = std::string(fen) + ", round " + std::to_string(round);
        EXPECT_EQ(printed, want.printed) << where;
        EXPECT_EQ(bookMisses, want.misses) << where;
        EXPECT_EQ(pos.sideToMove, side) << where;
        EXPECT_EQ(std::memcmp(RecordOfBoard(side, 0, 0).key, before.key, 33), 0) << where;
        EXPECT_EQ(NextRandom(), hit ? afterDraw : draw) << where;  // one draw, on a hit only
        ASSERT_EQ(end - list, static_cast<long>(want.list.size())) << where;
        for (size_t i = 0; i < want.list.size(); ++i) {
            EXPECT_EQ(list[i].move, want.list[i].move) << where << ", entry " << i;
            EXPECT_EQ(list[i].score, want.list[i].score) << where << ", entry " << i;
        }
        if (hit) {
            ++hits;
            for (auto& [text, a] : style) onlyLines += a.styleClass == 4 && a.count >= 0;
            halved += want.halved;
        } else if (want.misses < 4 && want.misses > 0 && want.list.size() != given.size()) {
            ++misses;  // a miss that shortened the list
        }
    }
    // The random books reach every branch often enough to mean something.
    EXPECT_GT(hits, 200);
    EXPECT_GT(misses, 10);
    EXPECT_GT(onlyLines, 30);
    EXPECT_GT(halved, 60);
}

// A sum of exactly 32000 is not halved: the draw is scaled onto 32000.
TEST_F(BookTest, HalvingStartsAbove32000) {
    Books({RecordAfterMove("e2e4", 0, 16000), RecordAfterMove("d2d4", 0, 16000)}, {});
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SeedRandom(seed);
        const int r = NextRandom();
        SeedRandom(seed);
        bookMisses = 0;
        ASSERT_EQ(Probe(), 1);
        ASSERT_EQ(printed.size(), 2 * std::strlen("e2e4\t   50 %\n")) << printed;
        const std::string first = printed.substr(0, 4), second = printed.substr(13, 4);
        EXPECT_EQ(Text(0), r * 32000 / 32768 < 16000 ? first : second) << "draw " << r;
    }
}

// The root lets the book shorten its list before it searches: a move the
// style book excludes is not searched (even one that wins a queen), a single
// move left is played without search, and with the book off after three
// misses every move is searched again.
class BookRootTest : public SearchTest {
protected:
    std::string dir;
    void SetUp() override {
        SearchTest::SetUp();
        NoDeadlineAndNoInput();
        char pattern[] = "/tmp/tarnsel-bookroot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        LoadBook((dir + "/missing").c_str(), mainBook);
        LoadBook((dir + "/missing").c_str(), styleBook);
        testing::internal::GetCapturedStdout();
        SearchTest::TearDown();
        const std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
};

TEST_F(BookRootTest, StyleBookShortensTheRootList) {
    struct Case {
        const char* fen;
        std::vector<const char*> excluded;  // moves into a style record of the other side's class
        int32_t missesBefore;
        const char* played;  // the move played, or "" for any move not excluded
        bool searched;
    } cases[] = {
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - -", {"e4d5"}, 0, "", true},
        {"4k3/8/8/4p3/3Q4/8/8/4K3 b - -", {"e5d4"}, 2, "", true},
        {"k7/8/8/8/8/8/p7/K7 w - -", {"a1a2", "a1b1"}, 0, "a1b2", false},
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - -", {"e4d5"}, 3, "e4d5", true},
    };
    for (const Case& c : cases) {
        Setup(c.fen);
        std::vector<TestBookRecord> style;
        for (const char* m : c.excluded) style.push_back(RecordAfterMove(m, 1 - pos.sideToMove, 0));
        ASSERT_TRUE(WriteFileBytes(dir + "/style", BookFileBytes(style)));
        testing::internal::CaptureStdout();
        LoadBook((dir + "/missing").c_str(), mainBook);
        LoadBook((dir + "/style").c_str(), styleBook);
        testing::internal::GetCapturedStdout();
        bookMisses = c.missesBefore;
        searchLimits.depth = 3;
        const std::string played = Text(RootSearch());
        if (c.played[0] != 0) {
            EXPECT_EQ(played, c.played) << c.fen;
        } else {
            for (const char* m : c.excluded) EXPECT_NE(played, m) << c.fen;
        }
        EXPECT_EQ(thisThread.rootDepth, c.searched ? 3 : 0) << c.fen;
        EXPECT_EQ(bookMisses, std::min(c.missesBefore + 1, 3)) << c.fen;
    }
}

// The engine as an interface sees it: the start-up counts, the "book"
// command and a book move played without search.
TEST(BookEngine, StartUpBookCommandAndBookMove) {
    InitForTests();
    const std::string main = BookFileBytes({RecordAfterMove("e2e4", 0, 30), RecordAfterMove("d2d4", 0, 10)});
    const std::string style = BookFileBytes({RecordAfterMove("g2g4", 1, 0)});
    EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.book", main}, {"TSstyle.book", style}});
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("feature done=1", 10000, &found);
    ASSERT_TRUE(found);
    const std::vector<std::string> books(lines.end() - 6, lines.end() - 2);
    EXPECT_EQ(books, (std::vector<std::string>{"Reading main book...", "found 2 positions in opening book",
                                               "Reading style book...", "found 1 positions in opening book"}));
    engine.Send("book");
    EXPECT_EQ(engine.ReadLines(4, 5000),
              (std::vector<std::string>{"List of book moves", "e2e4\t   75 %", "d2d4\t   25 %", "end of list"}));
    engine.Send("white");
    engine.Send("go");
    lines = engine.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, 10000, &found);
    ASSERT_TRUE(found);
    const std::string move = lines.back();
    EXPECT_TRUE(move == "move e2e4" || move == "move d2d4") << move;
    // One thinking line at depth 99 with score 1, the move alone as its line.
    int bookLines = 0;
    for (const std::string& l : lines)
        if (l.rfind("99   1 ", 0) == 0 && l.size() > 6 && l.substr(l.size() - 6) == " " + move.substr(5) + " ") ++bookLines;
    EXPECT_EQ(bookLines, 1);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

}  // namespace
