// The engine as a chess interface sees it: start-up lines, board display,
// set-up from files, edit mode, bad input, and the end of input.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/timing.h"

namespace {

const std::vector<std::string> InitialBoard = {
    "\t\tr n b q k b n r ", "\t\tp p p p p p p p ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ",
    "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\tP P P P P P P P ", "\t\tR N B Q K B N R ",
};

// Sends a command and then "display", returning everything printed up to the
// end of the board (the last of the eight board lines).
std::vector<std::string> CommandThenBoard(EngineProcess& engine, const std::string& command) {
    engine.Send(command);
    engine.Send("display");
    engine.Send("echo-marker");
    bool found = false;
    std::vector<std::string> lines =
        engine.WaitForLine("Error (unknown command): echo-marker", 10000, &found);
    EXPECT_TRUE(found) << command;
    if (found) lines.pop_back();
    return lines;
}

std::vector<std::string> LastBoard(const std::vector<std::string>& lines) {
    if (lines.size() < 8) return lines;
    return std::vector<std::string>(lines.end() - 8, lines.end());
}

TEST(Engine, StartUpLinesInOrder) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("feature done=1", 10000, &found);
    ASSERT_TRUE(found);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Tarnsel");
    EXPECT_FALSE(lines[1].empty());
    EXPECT_EQ(lines[2], "feature done=0");
    // No book files in the folder: both are reported damaged.
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Reading main book...", "ERROR: opening book was damaged",
                                              "Reading style book...", "ERROR: opening book was damaged",
                                              "feature myname=\"Tarnsel 2.79a\"", "feature done=1"}));
    // Between them only the configuration's own lines (no file here: it is written).
    const std::vector<std::string> middle(lines.begin() + 3, lines.end() - 6);
    EXPECT_EQ(middle, (std::vector<std::string>{"WARNING: Tarnsel.ini not found, create new",
                                                "Hash size 16777216 bytes"}));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, DisplayOfTheInitialPosition) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("display");
    EXPECT_EQ(engine.ReadLines(8, 5000), InitialBoard);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, EndOfInputEndsTheProgramPromptly) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("display");
    engine.CloseInput();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(engine.WaitExit(5000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(engine.ReadUntilQuiet(500), InitialBoard);  // output flushed before the end
}

TEST(Engine, EndOfInputInTheMiddleOfACommand) {
    for (const char* partial : {"level 40", "setup", "result", "edit\n#", "perft"}) {
        EngineProcess engine;
        ASSERT_TRUE(engine.WaitReady());
        engine.Send(partial);
        engine.CloseInput();
        EXPECT_EQ(engine.WaitExit(5000), 0) << partial;
    }
}

TEST(Engine, SetupFromAFileLine) {
    const std::string file =
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"
        "4k3/8/8/8/8/8/4P3/4K3 w - - bm e4; id \"second\";\r\n"
        "not a position\n";
    EngineProcess engine({{"positions.epd", file}});
    ASSERT_TRUE(engine.WaitReady());

    std::vector<std::string> lines = CommandThenBoard(engine, "setup positions.epd 2");
    // "setup" shows the board itself, then "display" shows it again.
    const std::vector<std::string> second = {
        "\t\t. . . . k . . . ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ",
        "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\t. . . . P . . . ", "\t\t. . . . K . . . ",
    };
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), second);
    EXPECT_EQ(LastBoard(lines), second);

    // Missing lines and files: the error, and the board stays.
    for (const char* command : {"setup positions.epd 9", "setup missing.epd 1", "setup positions.epd 4"}) {
        lines = CommandThenBoard(engine, command);
        ASSERT_FALSE(lines.empty()) << command;
        EXPECT_EQ(lines.front(), "Error file reading") << command;
        EXPECT_EQ(lines.size(), 17u) << command;
        EXPECT_EQ(LastBoard(lines), second) << command;
    }
    // A line number that is no number changes nothing and shows no board.
    lines = CommandThenBoard(engine, "setup positions.epd x");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.front(), "Error (not a number): setup");
    EXPECT_EQ(LastBoard(lines), second);
    // Numbers below 1 name the first line, as 1 does.
    for (const char* command : {"setup positions.epd 0", "setup positions.epd -5", "setup positions.epd 1"}) {
        lines = CommandThenBoard(engine, command);
        ASSERT_EQ(lines.size(), 16u) << command;
        EXPECT_EQ(LastBoard(lines), InitialBoard) << command;
        engine.Send("setup positions.epd 2");
        engine.ReadLines(8, 5000);
    }
    // A line that is no position.
    lines = CommandThenBoard(engine, "setup positions.epd 3");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Error", 0), 0u) << lines.front();
    EXPECT_EQ(LastBoard(lines), second);

    // The set-up position is played from: e2e4 is legal, and "undo" after a set-up has nothing.
    engine.Send("setup positions.epd 2");
    engine.ReadLines(8, 5000);
    lines = CommandThenBoard(engine, "undo");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Error undo: no moves");
    lines = CommandThenBoard(engine, "e2e4");
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4], "\t\t. . . . P . . . ");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, BadPositionLinesLeaveTheGameAsItWas) {
    const std::string file =
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -\n"
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -\n"
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8/8 w KQkq -\n"
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w\n"
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -\n"
        "k7/8/8/8/8/NNNNNNNN/NNN5/K7 w - -\n"
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4\n"
        "4k3/8/8/8/8/8/4R3/4K3 w - -\n" +
        std::string(5000, 'p') + "\n";
    EngineProcess engine({{"bad.epd", file}});
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("force");
    engine.Send("e2e4");  // a game in progress: the bad lines must not disturb it
    for (int line = 1; line <= 9; ++line) {
        std::vector<std::string> lines = CommandThenBoard(engine, "setup bad.epd " + std::to_string(line));
        ASSERT_EQ(lines.size(), 17u) << line;
        EXPECT_EQ(lines.front().rfind("Error", 0), 0u) << line << ": " << lines.front();
        EXPECT_EQ(lines[5], "\t\t. . . . P . . . ") << line;
    }
    // The game goes on: Black's reply is legal, and undo takes back both moves.
    std::vector<std::string> lines = CommandThenBoard(engine, "e7e5");
    EXPECT_EQ(lines[1], "\t\tp p p p . p p p ");
    engine.Send("undo");
    lines = CommandThenBoard(engine, "undo");
    EXPECT_EQ(lines, InitialBoard);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// Started without "new" the engine plays Black; a move taken back with
// "undo" leaves it playing neither side, so it does not answer again.
TEST(Engine, PlaysBlackFromTheStartAndNeitherSideAfterUndo) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("sd 2");
    engine.Send("e2e4");
    bool moved = false;
    engine.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, 10000, &moved);
    EXPECT_TRUE(moved);
    std::vector<std::string> lines = CommandThenBoard(engine, "undo");
    for (const std::string& l : lines) EXPECT_NE(l.rfind("move ", 0), 0u) << l;
    EXPECT_EQ(LastBoard(lines)[3], "\t\t. . . . . . . . ");
    EXPECT_EQ(LastBoard(lines)[4], "\t\t. . . . P . . . ");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, EditModeDerivesCastlingRights) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("edit");
    for (const char* word : {"#", "c", "Ke8", "Ra8", "c", "Ke1", "."}) engine.Send(word);
    const std::vector<std::string> board = {
        "\t\tr . . . k . . . ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ",
        "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\t. . . . K . . . ",
    };
    EXPECT_EQ(engine.ReadLines(8, 5000), board);
    // Black to move (engine on White's side, so it does not think): e8c8 is
    // listed, e8g8 is not; White has no castling at all.
    engine.Send("black");
    engine.Send("list");
    std::vector<std::string> lines = engine.ReadLines(3, 5000);
    std::string all;
    for (const std::string& l : lines) all += l;
    EXPECT_NE(all.find("e8c8"), std::string::npos) << all;
    EXPECT_EQ(all.find("e8g8"), std::string::npos) << all;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, EditModeOddWordsAndRefusedPositions) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    // Junk words are passed over; a man placed on an occupied square replaces it;
    // a second king moves the king.
    engine.Send("edit");
    for (const char* word : {"#", "x", "K", "Kz9", "Qa", "Ke1", "Ke2", "Pd2", "Nd2", "c", "Ke8", "."})
        engine.Send(word);
    const std::vector<std::string> board = {
        "\t\t. . . . k . . . ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ",
        "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\t. . . N K . . . ", "\t\t. . . . . . . . ",
    };
    EXPECT_EQ(engine.ReadLines(8, 5000), board);
    // Eleven White knights: the list holds ten, the eleventh is refused with a line.
    engine.Send("edit");
    engine.Send("#");
    for (const char* s : {"a1", "b1", "c1", "d1", "f1", "g1", "h1", "a2", "b2", "c2", "d2"})
        engine.Send(std::string("N") + s);
    for (const char* word : {"Ke1", "c", "Ke8", "."}) engine.Send(word);
    std::vector<std::string> lines = engine.ReadLines(9, 5000);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].rfind("Error", 0), 0u);
    EXPECT_EQ(lines[7], "\t\tN N N . . . . . ");
    EXPECT_EQ(lines[8], "\t\tN N N N K N N N ");
    // A position without a Black king is refused and the one before comes back.
    engine.Send("edit");
    for (const char* word : {"#", "Ke1", "Qd1", "."}) engine.Send(word);
    lines = engine.ReadLines(9, 5000);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].rfind("Error", 0), 0u) << lines[0];
    EXPECT_EQ(lines[8], "\t\tN N N N K N N N ");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, UnknownWordsAndOverlongWords) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("foo");
    engine.Send(std::string(150, 'y') + " e2e5 Display");
    std::vector<std::string> lines = engine.ReadLines(4, 5000);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Error (unknown command): foo");
    EXPECT_EQ(lines[1], "Error (unknown command): " + std::string(99, 'y'));
    EXPECT_EQ(lines[2], "Error (unknown command): e2e5");
    EXPECT_EQ(lines[3], "Error (unknown command): Display");
    // Without book files "book" has no candidates between its framing lines.
    engine.Send("book");
    EXPECT_EQ(engine.ReadLines(2, 5000), (std::vector<std::string>{"List of book moves", "end of list"}));
    // A NUL inside a word does not cut it short: the whole word is unknown,
    // shown with the NUL as \0, and nothing is played or ended.
    engine.Send(std::string("e2e4\0junk quit\0", 15));
    EXPECT_EQ(engine.ReadLines(2, 5000), (std::vector<std::string>{"Error (unknown command): e2e4\\0junk",
                                                                     "Error (unknown command): quit\\0"}));
    lines = CommandThenBoard(engine, "force");
    EXPECT_EQ(LastBoard(lines), InitialBoard);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, LevelTimeAndResult) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    // "perft" stamps the clock and prints the three limits the level gives.
    engine.Send("time 10500");
    engine.Send("level 40 5 0");
    engine.Send("perft 1");
    std::vector<std::string> lines = engine.ReadLines(4, 5000);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "time1 = 151");
    EXPECT_EQ(lines[1], "time2 = 755");
    EXPECT_EQ(lines[2], "time3 = 1510");
    EXPECT_EQ(lines[3].rfind("Total nodes: 20\ttime: ", 0), 0u) << lines[3];
    engine.Send("level 0 2:30 12");
    engine.Send("perft 1");
    lines = engine.ReadLines(3, 5000);
    EXPECT_EQ(lines, (std::vector<std::string>{"time1 = 751", "time2 = 3755", "time3 = 7510"}));
    engine.ReadLines(1, 5000);
    // Words that are no numbers change nothing and do not stick.
    engine.Send("level forty 5 0");
    engine.Send("time soon");
    engine.Send("perft x");
    engine.Send("perft 0");
    engine.Send("perft -3");
    engine.Send("perft 1");
    lines = engine.ReadLines(7, 5000);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Error (not a number): level");
    EXPECT_EQ(lines[1], "Error (not a number): time");
    EXPECT_EQ(lines[2], "Error (not a number): perft");
    EXPECT_EQ(lines[3], "time1 = 751");

    // "result *" keeps the game going (the engine is kept from moving) and drops the rest of the line.
    engine.Send("force");
    engine.Send("result * {the game was adjourned}");
    engine.Send("e2e4");
    engine.Send("display");
    lines = engine.ReadLines(9, 5000);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "WARINING: book learning does not implemented in this version");
    EXPECT_EQ(lines[5], "\t\t. . . . P . . . ");
    // A decisive result ends the game: moves are no longer accepted.
    engine.Send("result 1/2-1/2 {Draw agreed} and more words");
    engine.Send("e7e5");
    lines = engine.ReadLines(2, 5000);
    EXPECT_EQ(lines, (std::vector<std::string>{"WARINING: book learning does not implemented in this version",
                                               "Error (unknown command): e7e5"}));
    // A new game takes moves again.
    engine.Send("new");
    engine.Send("force");
    engine.Send("e2e4");
    engine.Send("display");
    lines = engine.ReadLines(9, 5000);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "tellics kibitz Hello! I am Tarnsel 2.79!");
    EXPECT_EQ(lines[5], "\t\t. . . . P . . . ");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// xboard sends the increment in seconds with a fraction ("level 0 0:20 0.2");
// it is kept in centiseconds, rounded, and whole seconds keep their meaning.
TEST(Engine, LevelIncrementInDecimalSeconds) {
    struct Row {
        const char* level;
        const char* time;
        std::vector<std::string> limits;
    };
    const Row rows[] = {
        {"level 0 0:20 0.2", "time 2000", {"time1 = 32", "time2 = 160", "time3 = 320"}},
        {"level 0 0:01 0.1", "time 2000", {"time1 = 27", "time2 = 135", "time3 = 270"}},
        {"level 0 1 0.155", "time 2000", {"time1 = 30", "time2 = 150", "time3 = 300"}},  // 15.5 cs -> 16
        {"level 0 2 12", "time 12000", {"time1 = 774", "time2 = 3870", "time3 = 7740"}},
        {"level 40 5 0", "time 30000", {"time1 = 446", "time2 = 2230", "time3 = 4460"}},
        {"level 0 2 12.", "time 12000", {"time1 = 774", "time2 = 3870", "time3 = 7740"}},
    };
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    for (const Row& row : rows) {
        engine.Send(row.level);
        engine.Send(row.time);
        engine.Send("perft 1");
        std::vector<std::string> lines = engine.ReadLines(4, 5000);
        ASSERT_EQ(lines.size(), 4u) << row.level;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), row.limits) << row.level;
    }
    // Not numbers: the level is refused as before and the last one stays.
    for (const char* bad : {"level 0 1 0.x", "level 0 1 .", "level 0 1 1.2.3", "level 0 1 -"}) {
        engine.Send(bad);
        EXPECT_EQ(engine.ReadLines(1, 5000), std::vector<std::string>{"Error (not a number): level"}) << bad;
    }
    engine.Send("perft 1");
    EXPECT_EQ(engine.ReadLines(3, 5000),
              (std::vector<std::string>{"time1 = 774", "time2 = 3870", "time3 = 7740"}));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// A deep "perft" runs for a minute or more: a word arriving meanwhile ends it
// promptly (no count is reported) and is then carried out; so does the end of
// input. A count left alone is exact.
TEST(Engine, PerftEndsOnInputAndCountsExactlyOtherwise) {
    {
        EngineProcess engine;
        ASSERT_TRUE(engine.WaitReady());
        engine.Send("perft 7");
        EXPECT_EQ(engine.ReadLines(3, 5000).size(), 3u);  // the time lines
        engine.ReadUntilQuiet(300);
        const auto sent = std::chrono::steady_clock::now();
        engine.Send("display");
        bool found = false;
        std::vector<std::string> lines = engine.WaitForLine(InitialBoard.back(), 5000 * SanitizedSlack, &found);
        ASSERT_TRUE(found) << "perft went on after the input";
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3 * SanitizedSlack));
        EXPECT_EQ(LastBoard(lines), InitialBoard);
        for (const std::string& l : lines) EXPECT_EQ(l.rfind("Total nodes", 0), std::string::npos) << l;
        engine.Send("perft 4");
        lines = engine.ReadLines(4, 20000);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3].rfind("Total nodes: 197281\ttime: ", 0), 0u) << lines[3];
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(5000), 0);
    }
    {
        EngineProcess engine;
        ASSERT_TRUE(engine.WaitReady());
        engine.Send("perft 7");
        engine.ReadLines(3, 5000);
        engine.CloseInput();
        EXPECT_EQ(engine.WaitExit(3000), 0) << "perft went on after the end of input";
    }
}

TEST(Engine, WhiteAndBlackHandTheMoveOver) {
    EngineProcess engine(std::vector<EngineProcess::File>{{"check.epd", "4k3/8/8/8/8/8/4R3/4K3 b - -\n"}});
    ASSERT_TRUE(engine.WaitReady());
    // A side change starts the record afresh: undo cannot take e2e4 back as a Black move.
    engine.Send("force");
    engine.Send("e2e4");
    engine.Send("white");
    engine.Send("force");
    std::vector<std::string> lines = CommandThenBoard(engine, "undo");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Error undo: no moves");
    EXPECT_EQ(lines[5], "\t\t. . . . P . . . ");
    EXPECT_EQ(lines[7], "\t\tP P P P . P P P ");
    // White to move after "white": d2d4 is accepted, and the list is White's.
    lines = CommandThenBoard(engine, "d2d4");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4], "\t\t. . . P P . . . ");
    // Black in check: handing the move to White would let it take the king.
    engine.Send("setup check.epd 1");
    engine.ReadLines(8, 5000);
    lines = CommandThenBoard(engine, "white");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].rfind("Error", 0), 0u) << lines[0];
    lines = CommandThenBoard(engine, "e8d8");  // still Black's move
    EXPECT_EQ(lines[0], "\t\t. . . k . . . . ");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, SwapScoreAndNotImplemented) {
    EngineProcess engine(std::vector<EngineProcess::File>{{"one.epd", "4k3/8/8/3p4/4P3/8/8/4K3 w - -\n"}});
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("setup one.epd 1");
    engine.ReadLines(8, 5000);
    engine.Send("swap");
    engine.Send("score");
    engine.Send("printbook");
    engine.Send("import");
    engine.Send("convert");
    engine.Send("xboard");
    engine.Send("random");
    engine.Send("?");
    engine.Send("end-marker");
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("Error (unknown command): end-marker", 5000, &found);
    ASSERT_TRUE(found);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "List of captures");
    EXPECT_EQ(lines[1], "e4d5 99");
    EXPECT_EQ(lines[2], "end of list");
    EXPECT_FALSE(lines[3].empty());
    EXPECT_EQ(lines[3].find_first_not_of("-0123456789"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "Not implemented");
    EXPECT_EQ(lines[5], "Not implemented");
    EXPECT_EQ(lines[6], "Not implemented");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, AnalyseModeSearchesUntilInputAndPlaysNothing) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("analyze");
    bool found = false;
    std::vector<std::string> lines = engine.WaitForLine("Start analyzing", 5000, &found);
    ASSERT_TRUE(found);
    std::string line;
    ASSERT_TRUE(engine.ReadLine(line, 5000));
    EXPECT_EQ(line.rfind("Eval = ", 0), 0u) << line;
    engine.Send("exit");
    engine.Send("display");
    lines = engine.WaitForLine(InitialBoard.back(), 10000, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(LastBoard(lines), InitialBoard);  // nothing was played
    for (const std::string& l : lines) EXPECT_NE(l.rfind("move ", 0), 0u) << l;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// An analysis has no limit of its own: after "nointer" it still stops on
// "exit", and "quit" ends the program.
TEST(Engine, NointerLeavesAnalysisListening) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("nointer");
    engine.Send("analyze");
    bool found = false;
    engine.WaitForLine([](const std::string& l) { return l.rfind("Eval = ", 0) == 0; }, 5000, &found);
    ASSERT_TRUE(found);
    engine.Send("exit");
    engine.Send("display");
    engine.WaitForLine(InitialBoard.back(), 10000, &found);
    EXPECT_TRUE(found) << "the analysis did not stop on exit";
    engine.Send("analyze");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(10000), 0);
}

// xboard polls an analysis with "." every few seconds: each is answered with
// the status line during the search, which goes on deepening; any other word
// still ends the analysis search and is carried out.
TEST(Engine, AnalysisAnswersStatusRequestsWithoutStopping) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("analyze");
    bool found = false;
    engine.WaitForLine("Start analyzing", 5000, &found);
    ASSERT_TRUE(found);
    engine.ReadUntilQuiet(200);
    std::vector<std::string> all;
    for (int request = 0; request < 3; ++request) {
        engine.Send(".");
        std::vector<std::string> lines =
            engine.WaitForLine([](const std::string& l) { return l.rfind("stat01: ", 0) == 0; }, 5000, &found);
        ASSERT_TRUE(found);
        all.insert(all.end(), lines.begin(), lines.end());
        // time nodes ply mvleft mvtot mvname
        std::istringstream status(lines.back().substr(8));
        long time = -1, nodes = -1, ply = -1, left = -1, total = -1;
        std::string move;
        status >> time >> nodes >> ply >> left >> total >> move;
        EXPECT_GE(time, 0) << lines.back();
        EXPECT_GT(nodes, 0) << lines.back();
        EXPECT_GE(ply, 1) << lines.back();
        EXPECT_EQ(total, 20) << lines.back();
        EXPECT_TRUE(left >= 0 && left < 20) << lines.back();
        EXPECT_EQ(move.size(), 4u) << lines.back();
        std::vector<std::string> more = engine.ReadUntilQuiet(200);
        all.insert(all.end(), more.begin(), more.end());
    }
    for (const std::string& l : all) {
        EXPECT_NE(l, "Start analyzing") << "the analysis was restarted";
        EXPECT_EQ(l.find("unknown command"), std::string::npos) << l;
    }
    engine.Send("e2e4");
    std::vector<std::string> lines = engine.WaitForLine("Start analyzing", 5000, &found);
    ASSERT_TRUE(found) << "a move did not end the analysis search";
    engine.Send("exit");
    engine.Send("display");
    lines = engine.WaitForLine("\t\tR N B Q K B N R ", 10000, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(lines[lines.size() - 4], "\t\t. . . . P . . . ");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, ListOfTheInitialPosition) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("list");
    std::vector<std::string> lines = engine.ReadLines(3, 5000);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1].size(), 60u);
    EXPECT_EQ(lines[2].size(), 60u);
    EXPECT_EQ(lines[1].substr(0, 6), "  h2h3");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Engine, EndOfInputWhileThinking) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady());
    engine.Send("time 100000");
    engine.Send("go");
    engine.CloseInput();
    EXPECT_EQ(engine.WaitExit(30000), 0);
    bool found = false;
    engine.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, 1000, &found);
    EXPECT_TRUE(found);
}

}  // namespace
