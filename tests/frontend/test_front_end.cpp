// The front-end record is the only way the lower layers reach the interface:
// with another protocol's routines in it, the position and the search print
// nothing of their own, and each event arrives with its details.
#include <gtest/gtest.h>

#include <string>

#include "control/control_state.h"
#include "control/game_control.h"
#include "control/ponder.h"
#include "control/timeman.h"
#include "frontend/front_end.h"
#include "position/gamerecord.h"
#include "position/notation.h"
#include "position/setup.h"
#include "search/ordering.h"
#include "search/root_search.h"
#include "support/test_position_setup.h"

namespace {

// Replaces the global frontEnd record with routines that append a short text for each event to one
// shared string, then triggers events from the lower layers and compares that string with the
// expected text. The fixture saves the real record, installs the recorders and puts the record
// back afterwards. Each case starts from a fresh position, clears the string after set-up, and
// runs its action with standard output captured, which must stay empty.
std::string events;

void RecordThinkingStarts(int32_t eval) { events += "starts " + std::to_string(eval) + ";"; }
void RecordBestLine(const SearchReport& report) {
    events += "line " + std::to_string(report.score) + " " + std::to_string(report.depth) + ";";
}
void RecordMoveChosen(int32_t move, int32_t) { events += "move " + std::to_string(move) + ";"; }
void RecordSearchSummary(const SearchReport&) { events += "summary;"; }
// The number is the enumerator's value, so the expected texts depend on the order of GameEnd: 0
// for the mate case, 2 for the stalemate case.
void RecordGameEnded(GameEnd how) { events += "end " + std::to_string(static_cast<int>(how)) + ";"; }
// The detail must not be null, as it is appended directly; an empty one gives "refused 3 ;", with
// the blank still there.
void RecordRefused(Refusal why, const char* detail) {
    events += "refused " + std::to_string(static_cast<int>(why)) + " " + detail + ";";
}
bool RecordPonderInputStops() {
    events += "ponder;";
    return true;
}
bool RecordAnalysisInputStops() {
    events += "analysis;";
    return true;
}
bool RecordSearchInputStops() {
    events += "input;";
    return true;
}
void RecordMessage(const char* line) { events += std::string("message ") + line + ";"; }
void RecordTimeLimits(int32_t target, int32_t soft, int32_t hard) {
    events += "limits " + std::to_string(target) + " " + std::to_string(soft) + " " + std::to_string(hard) + ";";
}

void RecordPonderStarts() { events += "pondering;"; }
// Unlike the detail of a refusal, the expected move may be null here and is then written as "-".
void RecordPonderRefused(const char* expected) {
    events += std::string("no ponder ") + (expected == nullptr ? "-" : expected) + ";";
}
void RecordPonderMoveChosen(int32_t move, int32_t) { events += "ponder move " + std::to_string(move) + ";"; }
void RecordPonderSummary(const SearchReport&) { events += "ponder summary;"; }
void RecordRootMoveStarts(int32_t move, int number) {
    events += "root move " + std::to_string(move) + " " + std::to_string(number) + ";";
}

class FrontEndRecord : public ::testing::Test {
protected:
    void SetUp() override {
        saved = frontEnd;
        // Filled by position, so the order must follow the members of FrontEnd; two routines of
        // the same signature could be exchanged without a compile error.
        frontEnd = {RecordThinkingStarts,   RecordBestLine,      RecordMoveChosen,         RecordSearchSummary,
                    RecordGameEnded,        RecordRefused,       RecordPonderInputStops,   RecordPonderStarts,
                    RecordPonderRefused,    RecordPonderMoveChosen, RecordPonderSummary,   RecordAnalysisInputStops,
                    RecordSearchInputStops, RecordTimeLimits,    RecordMessage,
                    RecordRootMoveStarts};
        control = ControlState();
        InitForTests();
        events.clear();
    }
    void TearDown() override {
        // The record is global, so leaving the recorders in it would affect later tests in the
        // same program.
        frontEnd = saved;
        control = ControlState();
    }
    FrontEnd saved;
};

struct Case {
    const char* name;
    const char* fen;  // set up first when not null (else the initial position)
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // globals alone.
    void (*action)();
    // Only the beginning of the recorded text; "refused 0 " thus leaves the wording of the detail
    // open.
    const char* expected;
};

TEST_F(FrontEndRecord, LowerLayersReportOnlyThroughIt) {
    const Case cases[] = {
        {"mate by a user move", "6k1/5ppp/8/8/8/8/8/R3K3 w - -", [] { TryUserMove("a1a8"); }, "end 0;"},
        {"stalemate", "7k/8/6K1/8/8/8/8/5Q2 w - -", [] { TryUserMove("f1f7"); }, "end 2;"},
        {"undo with no moves", nullptr, [] { UndoLastMove(); }, "refused 3 ;"},
        {"bad set-up", nullptr, [] { SetupFromString("8/8/8/8/8/8/8/8 w - -"); }, "refused 0 "},
        {"thinking line", nullptr, [] { PrintThinkingLine(-42, 5); }, "line -42 5;"},
        {"time limits", nullptr,
         [] {
             // From 30000 the expected target is 446, with the soft limit five times that (2230)
             // and the hard limit ten times (4460).
             control.timeLeft = 30000;
             AllocateTime();
         },
         "limits 446 2230 4460;"},
        {"nothing to ponder on", nullptr,
         [] {
             // Clears the second move of the line, the reply to ponder on, so Ponder announces its
             // start and then refuses with a null move.
             PrincipalVariation()[1] = 0;
             Ponder(SearchLimits{});
         },
         "pondering;no ponder -;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitForTests();
        if (c.fen != nullptr) {
            ASSERT_TRUE(SetupForTests(c.fen));
        }
        // Drops whatever the set-up itself reported, so that only the action's events are
        // compared.
        events.clear();
        testing::internal::CaptureStdout();
        c.action();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Cuts the events to the length of the expected text before comparing; on a failure the
        // whole string is shown.
        EXPECT_EQ(events.substr(0, std::string(c.expected).size()), c.expected) << events;
    }
}

}  // namespace
