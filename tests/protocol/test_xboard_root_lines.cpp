// xboard analysis with several lines (MultiPV from Tarnsel.ini) and with the
// root moves narrowed by "exclude" and "include", over pipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

constexpr int Timeout = 20000;

std::vector<EngineProcess::File> Settings(const std::string& extra) {
    return {{"Tarnsel.ini", "BookLearn         FALSE\nHash              16\n" + extra}};
}

// A thinking line: depth, score, centiseconds, nodes, then the moves.
struct ThinkingLine {
    int depth = 0;
    int score = 0;
    long long nodes = 0;
    std::vector<std::string> moves;
};

bool ParseThinking(const std::string& text, ThinkingLine& line) {
    std::istringstream in(text);
    long long time = 0;
    if (!(in >> line.depth >> line.score >> time >> line.nodes)) return false;
    std::string move;
    line.moves.clear();
    while (in >> move) line.moves.push_back(move);
    return !line.moves.empty() && line.depth >= 1 && line.depth < 99;
}

std::vector<ThinkingLine> ThinkingLines(const std::vector<std::string>& lines) {
    std::vector<ThinkingLine> out;
    ThinkingLine t;
    for (const std::string& l : lines)
        if (ParseThinking(l, t)) out.push_back(t);
    return out;
}

// "stat01: time nodes depth left total move": the total.
int StatusTotal(EngineProcess& engine) {
    engine.Send(".");
    bool found = false;
    const std::vector<std::string> lines =
        engine.WaitForLine([](const std::string& l) { return l.rfind("stat01: ", 0) == 0; }, Timeout, &found);
    if (!found) return -1;
    std::istringstream status(lines.back().substr(8));
    long long time = 0, nodes = 0;
    int depth = 0, left = 0, total = -1;
    status >> time >> nodes >> depth >> left >> total;
    return total;
}

std::vector<std::string> AnalyseUntilDepth(EngineProcess& engine, int depth) {
    bool found = false;
    const std::string prefix = (depth < 10 ? " " : "") + std::to_string(depth) + " ";
    std::vector<std::string> lines =
        engine.WaitForLine([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, Timeout, &found);
    EXPECT_TRUE(found) << "no thinking line of depth " << depth;
    return lines;
}

// Protocol 2 offers the lines, the lag and the strength as engine options,
// and the exclusion of moves.
TEST(XboardLines, ProtocolTwoOffersTheOptionsAndExclude) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady(Timeout));
    engine.Send("xboard");
    engine.Send("protover 2");
    bool found = false;
    const std::vector<std::string> lines = engine.WaitForLine("feature done=1", Timeout, &found);
    ASSERT_TRUE(found);
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("feature option=\"MultiPV -spin 1 1 64\""));
    EXPECT_TRUE(has("feature option=\"Move Overhead -spin 30 0 5000\""));
    EXPECT_TRUE(has("feature option=\"UCI_LimitStrength -check 0\""));
    EXPECT_TRUE(has("feature option=\"UCI_Elo -spin 2000 1350 2000\""));
    bool exclude = false;
    for (const std::string& l : lines) exclude = exclude || l.find(" exclude=1") != std::string::npos;
    EXPECT_TRUE(exclude);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

// With MultiPV 3 (set as XBoard's "more" button does) each complete
// iteration ends with three lines printed together (the same node count):
// distinct first moves, best first.
TEST(XboardLines, AnalysisShowsTheLinesOfEachIterationBestFirst) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady(Timeout));
    engine.Send("xboard");
    engine.Send("protover 2");
    engine.Send("option MultiPV=3");
    engine.Send("force");
    engine.Send("e2e4");
    engine.Send("e7e5");
    engine.Send("analyze");
    const std::vector<ThinkingLine> lines = ThinkingLines(AnalyseUntilDepth(engine, 7));
    // The moves searched in an iteration: 29 + 28 + 27 over the three lines.
    EXPECT_EQ(StatusTotal(engine), 29 + 28 + 27);
    engine.Send("exit");
    int groups = 0;
    for (size_t k = 0; k + 2 < lines.size(); ++k) {
        const ThinkingLine &a = lines[k], &b = lines[k + 1], &c = lines[k + 2];
        if (a.depth != b.depth || b.depth != c.depth || a.nodes != b.nodes || b.nodes != c.nodes) continue;
        if (k + 3 < lines.size() && lines[k + 3].nodes == a.nodes) continue;  // not the end of a group
        ++groups;
        SCOPED_TRACE("depth " + std::to_string(a.depth));
        const std::set<std::string> first = {a.moves[0], b.moves[0], c.moves[0]};
        EXPECT_EQ(first.size(), 3u);
        EXPECT_GE(a.score, b.score);
        EXPECT_GE(b.score, c.score);
    }
    EXPECT_GE(groups, 5);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

// "exclude" and "include" in analysis, the set counted by the "." status.
TEST(XboardLines, ExcludeAndIncludeNarrowTheAnalysisUntilTheNextMove) {
    EngineProcess engine;
    ASSERT_TRUE(engine.WaitReady(Timeout));
    bool found = false;
    engine.Send("analyze");
    engine.WaitForLine("Start analyzing", Timeout, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(StatusTotal(engine), 20);

    // Each change restarts the analysis with the new set.
    engine.Send("exclude e2e4");
    engine.Send("exclude d2d4");
    for (int restart = 0; restart < 2; ++restart) {
        engine.WaitForLine("Start analyzing", Timeout, &found);
        ASSERT_TRUE(found);
    }
    std::vector<std::string> text = AnalyseUntilDepth(engine, 5);
    EXPECT_EQ(StatusTotal(engine), 18);
    for (const ThinkingLine& t : ThinkingLines(text)) {
        EXPECT_NE(t.moves[0], "e2e4");
        EXPECT_NE(t.moves[0], "d2d4");
    }

    // Nothing left: the analysis waits for an include.
    engine.Send("exclude all");
    text = engine.ReadUntilQuiet(700);
    for (const std::string& l : text) EXPECT_NE(l, "Start analyzing") << "an empty set was analysed";
    engine.Send("include g1f3");
    text = AnalyseUntilDepth(engine, 4);
    EXPECT_EQ(StatusTotal(engine), 1);
    const std::vector<ThinkingLine> only = ThinkingLines(text);
    ASSERT_FALSE(only.empty()) << "one chosen move is searched, not played unsearched";
    for (const ThinkingLine& t : only) EXPECT_EQ(t.moves[0], "g1f3");

    // A move played ends the set: Black's 20 replies are all searched.
    engine.Send("g1f3");
    engine.WaitForLine("Start analyzing", Timeout, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(StatusTotal(engine), 20);
    // So does a new game, and "include all" brings every move back.
    engine.Send("exclude b8c6");
    engine.WaitForLine("Start analyzing", Timeout, &found);
    EXPECT_EQ(StatusTotal(engine), 19);
    engine.Send("include all");
    engine.WaitForLine("Start analyzing", Timeout, &found);
    EXPECT_EQ(StatusTotal(engine), 20);
    engine.Send("exclude b8c6");
    engine.Send("new");
    engine.WaitForLine("Start analyzing", Timeout, &found);
    EXPECT_EQ(StatusTotal(engine), 20);
    engine.Send("exit");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

// A game's searches find one line whatever MultiPV says: the engine's own
// move is thought about as before, one thinking line per report.
TEST(XboardLines, GameSearchesFindOneLine) {
    EngineProcess engine(Settings("MultiPV           4\n"));
    ASSERT_TRUE(engine.WaitReady(Timeout));
    engine.Send("sd 6");
    engine.Send("e2e4");
    bool found = false;
    const std::vector<std::string> lines =
        engine.WaitForLine([](const std::string& l) { return l.rfind("move ", 0) == 0; }, Timeout, &found);
    ASSERT_TRUE(found);
    const std::vector<ThinkingLine> thinking = ThinkingLines(lines);
    ASSERT_FALSE(thinking.empty());
    for (size_t k = 1; k < thinking.size(); ++k) {
        const bool sameReport = thinking[k].nodes == thinking[k - 1].nodes && thinking[k].depth == thinking[k - 1].depth;
        EXPECT_FALSE(sameReport && thinking[k].moves[0] != thinking[k - 1].moves[0])
            << "two lines in one report at depth " << thinking[k].depth;
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

}  // namespace
