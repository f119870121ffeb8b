// The engine spoken to in xboard's protocol 2 over pipes, as today's
// interfaces open it: the feature list and its answers, ping and pong (also
// while the engine searches, ponders or analyses), setboard, usermove,
// playother, hint, bk, the engine options and mate scores; and what protocol
// 1 keeps. Every line read after "protover 2" is checked for error lines.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "control/game_control.h"
#include "knowledge/tablebase_fixture.h"
#include "support/book_files.h"
#include "support/engine_process.h"
#include "support/line_match.h"
#include "support/test_position_setup.h"

namespace {

constexpr int Timeout = 20000;
const std::string MoveForm = "[a-h][1-8][a-h][1-8][qrbnQRBN]?";
// depth, score, centiseconds, nodes, then the line.
const std::string ThinkingForm = " ?[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ (" + MoveForm + " )+";

const std::string Settings = "BookLearn FALSE\nHash 16\n";

bool IsThinkingLine(const std::string& line) { return FullMatch(line, ThinkingForm); }

// The first two figures of a thinking line: depth and score.
int DepthOf(const std::string& line) { return std::stoi(line); }
long ScoreOf(const std::string& line) {
    std::istringstream in(line);
    long depth = 0, score = 0;
    in >> depth >> score;
    return score;
}

std::vector<std::string> ThinkingLines(const std::vector<std::string>& lines) {
    std::vector<std::string> thinking;
    for (const std::string& l : lines)
        if (IsThinkingLine(l)) thinking.push_back(l);
    return thinking;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t k = 0; k < lines.size(); ++k)
        if (lines[k] == line) return static_cast<int>(k);
    return -1;
}

int IndexOfPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t k = 0; k < lines.size(); ++k)
        if (StartsWith(lines[k], prefix)) return static_cast<int>(k);
    return -1;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The reply after "pv = " of the summary line.
std::string ExpectedReplyOf(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        if (StartsWith(l, "tellics ") && l.find(", pv = ") != std::string::npos) return l.substr(l.find(", pv = ") + 7);
    return "";
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A book that knows 1.e4 and 1.d4.
std::string OpeningBookBytes() {
    InitForTests();
    return BookFileBytes({RecordAfterMove("e2e4", 2, 30), RecordAfterMove("d2d4", 2, 10)});
}

// An engine opened as xboard opens it: "xboard", "protover 2", and an
// "accepted" for every feature of the list.
class XboardTwo {
public:
    explicit XboardTwo(const std::vector<EngineProcess::File>& files = {{"Tarnsel.ini", Settings}})
        : engine(files) {
        EXPECT_TRUE(engine.started());
        EXPECT_TRUE(engine.WaitReady(Timeout));
        engine.Send("xboard");
        engine.Send("protover 2");
        bool done = false;
        features = engine.WaitForLine("feature done=1", Timeout, &done);
        EXPECT_TRUE(done) << "no feature list";
        Check(features);
        for (const std::string& f : features) {
            const std::string rest = f.substr(std::string("feature ").size());
            // Every feature of the line, the option lines each as a whole.
            if (StartsWith(rest, "option=")) {
                Send("accepted option");
                continue;
            }
            std::istringstream words(rest);
            for (std::string w; words >> w;)
                if (w.find('=') != std::string::npos) Send("accepted " + w.substr(0, w.find('=')));
        }
    }

    void Send(const std::string& line) { engine.Send(line); }

    std::vector<std::string> WaitFor(const std::string& exact, bool* found = nullptr) {
        bool seen = false;
        std::vector<std::string> lines = engine.WaitForLine(exact, Timeout, &seen);
        Check(lines);
        EXPECT_TRUE(seen) << "no line '" << exact << "'";
        if (found != nullptr) *found = seen;
        return lines;
    }
    std::vector<std::string> WaitForPrefix(const std::string& prefix) {
        bool seen = false;
        std::vector<std::string> lines =
            engine.WaitForLine([&](const std::string& l) { return StartsWith(l, prefix); }, Timeout, &seen);
        Check(lines);
        EXPECT_TRUE(seen) << "no line starting with '" << prefix << "'";
        return lines;
    }
    // Everything up to the answer of a ping sent now: what the commands before it printed.
    std::vector<std::string> Sync() {
        const std::string number = std::to_string(++pings);
        Send("ping " + number);
        std::vector<std::string> lines = WaitFor("pong " + number);
        if (!lines.empty()) lines.pop_back();
        return lines;
    }
    std::vector<std::string> WaitForThinking() {
        bool seen = false;
        std::vector<std::string> lines = engine.WaitForLine(IsThinkingLine, Timeout, &seen);
        Check(lines);
        EXPECT_TRUE(seen) << "no thinking line";
        return lines;
    }
    // "new" and its greeting, out of the way of what follows.
    void NewGame() {
        Send("new");
        EXPECT_EQ(Sync(), std::vector<std::string>{"tellics kibitz Hello! I am Tarnsel 2.79!"});
    }
    std::vector<std::string> Quiet(int ms) {
        std::vector<std::string> lines = engine.ReadUntilQuiet(ms);
        Check(lines);
        return lines;
    }

    // No line may be an error the interface would show.
    void Check(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) {
            if (allowErrors) continue;
            EXPECT_FALSE(StartsWith(l, "Error") || StartsWith(l, "Illegal move") || StartsWith(l, "tellusererror"))
                << l;
        }
    }

    int Quit() {
        engine.Send("quit");
        return engine.WaitExit(Timeout);
    }

    EngineProcess engine;
    std::vector<std::string> features;
    bool allowErrors = false;
    int pings = 0;
};

// The opening of a session as xboard 4.9 sends it, then a ping: nothing of it
// is an error, and the features are those the interfaces rely on.
TEST(XboardTwo, HandshakeAsTheInterfaceOpensIt) {
    XboardTwo xb;
    const std::vector<std::string> wanted = {"ping=1",  "setboard=1", "usermove=1", "playother=1", "time=1",
                                             "draw=0",  "sigint=0",   "sigterm=0",  "reuse=1",     "analyze=1",
                                             "colors=0", "san=0",     "variants=\"normal\"", "exclude=1",
                                             "myname=\"Tarnsel 2.79a\""};
    std::string all;
    for (const std::string& f : xb.features) all += " " + f + " ";
    for (const std::string& w : wanted) EXPECT_NE(all.find(" " + w + " "), std::string::npos) << w;
    EXPECT_TRUE(Contains(xb.features, "feature option=\"OwnBook -check 1\""));
    EXPECT_TRUE(Contains(xb.features, "feature option=\"TbCache -spin 1 0 4096\""));
    EXPECT_TRUE(Contains(xb.features, "feature option=\"Clear Hash -button\""));
    EXPECT_TRUE(Contains(xb.features, "feature option=\"TbPath -path D:\\Chess\\EGTB\""));
    EXPECT_EQ(xb.features.back(), "feature done=1");

    for (const char* line : {"rejected option Foo -spin 1 0 2", "accepted done", "new", "random",
                             "level 40 5 0", "post", "hard", "easy", "computer", "name Sjeng 11.2 (a long name)",
                             "rating 2100 1850", "ics -", "force"})
        xb.Send(line);
    const std::vector<std::string> lines = xb.Sync();
    EXPECT_EQ(lines, (std::vector<std::string>{"tellics kibitz Hello! I am Tarnsel 2.79!"}));
    EXPECT_EQ(xb.Quit(), 0);
}

// An interface that sends "xboard" and "protover 2" as it starts the engine
// (pychess, which reads features only up to the first done=1) gets the
// protocol-2 list before the only done=1: also when it writes them a moment
// after the start, or in two writes with a pause between them.
TEST(XboardTwo, ProtoverWaitingAtStartUpGetsTheFeaturesBeforeTheOnlyDone) {
    struct Row {
        int before, between;  // milliseconds
    } const rows[] = {{0, 0}, {50, 0}, {0, 50}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "pause before " << r.before << ", between " << r.between);
        EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.ini", Settings}});
        Pause(r.before);
        engine.Send("xboard");
        Pause(r.between);
        engine.Send("protover 2");
        engine.Send("ping 1");
        bool found = false;
        const std::vector<std::string> lines = engine.WaitForLine("pong 1", Timeout, &found);
        ASSERT_TRUE(found);
        int done = 0;
        for (const std::string& l : lines) {
            done += l == "feature done=1";
            EXPECT_FALSE(StartsWith(l, "Error")) << l;
        }
        EXPECT_EQ(done, 1);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 2], "feature done=1");
        EXPECT_GE(IndexOf(lines, "feature option=\"OwnBook -check 1\""), 0);
        EXPECT_LT(IndexOf(lines, "feature myname=\"Tarnsel 2.79a\""),
                  IndexOfPrefix(lines, "feature ping=1 "));
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(Timeout), 0);
    }
}

// Without "protover" the engine is the protocol-1 engine it always was: the
// protocol-2 words are unknown commands, and a mate keeps its raw score.
TEST(XboardOne, KeepsTheProtocolOneAnswers) {
    EngineProcess engine(std::vector<EngineProcess::File>{
        {"Tarnsel.ini", Settings}, {"mate.epd", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -\n"}});
    ASSERT_TRUE(engine.WaitReady(Timeout));
    engine.Send("xboard");
    engine.Send("ping 5");
    engine.Send("usermove e2e4");
    engine.Send("setup mate.epd 1");
    engine.Send("sd 3");
    engine.Send("go");
    bool found = false;
    const std::vector<std::string> lines = engine.WaitForLine("move d1d8", Timeout, &found);
    ASSERT_TRUE(found);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Error (unknown command): ping");
    EXPECT_EQ(lines[1], "Error (unknown command): 5");
    EXPECT_EQ(lines[2], "Error (unknown command): usermove");
    // e2e4 is still a move of the initial position.
    const std::vector<std::string> thinking = ThinkingLines(lines);
    ASSERT_FALSE(thinking.empty());
    EXPECT_EQ(ScoreOf(thinking.back()), 32766);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

// Mates in protocol 2: 100000 + N for a mate in N moves, -100000 - N for
// being mated in N, the other scores as they are.
TEST(XboardTwo, MateScoresCountMoves) {
    struct Row {
        const char* fen;
        long score;  // of the last thinking line
    } const rows[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 100001},
        {"k7/6p1/1K6/8/8/8/8/7R b - - 0 1", -100001},
        {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 100002},
    };
    XboardTwo xb;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fen);
        xb.Send("new");
        xb.Send("post");
        xb.Send(std::string("setboard ") + r.fen);
        xb.Send("sd 5");
        xb.Send("go");
        const std::vector<std::string> thinking = ThinkingLines(xb.WaitForPrefix("move "));
        ASSERT_FALSE(thinking.empty());
        EXPECT_EQ(ScoreOf(thinking.back()), r.score) << thinking.back();
    }
    // An ordinary score stays in centipawns.
    xb.Send("new");
    xb.Send("setboard 4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    xb.Send("sd 2");
    xb.Send("go");
    const std::vector<std::string> thinking = ThinkingLines(xb.WaitForPrefix("move "));
    ASSERT_FALSE(thinking.empty());
    EXPECT_GT(ScoreOf(thinking.back()), 500);
    EXPECT_LT(ScoreOf(thinking.back()), 16384);
    EXPECT_EQ(xb.Quit(), 0);
}

// The engine options: each takes effect, a value out of range or of the
// wrong form is refused in the protocol's words and the old value stays,
// the features give the values in force, and Tarnsel.ini is left alone.
TEST(XboardTwo, EngineOptionsTakeEffectAndRefuseBadValues) {
    TablebaseFixture tables;
    ASSERT_TRUE(tables.Generate("kqk"));
    XboardTwo xb(std::vector<EngineProcess::File>{{"Tarnsel.ini", Settings}, {"Tarnsel.book", OpeningBookBytes()}});
    const std::string settingsBefore = FileText(xb.engine.workDir() + "/Tarnsel.ini");

    // The book answers at once (depth 99); with OwnBook off the root searches.
    xb.Send("new");
    xb.Send("force");
    xb.Send("go");
    std::vector<std::string> thinking = ThinkingLines(xb.WaitForPrefix("move "));
    ASSERT_EQ(thinking.size(), 1u);
    EXPECT_EQ(DepthOf(thinking[0]), 99);
    xb.Send("option OwnBook=0");
    xb.Send("new");
    xb.Send("sd 3");
    xb.Send("force");
    xb.Send("go");
    thinking = ThinkingLines(xb.WaitForPrefix("move "));
    ASSERT_FALSE(thinking.empty());
    for (const std::string& l : thinking) EXPECT_LE(DepthOf(l), 3) << l;
    xb.Sync();

    xb.Send("option TbPath=" + tables.folder());
    std::vector<std::string> lines = xb.Sync();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(StartsWith(lines[0], "Tablebases: ")) << lines[0];
    xb.Send("option TbCache=5");
    xb.Send("option Clear Hash");
    xb.Sync();

    xb.allowErrors = true;
    const std::string tooLong(100, 'x');
    for (const std::string& bad : std::vector<std::string>{"OwnBook=2", "OwnBook=true", "OwnBook", "TbCache=4097", "TbCache=-1",
                                   "TbCache=12abc", "TbCache=", "TbPath=a b", "TbPath=" + tooLong}) {
        xb.Send("option " + bad);
        EXPECT_EQ(xb.Sync(), std::vector<std::string>{"Error (bad option value): option " + bad});
    }
    xb.Send("option Hash=64");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{"Error (unknown option): option Hash=64"});
    xb.allowErrors = false;

    // The values in force, which the refusals left as they were.
    xb.Send("protover 2");
    lines = xb.WaitFor("feature done=1");
    EXPECT_TRUE(Contains(lines, "feature option=\"OwnBook -check 0\""));
    EXPECT_TRUE(Contains(lines, "feature option=\"TbCache -spin 5 0 4096\""));
    EXPECT_TRUE(Contains(lines, "feature option=\"TbPath -path " + tables.folder() + "\""));
    EXPECT_EQ(xb.Quit(), 0);
    EXPECT_EQ(FileText(xb.engine.workDir() + "/Tarnsel.ini"), settingsBefore);
}

// A middlegame with many moves and no quick mate.
const char* const Middlegame = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

// A ping in the middle of an analysis is answered at once, and the analysis
// goes on: it is not started again, and its clock keeps running.
TEST(XboardTwo, PingDuringAnalysisLeavesTheAnalysisRunning) {
    XboardTwo xb;
    xb.Send("new");
    xb.Send("force");
    xb.Send("post");
    xb.Send("setboard " + std::string(Middlegame));
    xb.Send("analyze");
    xb.WaitFor("Start analyzing");
    Pause(1200);
    xb.Send("ping 70");
    std::vector<std::string> lines = xb.WaitFor("pong 70");
    xb.Send(".");
    const std::vector<std::string> more = xb.WaitForPrefix("stat01: ");
    lines.insert(lines.end(), more.begin(), more.end());
    EXPECT_EQ(IndexOf(lines, "Start analyzing"), -1) << "the analysis started again";
    std::istringstream status(lines.back().substr(8));
    long elapsed = 0;
    status >> elapsed;
    EXPECT_GE(elapsed, 100) << lines.back();
    xb.Send("exit");
    xb.Sync();
    EXPECT_EQ(xb.Quit(), 0);
}

// A ping during the engine's own search neither stops nor shortens it: the
// move comes when its time is used, and the pong right after the move line.
TEST(XboardTwo, PingDuringTheEnginesSearchIsAnsweredAfterItsMove) {
    XboardTwo xb;
    xb.Send("new");
    xb.Send("setboard " + std::string(Middlegame));
    xb.Send("st 1");
    xb.Send("go");
    xb.WaitForThinking();
    xb.Send("ping 80");
    const std::vector<std::string> lines = xb.WaitForPrefix("Time elapsed: ");
    const int move = IndexOfPrefix(lines, "move ");
    ASSERT_GE(move, 0);
    EXPECT_EQ(IndexOf(lines, "pong 80"), move + 1);
    EXPECT_GE(std::stol(lines.back().substr(14)), 90) << "the search was cut short";
    EXPECT_EQ(xb.Quit(), 0);
}

// While pondering: a ping before the expected move is answered at once and
// the pondering goes on; another move sent as usermove is a miss (the guess
// is taken back, the move played, the engine thinks afresh); the expected
// move sent as usermove is a hit, and a ping after it waits for the move line.
TEST(XboardTwo, PingWhilePonderingBeforeAndAfterTheHit) {
    XboardTwo xb;
    xb.NewGame();
    xb.Send("hard");
    xb.Send("st 1");
    xb.Send("usermove e2e4");
    std::vector<std::string> lines = xb.WaitFor("Pondering ... ");
    std::string expected = ExpectedReplyOf(lines);
    // A best move found as the time ran out may come without an expected
    // reply ("####": no pondering); the game goes on until one comes.
    for (const char* quiet : {"b2b3", "g2g3", "b3b4", "g3g4"}) {
        if (expected != "####") break;
        xb.Send(std::string("usermove ") + quiet);
        expected = ExpectedReplyOf(xb.WaitFor("Pondering ... "));
    }
    ASSERT_TRUE(FullMatch(expected, MoveForm)) << expected;
    xb.Send("ping 90");
    lines = xb.WaitFor("pong 90");
    EXPECT_EQ(IndexOf(lines, "Abort pondering"), -1);

    const std::string other = expected == "g1f3" ? "b1c3" : "g1f3";
    xb.Send("usermove " + other);
    lines = xb.WaitFor("Pondering ... ");
    const int aborted = IndexOf(lines, "Abort pondering");
    EXPECT_GE(aborted, 0);
    EXPECT_GT(IndexOfPrefix(lines, "Eval = "), aborted) << "no search after the miss";
    EXPECT_GT(IndexOfPrefix(lines, "move "), aborted);
    std::string next = ExpectedReplyOf(lines);
    // A best move found as the time ran out may come without an expected
    // reply ("####": no pondering); the game goes on until one comes.
    for (const char* quiet : {"a2a3", "h2h3", "a3a4", "h3h4"}) {
        if (next != "####") break;
        xb.Send(std::string("usermove ") + quiet);
        next = ExpectedReplyOf(xb.WaitFor("Pondering ... "));
    }
    ASSERT_TRUE(FullMatch(next, MoveForm)) << next;

    xb.Send("usermove " + next);
    xb.Send("ping 91");
    lines = xb.WaitFor("pong 91");
    EXPECT_GE(IndexOf(lines, "Continue pondering"), 0);
    EXPECT_EQ(IndexOf(lines, "Abort pondering"), -1);
    EXPECT_EQ(IndexOf(lines, "ERROR: Ponder buffer full !!!"), -1);
    const int move = IndexOfPrefix(lines, "move ");
    ASSERT_GE(move, 0);
    EXPECT_EQ(move + 1, static_cast<int>(lines.size()) - 1) << "the pong comes right after the move line";
    xb.Send("easy");
    xb.Send("force");
    xb.Sync();
    EXPECT_EQ(xb.Quit(), 0);
}

// setboard takes every field of the FEN: castling rights and the en-passant
// square show in the moves listed, the halfmove count in the fifty-move
// rule, the move number in the moves left of the time control.
TEST(XboardTwo, SetboardTakesEveryField) {
    XboardTwo xb;
    struct Row {
        const char* fen;
        std::vector<std::string> present, absent;
    } const rows[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", {"e1g1"}, {"e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", {"e8c8"}, {"e8g8"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", {}, {"e1g1", "e1c1"}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", {"e5d6"}, {}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 2", {}, {"e5d6"}},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", {"d4e3"}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fen);
        xb.Send(std::string("setboard ") + r.fen);
        xb.Send("list");
        std::string listed;
        for (const std::string& l : xb.Sync()) listed += " " + l + " ";
        for (const std::string& m : r.present) EXPECT_NE(listed.find(" " + m + " "), std::string::npos) << m;
        for (const std::string& m : r.absent) EXPECT_EQ(listed.find(" " + m + " "), std::string::npos) << m;
    }

    // 98 plies without capture or pawn move: the second rook move is the hundredth.
    xb.Send("setboard 4k3/8/8/8/8/8/8/R3K3 w - - 98 60");
    xb.Send("usermove a1a2");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{});
    xb.Send("usermove e8d8");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{"1/2-1/2 {Draw by 50 moves rule}"});
    // Without the count the rule counts from the set-up position.
    xb.Send("setboard 4k3/8/8/8/8/8/8/R3K3 w - -");
    xb.Send("usermove a1a2");
    xb.Send("usermove e8d8");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{});

    // Move 38 of a 40-move control: three moves left, the coming one counted.
    xb.Send("level 40 5 0");
    xb.Send("time 3000");
    xb.Send("setboard " + std::string(Middlegame).replace(std::string(Middlegame).size() - 3, 3, "4 38"));
    xb.Send("go");
    const std::vector<std::string> lines = xb.WaitForPrefix("time1 = ");
    EXPECT_EQ(lines.back(), "time1 = 416") << "(3000 - 500) / (2 x 3)";
    xb.Send("?");
    xb.WaitForPrefix("move ");
    xb.Send("force");
    xb.Sync();
    EXPECT_EQ(xb.Quit(), 0);
}

// A FEN that cannot be set up: the protocol's refusal, every move refused
// until the next position, no thinking on the old one; the next setboard
// (or new) ends it.
TEST(XboardTwo, RefusedSetboardRefusesMovesUntilTheNextPosition) {
    XboardTwo xb;
    xb.allowErrors = true;
    for (const char* bad : {"8/8/8 w - -", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
                            "4k3/8/8/8/8/8/8/4K2R w - e3 0 1", "4k3/8/8/8/8/8/8/4Q1K1 w - - 0 1"}) {
        SCOPED_TRACE(bad);
        xb.NewGame();
        xb.Send(std::string("setboard ") + bad);
        xb.Send("e2e4");
        xb.Send("usermove e2e4");
        xb.Send("go");
        EXPECT_EQ(xb.Sync(), (std::vector<std::string>{"tellusererror Illegal position", "Illegal move: e2e4",
                                                      "Illegal move: e2e4"}));
    }
    // The empty board, which pychess sends to end every analysis, is
    // refused without a message for the user.
    xb.Send("setboard 8/8/8/8/8/8/8/8 w - - 0 1");
    xb.Send("usermove e2e4");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{"Illegal move: e2e4"});
    xb.Send("setboard " + std::string(Middlegame));
    xb.Send("usermove a2a3");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{});
    EXPECT_EQ(xb.Quit(), 0);
}

// usermove: a legal move is played (the engine answers it), an illegal one
// is refused in the protocol's words and the game goes on from the old
// position; bare moves still count.
TEST(XboardTwo, UsermoveLegalAndIllegal) {
    XboardTwo xb;
    xb.NewGame();
    xb.Send("force");
    xb.Send("usermove e2e4");
    xb.Send("e7e5");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{});
    xb.allowErrors = true;
    for (const char* bad : {"e2e5", "e1g1", "e4e5", "z9z9", "e7e8q"}) {
        xb.Send(std::string("usermove ") + bad);
        EXPECT_EQ(xb.Sync(), std::vector<std::string>{std::string("Illegal move: ") + bad});
    }
    xb.allowErrors = false;
    xb.Send("usermove g1f3");
    xb.Send("st 1");
    xb.Send("go");  // Black to move: the engine plays Black's second move
    const std::vector<std::string> lines = xb.WaitForPrefix("move ");
    EXPECT_TRUE(FullMatch(lines.back(), "move " + MoveForm)) << lines.back();
    EXPECT_EQ(xb.Quit(), 0);
}

// playother: the engine takes the side not on move and waits for its move;
// hint gives the reply the engine expects when it has moved, nothing before.
TEST(XboardTwo, PlayotherAndHint) {
    XboardTwo xb;
    xb.NewGame();
    xb.Send("force");
    xb.Send("hint");
    xb.Send("usermove e2e4");
    xb.Send("playother");  // Black to move: the engine plays White
    xb.Send("sd 6");  // a fixed depth: the same line, with its expected reply, every run
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{});
    xb.Send("usermove c7c5");
    const std::vector<std::string> lines = xb.WaitForPrefix("Time elapsed: ");
    const int move = IndexOfPrefix(lines, "move ");
    ASSERT_GE(move, 0);
    const std::string played = lines[move].substr(5);
    EXPECT_NE(std::string("e2e4 c7c5 ").find(played), 0u);
    const std::string expected = ExpectedReplyOf(lines);
    ASSERT_TRUE(FullMatch(expected, MoveForm)) << expected;
    xb.Send("hint");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{"Hint: " + expected});
    // White's move again after the expected reply: a new hint only once it has moved.
    xb.Send("force");
    xb.Send("usermove " + expected);
    xb.Send("hint");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{});
    EXPECT_EQ(xb.Quit(), 0);
}

// bk: the book moves with their shares, each line beginning with a blank,
// then an empty line; out of book the empty line alone.
TEST(XboardTwo, BkListsTheBookMoves) {
    XboardTwo xb(std::vector<EngineProcess::File>{{"Tarnsel.ini", Settings}, {"Tarnsel.book", OpeningBookBytes()}});
    xb.NewGame();
    xb.Send("bk");
    EXPECT_EQ(xb.Sync(), (std::vector<std::string>{" e2e4\t   75 %", " d2d4\t   25 %", ""}));
    xb.Send("force");
    xb.Send("usermove g1f3");
    xb.Send("bk");
    EXPECT_EQ(xb.Sync(), std::vector<std::string>{""});
    EXPECT_EQ(xb.Quit(), 0);
}

// Analysis in a book position searches: thinking lines of growing depth and
// a score, not one book move at depth 99. A game still plays the book move.
TEST(XboardTwo, AnalysisOfABookPositionSearches) {
    XboardTwo xb(std::vector<EngineProcess::File>{{"Tarnsel.ini", Settings}, {"Tarnsel.book", OpeningBookBytes()}});
    xb.NewGame();
    xb.Send("force");
    xb.Send("post");
    xb.Send("analyze");
    xb.WaitFor("Start analyzing");
    std::vector<std::string> thinking;
    while (thinking.empty() || DepthOf(thinking.back()) < 4) {
        const std::vector<std::string> more = ThinkingLines(xb.WaitForThinking());
        ASSERT_FALSE(more.empty());
        thinking.insert(thinking.end(), more.begin(), more.end());
    }
    for (const std::string& l : thinking) EXPECT_NE(DepthOf(l), 99) << l;
    xb.Send("exit");
    xb.Sync();
    xb.Send("go");
    thinking = ThinkingLines(xb.WaitForPrefix("move "));
    ASSERT_EQ(thinking.size(), 1u);
    EXPECT_EQ(DepthOf(thinking[0]), 99);
    EXPECT_EQ(xb.Quit(), 0);
}

// setboard during an analysis: the analysis goes on from the new position.
TEST(XboardTwo, SetboardDuringAnalysisAnalysesTheNewPosition) {
    XboardTwo xb;
    xb.NewGame();
    xb.Send("force");
    xb.Send("post");
    xb.Send("analyze");
    xb.WaitForThinking();
    xb.Send("setboard k7/8/2K5/8/8/8/8/1R6 w - - 0 1");
    xb.WaitFor("Start analyzing");
    bool mate = false;
    while (!mate) {
        for (const std::string& l : ThinkingLines(xb.WaitForThinking()))
            mate = mate || ScoreOf(l) == 100002;
    }
    xb.Send("exit");
    xb.Sync();
    EXPECT_EQ(xb.Quit(), 0);
}

// "help" lists the console commands and points to the manual page, in
// either protocol.
TEST(XboardOne, HelpListsTheConsoleCommands) {
    EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.ini", Settings}});
    ASSERT_TRUE(engine.WaitReady(Timeout));
    engine.Send("help");
    bool found = false;
    const std::vector<std::string> lines = engine.WaitForLine("More in the manual page: man tarnsel", Timeout, &found);
    ASSERT_TRUE(found);
    std::string all;
    for (const std::string& l : lines) all += l.substr(0, l.find("  ")) + "|";
    for (const char* command : {"new", "go", "force", "undo, remove", "setup F N", "display", "list", "book", "score",
                                "perft N", "test F", "bench", "level M B I", "st S, sd D", "time T", "hard, easy",
                                "analyze, exit", "quit"})
        EXPECT_NE(all.find(std::string("|") + command + "|"), std::string::npos) << command;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(Timeout), 0);
}

// "bench" stops for "quit", and for the end of input, inside its first
// search; what it printed so far stays.
TEST(XboardOne, BenchStopsForQuitAndTheEndOfInput) {
    for (const bool endOfInput : {false, true}) {
        SCOPED_TRACE(endOfInput ? "end of input" : "quit");
        EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.ini", Settings}});
        ASSERT_TRUE(engine.WaitReady(Timeout));
        engine.Send("bench");
        Pause(1000);
        if (endOfInput) engine.CloseInput();
        else engine.Send("quit");
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> lines = engine.ReadUntilQuiet(3000);
        EXPECT_EQ(engine.WaitExit(Timeout), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(FullMatch(lines.back(), "Positional - [0-9]+ kNodes / sec")) << lines.back();
    }
}

}  // namespace
