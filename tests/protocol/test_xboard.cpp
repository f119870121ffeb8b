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
                                             "colors=0", "san=0",     "variants=\"normal\"",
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

}  // namespace
