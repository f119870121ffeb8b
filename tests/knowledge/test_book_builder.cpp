// The book builder and the engine together: books built from small PGN and
// line files are read by the engine, "book" shows the shares the counts
// give, and a game from the start follows the book.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/book_files.h"
#include "support/engine_process.h"
#include "support/shell.h"

namespace {

// Three games through 1. e4 and two through 1. d4, with the things a PGN
// reader must step over: tags, comments, variations, glyphs, move numbers
// glued to moves, and a game without a result before the next one's tags.
const char* const Games = R"([Event "one"]
[Site "?"]

1. e4 e5 2. Nf3 {the usual} Nc6 3. Bb5 a6 1-0

[Event "two"]
1.e4 e5 2.Nf3 Nc6 3.Bc4 (3. d4 exd4) Bc5 $1 *

[Event "three"]
1. e4 c5 2. Nf3 d6!? 1/2-1/2
[Event "four"]
1. d4 d5 2. c4 e6
[Event "five"]
; a comment line
1. d4 d5 2. c4 c6 0-1
)";

// En passant, a promotion with capture and both castlings, weighted 3.
const char* const SpecialMoves = R"([Weight "3"]
1. e4 d5 2. e5 f5 3. exf6 Nc6 4. fxg7 Nf6 5. gxh8=Q Bf5 6. Nf3 Qd7 7. Be2 O-O-O 8. O-O *
)";

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class BookBuilder : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char pattern[] = "/tmp/tarnsel-builder-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }

    // Runs the builder in the test folder; returns its exit status and its output.
    int Build(const std::string& arguments, std::string* output = nullptr) {
        const std::string command = "cd '" + dir + "' && '" TARNSEL_BOOK_BUILDER_PATH "' " + arguments + " >out.txt 2>&1";
        const int status = std::system(command.c_str());
        if (output != nullptr) *output = ReadFile(dir + "/out.txt");
        return status;
    }
    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(WriteFileBytes(dir + "/" + name, text)); }

    // The engine started on the built books; the start-up lines already read.
    std::vector<std::string> Engine(EngineProcess*& engine, const std::string& style = "") {
        std::vector<EngineProcess::File> files{{"Tarnsel.book", ReadFile(dir + "/Tarnsel.book")}};
        if (!style.empty()) files.push_back({"TSstyle.book", ReadFile(dir + "/" + style)});
        engine = new EngineProcess(files);
        bool found = false;
        std::vector<std::string> lines = engine->WaitForLine("feature done=1", 10000, &found);
        EXPECT_TRUE(found);
        return lines;
    }
    std::vector<std::string> BookCommand(EngineProcess& engine) {
        engine.Send("book");
        bool found = false;
        std::vector<std::string> lines = engine.WaitForLine("end of list", 5000, &found);
        EXPECT_TRUE(found);
        return lines;
    }
};

TEST_F(BookBuilder, SharesFromCountsStyleAndLeastCount) {
    Write("games.pgn", Games);
    Write("style.txt", "# e4 and the Sicilian are playable\n2 e4 c5\n");
    struct Case {
        const char* arguments;
        const char* style;  // style book arguments, or ""
        std::vector<std::string> book;
    } cases[] = {
        {"main games.pgn", "", {"List of book moves", "e2e4\t   60 %", "d2d4\t   40 %", "end of list"}},
        {"main --min-count 3 games.pgn", "", {"List of book moves", "e2e4\t  100 %", "end of list"}},
        {"main --plies 0 games.pgn", "", {"List of book moves", "end of list"}},
        {"main games.pgn", "style style.txt", {"List of book moves", "e2e4\t   75 %", "d2d4\t   25 %", "end of list"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Build(c.arguments), 0) << c.arguments;
        if (c.style[0] != 0) {
            ASSERT_EQ(Build(std::string(c.style) + " --out style.book"), 0);
        }
        EngineProcess* engine = nullptr;
        Engine(engine, c.style[0] != 0 ? "style.book" : "");
        EXPECT_EQ(BookCommand(*engine), c.book) << c.arguments;
        engine->Send("quit");
        EXPECT_EQ(engine->WaitExit(5000), 0);
        delete engine;
    }
}

// The engine plays White from the start: its first two moves come from the
// book (a depth-99 thinking line of score 1 each), along the lines it holds.
TEST_F(BookBuilder, GameFromTheStartFollowsTheBook) {
    Write("games.pgn", Games);
    ASSERT_EQ(Build("main games.pgn"), 0);
    EngineProcess* engine = nullptr;
    const std::vector<std::string> start = Engine(engine);
    EXPECT_NE(std::find(start.begin(), start.end(), "found 16 positions in opening book"), start.end());
    auto engineMove = [&] {
        bool found = false;
        std::vector<std::string> lines =
            engine->WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, 10000, &found);
        EXPECT_TRUE(found);
        int bookLines = 0;
        for (const std::string& l : lines) bookLines += l.rfind("99   1 ", 0) == 0;
        EXPECT_EQ(bookLines, 1);
        return found ? lines.back().substr(5) : std::string();
    };
    engine->Send("white");
    engine->Send("go");
    const std::string first = engineMove();
    ASSERT_TRUE(first == "e2e4" || first == "d2d4") << first;
    engine->Send(first == "e2e4" ? "e7e5" : "d7d5");
    EXPECT_EQ(engineMove(), first == "e2e4" ? "g1f3" : "c2c4");
    engine->Send("quit");
    EXPECT_EQ(engine->WaitExit(5000), 0);
    delete engine;
}

// Keys written after en passant, a promotion and castling are the keys the
// engine looks up: the book finds the last move of the line.
TEST_F(BookBuilder, SpecialMovesGiveTheEnginesKeys) {
    Write("special.pgn", SpecialMoves);
    std::string output;
    ASSERT_EQ(Build("main --plies 40 special.pgn", &output), 0);
    EXPECT_NE(output.find("15 positions"), std::string::npos) << output;
    EngineProcess* engine = nullptr;
    Engine(engine);
    engine->Send("force");
    for (const char* m : {"e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "b8c6", "f6g7", "g8f6", "g7h8q", "c8f5", "g1f3",
                          "d8d7", "f1e2", "e8c8"})
        engine->Send(m);
    EXPECT_EQ(BookCommand(*engine), (std::vector<std::string>{"List of book moves", "e1g1\t  100 %", "end of list"}));
    engine->Send("quit");
    EXPECT_EQ(engine->WaitExit(5000), 0);
    delete engine;
}

// Class 0 marks only what White's moves reach, class 1 only Black's; the dump
// shows the records, and a bad line is refused with its line number.
TEST_F(BookBuilder, StyleClassesByMoverAndDump) {
    Write("white.txt", "0 1. Nf3 d5 2. g3\n");
    Write("black.txt", "1 1. Nf3 d5 2. g3\n");
    Write("bad.txt", "2 e4 e5\n2 e4 e5 Ke3\n");
    std::string dump;
    ASSERT_EQ(Build("style --out w.book white.txt"), 0);
    ASSERT_EQ(Build("dump w.book", &dump), 0);
    EXPECT_EQ(dump,
              "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b class 0 count 1\n"
              "rnbqkbnr/ppp1pppp/8/3p4/8/5NP1/PPPPPP1P/RNBQKB1R b class 0 count 1\n"
              "2 records\n");
    ASSERT_EQ(Build("style --out b.book black.txt"), 0);
    ASSERT_EQ(Build("dump b.book", &dump), 0);
    EXPECT_EQ(dump, "rnbqkbnr/ppp1pppp/8/3p4/8/5N2/PPPPPPPP/RNBQKB1R w class 1 count 1\n1 records\n");
    std::string output;
    EXPECT_NE(Build("style --out bad.book bad.txt", &output), 0);
    EXPECT_NE(output.find("bad.txt:2: no legal move \"Ke3\""), std::string::npos) << output;
}

// A game with a FEN tag starts from that position: the book holds the
// positions after its own moves. A FEN that cannot be set up is reported with
// its file and line, and only that game is skipped.
TEST_F(BookBuilder, GamesWithAFenTagStartFromIt) {
    Write("fen.pgn", "[Event \"from the FEN\"]\n"
                     "[SetUp \"1\"]\n"
                     "[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2\"]\n"
                     "\n2. Nf3 Nc6 3. Bb5 *\n\n"
                     "[Event \"a rank short\"]\n"
                     "[SetUp \"1\"]\n"
                     "[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/PPPP1PPP/RNBQKBNR w KQkq - 0 2\"]\n"
                     "\n2. Nf3 *\n");
    std::string output, dump;
    ASSERT_EQ(Build("main --out fen.book fen.pgn", &output), 0) << output;
    EXPECT_EQ(output.find("no legal move"), std::string::npos) << output;
    EXPECT_NE(output.find("fen.pgn:9: bad FEN"), std::string::npos) << output;
    ASSERT_EQ(Build("dump fen.book", &dump), 0);
    for (const char* record : {"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b class 0 count 1\n",
                               "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w class 0 count 1\n",
                               "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b class 0 count 1\n",
                               "3 records\n"})
        EXPECT_NE(dump.find(record), std::string::npos) << record << "in\n" << dump;
}

// Style lines are read whole, however long: a line of 1,200 moves is one line
// (four positions), and the tail of a long line is never taken for a line of
// its own.
TEST_F(BookBuilder, StyleLinesOfAnyLength) {
    std::string shuffle = "2";
    for (int k = 0; k < 300; ++k) shuffle += " Nf3 Nf6 Ng1 Ng8";
    ASSERT_GT(shuffle.size(), 4096u);
    Write("long.txt", "# knights out and back\n" + shuffle + "\n");
    std::string output, dump;
    ASSERT_EQ(Build("style --out long.book long.txt", &output), 0) << output;
    ASSERT_EQ(Build("dump long.book", &dump), 0);
    EXPECT_NE(dump.find("\n4 records\n"), std::string::npos) << dump;

    Write("tail.txt", "2 e4" + std::string(4091, ' ') + "4 e4 e5\n");
    EXPECT_NE(Build("style --out tail.book tail.txt", &output), 0);
    EXPECT_NE(output.find("tail.txt:1: no legal move \"4\""), std::string::npos) << output;
}

// A book is written beside its target and renamed over it only when whole:
// a write that fails (here the file-size limit stands in for a full disk)
// leaves the old book as it was and no stray file behind; a good one replaces
// the old book with the permissions of any new file.
TEST_F(BookBuilder, AFailedWriteKeepsTheOldBook) {
    Write("games.pgn", Games);
    Write("style.txt", "2 e4 c5\n");
    const std::string data = TARNSEL_SOURCE_DIR "/tools/book_data/";
    const struct {
        const char* book;
        std::string small, large;
    } cases[] = {
        {"Tarnsel.book", "main --out Tarnsel.book games.pgn",
         "main --plies 40 --out Tarnsel.book '" + data + "book_lines.pgn'"},
        {"TSstyle.book", "style --out TSstyle.book style.txt",
         "style --out TSstyle.book '" + data + "style_lines.txt'"},
    };
    const mode_t mask = umask(0);
    umask(mask);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        ASSERT_EQ(Build(c.small), 0);
        const std::string old = ReadFile(dir + "/" + c.book);
        ASSERT_GT(old.size(), 4u);
        // One block of file size at most; the signal of a write past it ignored,
        // so that the write fails as on a full disk.
        std::string output;
        EXPECT_NE(std::system(("cd '" + dir + "' && (trap '' XFSZ; ulimit -f 1; exec '" TARNSEL_BOOK_BUILDER_PATH
                               "' " + c.large + ") >out.txt 2>&1")
                                  .c_str()),
                  0);
        output = ReadFile(dir + "/out.txt");
        EXPECT_NE(output.find("cannot write"), std::string::npos) << output;
        EXPECT_TRUE(ReadFile(dir + "/" + c.book) == old) << "the old book was damaged";
        std::string listing;
        RunShell("cd '" + dir + "' && ls", listing);
        std::istringstream names(listing);
        for (std::string name; std::getline(names, name);)
            EXPECT_TRUE(name == "Tarnsel.book" || name == "TSstyle.book" || name == "games.pgn" ||
                        name == "style.txt" || name == "out.txt")
                << "left behind: " << name;

        ASSERT_EQ(Build(c.large, &output), 0) << output;
        EXPECT_GT(ReadFile(dir + "/" + c.book).size(), old.size());
        struct stat info;
        ASSERT_EQ(stat((dir + "/" + c.book).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    }
}

// The books the build ships in the engine's working folder: read without
// damage, thousands of positions, and a spread of first moves.
TEST(ShippedBook, ReadAndVariedAtTheStart) {
    const std::string main = ReadFile(std::string(TARNSEL_RUN_DIR) + "/Tarnsel.book");
    const std::string style = ReadFile(std::string(TARNSEL_RUN_DIR) + "/TSstyle.book");
    ASSERT_GT(main.size(), 4u);
    EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.book", main}, {"TSstyle.book", style}});
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("feature done=1", 10000, &found);
    ASSERT_TRUE(found);
    const std::vector<std::string> books(lines.end() - 6, lines.end() - 2);
    EXPECT_EQ(books[1], "found " + std::to_string((main.size() - 4) / 40) + " positions in opening book");
    EXPECT_EQ(books[3], "found " + std::to_string((style.size() - 4) / 40) + " positions in opening book");
    EXPECT_GE((main.size() - 4) / 40, 10000u);
    engine.Send("book");
    lines = engine.WaitForLine("end of list", 5000, &found);
    ASSERT_TRUE(found);
    int wide = 0;
    for (const std::string& l : lines) {
        const size_t tab = l.find('\t');
        if (tab != std::string::npos && std::stod(l.substr(tab + 1)) >= 5.0) ++wide;
    }
    EXPECT_GE(wide, 4) << ::testing::PrintToString(lines);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// Chi-square values that a fitting distribution exceeds with probability
// 1/10000, by degrees of freedom (1 to 9).
const double ChiSquareOneIn10000[] = {15.14, 18.42, 21.11, 23.51, 25.74, 27.86, 29.88, 31.83, 33.72};

// Game after game from the start, the engine's first move out of the shipped
// books is drawn as often as the shares its "book" command shows say (the
// book's draw seeds itself from the clock: the bound is loose enough for any
// seed). A probe that always played its heaviest move, or ignored the weights,
// is far outside it.
TEST(ShippedBook, FirstMovesOfGamesFollowTheShares) {
    const std::string main = ReadFile(std::string(TARNSEL_RUN_DIR) + "/Tarnsel.book");
    const std::string style = ReadFile(std::string(TARNSEL_RUN_DIR) + "/TSstyle.book");
    EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.book", main}, {"TSstyle.book", style}});
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("book");
    bool found = false;
    const std::vector<std::string> list = engine.WaitForLine("end of list", 5000, &found);
    ASSERT_TRUE(found);
    std::map<std::string, double> share;  // in per cent
    for (const std::string& l : list) {
        const size_t tab = l.find('\t');
        if (tab != std::string::npos) share[l.substr(0, tab)] = std::stod(l.substr(tab + 1));
    }
    ASSERT_GE(share.size(), 3u) << ::testing::PrintToString(list);

    constexpr int Games = 200;
    std::map<std::string, int> played;
    for (int game = 0; game < Games; ++game) {
        engine.Send("new");
        engine.Send("go");
        const std::vector<std::string> lines =
            engine.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, 10000, &found);
        ASSERT_TRUE(found) << "game " << game;
        const std::string move = lines.back().substr(5);
        EXPECT_EQ(share.count(move), 1u) << move << " is not a book move";
        ++played[move];
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);

    // Pearson's test over the moves expected five times or more, the others
    // counted together (joined to the least expected group if still fewer).
    struct Group {
        double expected = 0;
        int observed = 0;
    };
    std::vector<Group> groups;
    Group rest;
    for (const auto& [move, percent] : share) {
        const Group g{Games * percent / 100, played.count(move) ? played[move] : 0};
        if (g.expected >= 5) {
            groups.push_back(g);
        } else {
            rest.expected += g.expected;
            rest.observed += g.observed;
        }
    }
    ASSERT_GE(groups.size(), 2u);
    if (rest.expected >= 5) {
        groups.push_back(rest);
    } else {
        Group& least = *std::min_element(groups.begin(), groups.end(),
                                         [](const Group& a, const Group& b) { return a.expected < b.expected; });
        least.expected += rest.expected;
        least.observed += rest.observed;
    }
    double chiSquare = 0;
    for (const Group& g : groups) chiSquare += (g.observed - g.expected) * (g.observed - g.expected) / g.expected;
    ASSERT_LE(groups.size() - 1, std::size(ChiSquareOneIn10000));
    EXPECT_LT(chiSquare, ChiSquareOneIn10000[groups.size() - 2])
        << "first moves " << ::testing::PrintToString(played) << " against shares " << ::testing::PrintToString(share);
    EXPECT_GE(played.size(), 3u) << ::testing::PrintToString(played);
}

}  // namespace
