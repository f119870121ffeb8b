// Thinking on the opponent's time. Over pipes as an interface plays: the hit
// with a clock update in between, the miss, "quit" while pondering, a
// predicted promotion, a game the engine's own move has ended. In the
// process: the exact state a miss restores and a hit leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "control/control_state.h"
#include "control/game_control.h"
#include "control/ponder.h"
#include "control/timeman.h"
#include "platform/input.h"
#include "position/gamerecord.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/setup.h"
#include "search/ordering.h"
#include "search/search_fixture.h"
#include "support/engine_process.h"
#include "support/stdin_pipe.h"

namespace {

constexpr int Timeout = 20000;

bool StartsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// A thinking line starts with the right-aligned depth.
bool IsThinkingLine(const std::string& line) {
    return line.size() > 2 && std::isdigit(static_cast<unsigned char>(line[1])) &&
           (line[0] == ' ' || std::isdigit(static_cast<unsigned char>(line[0])));
}

std::vector<std::string> WithoutThinking(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& l : lines)
        if (!IsThinkingLine(l)) kept.push_back(l);
    return kept;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The board lines DisplayBoard prints after the moves, played here from the
// initial position (or from fen) as an independent replay of the game.
std::vector<std::string> BoardAfter(const std::vector<std::string>& moves, const char* fen = nullptr) {
    InitForTests();
    control = ControlState{};
    testing::internal::CaptureStdout();
    if (fen != nullptr) SetupFromString(fen);
    for (const std::string& m : moves) EXPECT_EQ(TryUserMove(m.c_str()), 1) << m;
    DisplayBoard();
    std::istringstream out(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string l; std::getline(out, l);) lines.push_back(l);
    return lines;
}

// What the engine printed around its move and the start of pondering.
struct PonderStart {
    std::string move;       // the engine's move
    std::string predicted;  // the summary's expected reply
    std::vector<std::string> lines;
};

PonderStart WaitForPondering(EngineProcess& engine) {
    PonderStart start;
    bool found = false;
    start.lines = engine.WaitForLine("Pondering ... ", Timeout, &found);
    EXPECT_TRUE(found) << "the engine did not start pondering";
    for (const std::string& l : start.lines) {
        if (StartsWith(l, "move ")) start.move = l.substr(5);
        if (StartsWith(l, "tellics ") && l.find("pv = ") != std::string::npos)
            start.predicted = l.substr(l.find("pv = ") + 5);
    }
    return start;
}

class PonderOverPipes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.started());
        ASSERT_TRUE(engine.WaitReady(Timeout));
    }
    // Starts a game in which the engine plays White on a 30-second clock and ponders.
    // A search whose line ends at its own move leaves nothing to ponder on (a
    // slow build may stop there): then the game starts again.
    PonderStart StartGame() {
        PonderStart start;
        std::vector<std::string> next;
        for (int attempt = 0; attempt < 5; ++attempt) {
            for (const char* c : {"new", "hard", "time 3000", "otim 3000", "go"}) engine.Send(c);
            start = WaitForPondering(engine);
            next = engine.ReadLines(1, Timeout);
            if (next != std::vector<std::string>{"No move to ponder"}) break;
        }
        // The ponder search is stamped and its limits printed at once.
        const std::vector<std::string> rest = engine.ReadLines(2, Timeout);
        next.insert(next.end(), rest.begin(), rest.end());
        EXPECT_EQ(next, (std::vector<std::string>{"time1 = 37", "time2 = 185", "time3 = 370"}));
        return start;
    }
    // Stops pondering and returns the board the engine shows.
    std::vector<std::string> EngineBoard() {
        engine.Send("force");
        bool found = false;
        engine.WaitForLine("Abort pondering", Timeout, &found);
        EXPECT_TRUE(found);
        engine.Send("display");
        return engine.ReadLines(8, Timeout);
    }
    EngineProcess engine;
};

TEST_F(PonderOverPipes, HitAfterAClockUpdatePlaysTheAnswerAndPondersAgain) {
    const PonderStart start = StartGame();
    ASSERT_NE(start.predicted, "####");
    engine.Send("time 2900");
    engine.Send("otim 2900");
    engine.Send(Lower(start.predicted));

    bool found = false;
    std::vector<std::string> lines = WithoutThinking(engine.WaitForLine("Continue pondering", Timeout, &found));
    ASSERT_TRUE(found);
    // The new clock's limits come first, then the hit.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"time1 = 36", "time2 = 180", "time3 = 360", "Continue pondering"}));
    std::string line;
    ASSERT_TRUE(engine.ReadLine(line, Timeout));
    EXPECT_TRUE(StartsWith(line, "Time: ")) << line;

    lines = WithoutThinking(engine.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); },
                                               Timeout, &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(lines.size(), 1u) << "no empty line (or anything else) before the move: " << lines[0];
    const std::string answer = lines.back().substr(5);
    ASSERT_TRUE(engine.ReadLine(line, Timeout));
    EXPECT_TRUE(StartsWith(line, "tellics whisper eval = ")) << line;
    ASSERT_TRUE(engine.ReadLine(line, Timeout));
    EXPECT_EQ(line, "Pondering ... ") << "no \"Time elapsed\" line after a hit, and pondering goes on";

    EXPECT_EQ(EngineBoard(), BoardAfter({start.move, Lower(start.predicted), answer}));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

TEST_F(PonderOverPipes, AnotherMoveTakesThePredictedOneBackAndIsAnsweredAfresh) {
    const PonderStart start = StartGame();
    std::string other;
    for (const char* m : {"e7e5", "d7d5", "c7c5"})
        if (Lower(start.predicted) != m) {
            other = m;
            break;
        }
    engine.Send(other);
    bool found = false;
    engine.WaitForLine("Abort pondering", Timeout, &found);
    ASSERT_TRUE(found);
    // The arrived move is played by the loop and the engine thinks as usual.
    std::vector<std::string> lines = WithoutThinking(
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); }, Timeout, &found));
    ASSERT_TRUE(found);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "time1 = 37");
    EXPECT_TRUE(StartsWith(lines[3], "Eval = ")) << lines[3];
    EXPECT_EQ(lines[4], "");
    const std::string answer = lines[5].substr(5);
    WaitForPondering(engine);

    EXPECT_EQ(EngineBoard(), BoardAfter({start.move, other, answer}));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

TEST_F(PonderOverPipes, ASecondWordAfterTheHitStopsTheSearchButTheHitIsStillPlayed) {
    const PonderStart start = StartGame();
    ASSERT_NE(start.predicted, "####");
    // "force" comes right behind the predicted move, while the search goes on.
    engine.Send(Lower(start.predicted) + "\nforce");
    bool found = false;
    std::vector<std::string> lines = WithoutThinking(
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); }, Timeout, &found));
    ASSERT_TRUE(found);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Continue pondering");
    EXPECT_EQ(lines[lines.size() - 2], "ERROR: Ponder buffer full !!!");
    const std::string answer = lines.back().substr(5);
    // The engine ponders on (the waiting "force" ends that at once, or the
    // stopped search left no expected reply to ponder on).
    lines = WithoutThinking(engine.WaitForLine("Pondering ... ", Timeout, &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(lines.size(), 2u) << lines[0];
    engine.Send("display");
    std::vector<std::string> board =
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "\t\t"); }, Timeout, &found);
    ASSERT_TRUE(found);
    for (const std::string& l : board) EXPECT_FALSE(StartsWith(l, "move ")) << l;
    board = {board.back()};
    for (const std::string& l : engine.ReadLines(7, Timeout)) board.push_back(l);
    EXPECT_EQ(board, BoardAfter({start.move, Lower(start.predicted), answer}));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

TEST_F(PonderOverPipes, NoPonderingAfterEasyOrInFritzModeOrWithInputWaiting) {
    // Each row: the commands before "go", and what follows the engine's move at once.
    const std::vector<std::vector<std::string>> rows = {
        {"new", "hard", "easy", "time 3000", "go"},
        {"new", "easy", "hard", "time 3000", "go\ndisplay"},  // the interface has already answered
        {"new", "fritz", "hard", "time 3000", "go"},           // last: "fritz" is never cleared
    };
    for (const auto& commands : rows) {
        SCOPED_TRACE(commands[1] + " " + commands[2]);
        for (const std::string& c : commands) engine.Send(c);
        bool found = false;
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "Time elapsed: "); }, Timeout, &found);
        ASSERT_TRUE(found);
        if (commands.back() == "go") engine.Send("display");
        const std::vector<std::string> lines = engine.WaitForLine(
            [](const std::string& l) { return StartsWith(l, "\t\t"); }, Timeout, &found);
        ASSERT_TRUE(found);
        for (const std::string& l : lines) EXPECT_NE(l, "Pondering ... ");
        engine.ReadLines(7, Timeout);
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

TEST_F(PonderOverPipes, QuitWhilePonderingEndsTheProgram) {
    StartGame();
    engine.Send("quit");
    bool found = false;
    engine.WaitForLine("Abort pondering", Timeout, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

// "nointer" keeps input from cutting short the searches that end by their
// own limits; a ponder search has none, so it still hears the interface: the
// opponent's move (not the one expected) ends it, and the game goes on.
TEST_F(PonderOverPipes, NointerStillHearsTheOpponentWhilePondering) {
    for (const char* c : {"xboard", "new", "nointer", "hard", "st 1", "e2e4"}) engine.Send(c);
    PonderStart start = WaitForPondering(engine);
    // A best move found as the time ran out may come without an expected
    // reply ("####": nothing to ponder on); the game goes on until one comes.
    for (const char* quiet : {"a2a3", "h2h3", "a3a4", "h3h4"}) {
        if (start.predicted != "####") break;
        engine.Send(quiet);
        start = WaitForPondering(engine);
    }
    ASSERT_FALSE(start.move.empty());
    ASSERT_NE(start.predicted, "####") << "no expected reply in five moves";
    const std::string other = start.predicted == "d2d4" ? "g1f3" : "d2d4";
    engine.Send(other);
    bool found = false;
    engine.WaitForLine("Abort pondering", Timeout, &found);
    EXPECT_TRUE(found) << "the ponder search did not hear " << other;
    engine.WaitForLine([](const std::string& l) { return StartsWith(l, "move "); }, Timeout, &found);
    EXPECT_TRUE(found) << "no answer to " << other;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

class PonderFromPosition : public ::testing::Test {
protected:
    explicit PonderFromPosition(const char* fen)
        : engine(std::vector<EngineProcess::File>{{"start.epd", std::string(fen) + "\n"}}) {}
    void SetUp() override {
        ASSERT_TRUE(engine.started());
        ASSERT_TRUE(engine.WaitReady(Timeout));
        engine.Send("setup start.epd 1");
        EXPECT_EQ(engine.ReadLines(8, Timeout).size(), 8u);
        for (const char* c : {"hard", "time 3000", "go"}) engine.Send(c);
    }
    void TearDown() override {
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(Timeout), 0);
    }
    EngineProcess engine;
};

// Black's only sensible reply is to promote; the interface sends it in lower case.
class PredictedPromotion : public PonderFromPosition {
protected:
    PredictedPromotion() : PonderFromPosition("8/8/8/8/8/k7/1p6/7K w - - 0 1") {}
};

TEST_F(PredictedPromotion, IsAHitWhenTheInterfaceSendsIt) {
    const PonderStart start = WaitForPondering(engine);
    ASSERT_EQ(start.predicted, "b2b1Q");
    engine.ReadLines(3, Timeout);
    engine.Send("b2b1q");
    bool found = false;
    const std::vector<std::string> lines =
        engine.WaitForLine([](const std::string& l) { return StartsWith(l, "move ") || l == "Abort pondering"; },
                           Timeout, &found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Continue pondering") != lines.end());
    EXPECT_TRUE(StartsWith(lines.back(), "move ")) << lines.back();
}

// The engine mates: pondering still begins, but finds nothing to play.
class OwnMoveEndsTheGame : public PonderFromPosition {
protected:
    OwnMoveEndsTheGame() : PonderFromPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1") {}
};

TEST_F(OwnMoveEndsTheGame, PonderingFindsNoMoveToPlay) {
    const PonderStart start = WaitForPondering(engine);
    EXPECT_EQ(start.move, "a1a8");
    EXPECT_TRUE(std::find(start.lines.begin(), start.lines.end(), "1-0 {White mates}") != start.lines.end());
    std::string line;
    ASSERT_TRUE(engine.ReadLine(line, Timeout));
    EXPECT_TRUE(line == "No move to ponder" || StartsWith(line, "Bad move to ponder ")) << line;
    // Nothing is searched: the next command is answered at once.
    engine.Send("display");
    const std::vector<std::string> board = engine.ReadLines(8, Timeout);
    ASSERT_EQ(board.size(), 8u);
    EXPECT_EQ(board[0], "\t\tR . . . . . k . ");
}

// In the process, with standard input a pipe the test writes to.
class PonderInProcess : public SearchTest {
protected:
    StdinPipe input;

    void SetUp() override {
        SearchTest::SetUp();
        ASSERT_TRUE(input.ready());
        control.timeLeft = 600;  // all three limits 5 centiseconds once the hit arrives
    }
    void TearDown() override { control = ControlState{}; }
    void Feed(const std::string& text) { ASSERT_TRUE(input.Feed(text)); }
    // The game after the moves, the engine playing the side that made the last one.
    void Play(const char* fen, const std::vector<const char*>& moves) {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(SetupForTests(fen));
        for (const char* m : moves) ASSERT_EQ(TryUserMove(m), 1) << m;
        testing::internal::GetCapturedStdout();
        engineSide = 1 - pos.sideToMove;
    }
    // Makes the search's expected reply the given move of the side to move.
    void Expect(const char* text) {
        MoveEntry list[MaxMovesPerList];
        MoveEntry* end = pos.sideToMove == 0 ? GenerateMovesWhite(list, pos.sideInCheck, pos.epSquare)
                                         : GenerateMovesBlack(list, pos.sideInCheck, pos.epSquare);
        char t[MoveTextSize];
        for (MoveEntry* e = list; e < end; ++e) {
            MoveToText(t, e->move);
            if (std::strcmp(t, text) == 0) {
                PrincipalVariation()[0] = pos.lastMove;
                PrincipalVariation()[1] = e->move;
                PrincipalVariation()[2] = 0;
                return;
            }
        }
        FAIL() << "no move " << text;
    }
    bool RunPonder(std::string& printed) {
        testing::internal::CaptureStdout();
        const bool hit = Ponder(SearchLimits{});
        printed = testing::internal::GetCapturedStdout();
        return hit;
    }
};

TEST_F(PonderInProcess, AMissRestoresTheGameExactlyAndLeavesTheWordForTheLoop) {
    Play(InitialPositionFen, {"e2e4"});
    Expect("e7e5");
    const HashLock lock = pos.hashLock;
    const Move last = pos.lastMove;
    Feed("d7d5\n");
    std::string printed;
    EXPECT_FALSE(RunPonder(printed));
    EXPECT_EQ(printed.rfind("Pondering ... \ntime1 = 5\ntime2 = 5\ntime3 = 5\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("Abort pondering\n"), std::string::npos) << printed;
    EXPECT_STREQ(control.pendingInput, "d7d5");
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.lastMove, last);
    EXPECT_EQ(gamePly, 1);
    EXPECT_EQ(pos.sideToMove, 1);
    EXPECT_EQ(engineSide, 0);
    EXPECT_FALSE(pondering);
    EXPECT_FALSE(control.ponderSearch);
    // The word is then played as if it had come after the engine's move.
    testing::internal::CaptureStdout();
    EXPECT_EQ(TryUserMove(control.pendingInput), 1);
    testing::internal::GetCapturedStdout();
}

TEST_F(PonderInProcess, AHitRecordsBothMovesAsGameMoves) {
    Play(InitialPositionFen, {"e2e4"});
    Expect("e7e5");
    Feed("e7e5\n");
    std::string printed;
    EXPECT_TRUE(RunPonder(printed));
    EXPECT_NE(printed.find("Continue pondering\nTime: "), std::string::npos) << printed;
    const size_t at = printed.find("move ");
    ASSERT_NE(at, std::string::npos) << printed;
    const std::string answer = printed.substr(at + 5, printed.find('\n', at) - at - 5);
    EXPECT_NE(printed.find("\ntellics whisper eval = ", at), std::string::npos) << printed;
    EXPECT_EQ(control.pendingInput[0], 0);
    EXPECT_EQ(gamePly, 3);
    EXPECT_EQ(pos.sideToMove, 1);
    EXPECT_EQ(engineSide, 0);
    const HashLock lock = pos.hashLock;
    // The same game played move by move.
    Play(InitialPositionFen, {"e2e4", "e7e5", answer.c_str()});
    EXPECT_EQ(pos.hashLock, lock);
}

TEST_F(PonderInProcess, ASearchThatEndsByItselfIsAMiss) {
    // After Rc8+ Black has one legal move, so the ponder search returns at once.
    Play("k7/pp6/4b3/8/8/8/8/2R3K1 w - - 0 1", {});
    engineSide = 1;
    Expect("c1c8");
    const HashLock lock = pos.hashLock;
    std::string printed;
    EXPECT_FALSE(RunPonder(printed));
    EXPECT_EQ(printed.find("Abort"), std::string::npos) << printed;
    EXPECT_EQ(control.pendingInput[0], 0);
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(pos.sideToMove, 0);
    EXPECT_EQ(engineSide, 1);
}

TEST_F(PonderInProcess, AnExpectedMoveThatWouldEndTheGameIsRefusedAndTakenBack) {
    // The engine (White) played g2g4; Black's expected Qh4 would mate.
    Play(InitialPositionFen, {"f2f3", "e7e5", "g2g4"});
    Expect("d8h4");
    const HashLock lock = pos.hashLock;
    std::string printed;
    EXPECT_FALSE(RunPonder(printed));
    EXPECT_EQ(printed, "Pondering ... \nBad move to ponder d8h4\n");
    EXPECT_EQ(pos.sideToMove, 1);
    EXPECT_EQ(gamePly, 3);
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(engineSide, 0);
    EXPECT_EQ(gameResult, GameInProgress);
    EXPECT_FALSE(pondering);
    // The game goes on: the mate is the opponent's to play.
    testing::internal::CaptureStdout();
    EXPECT_EQ(TryUserMove("d8h4"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0-1 {Black mates}\n");
}

TEST_F(PonderInProcess, AnExpectedMoveIntoAFinishedGameIsRefusedAndTheGameStaysOver) {
    // Bare kings: the engine's last move has ended the game (engineSide 2).
    Play("8/8/8/8/8/8/k7/6K1 b - - 0 1", {});
    engineSide = ForceMode;
    Expect("a2a3");
    const HashLock lock = pos.hashLock;
    std::string printed;
    EXPECT_FALSE(RunPonder(printed));
    EXPECT_EQ(printed, "Pondering ... \nBad move to ponder a2a3\n");
    EXPECT_EQ(pos.hashLock, lock);
    EXPECT_EQ(gamePly, 0);
    EXPECT_EQ(engineSide, ForceMode);
    EXPECT_FALSE(pondering);
}

}  // namespace
