// xboard's texts out: what the engine tells an xboard interface while it
// thinks, moves, ends a game or ponders. These routines fill the front-end
// record, which is the engine's from the start.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "control/control_state.h"
#include "control/start_search.h"
#include "control/timeman.h"
#include "frontend/front_end.h"
#include "platform/input.h"
#include "platform/output.h"
#include "position/notation.h"
#include "position/position.h"
#include "protocol/xboard.h"
#include "search/search_thread.h"

namespace {

// Protocol 2 shows a mate in N moves as 100000 + N and being mated in N as
// -100000 - N, so that interfaces can write "#N"; protocol 1 keeps the raw score.
constexpr int32_t XboardMateBase = 100000;

int32_t ShownScore(int32_t score) {
    if (!SpeaksProtocolTwo()) return score;
    if (score > MateBandTop) return XboardMateBase + (MateScore - score + 1) / 2;
    if (score < -MateBandTop) return -XboardMateBase - (MateScore + score + 1) / 2;
    return score;
}

// A "ping" waiting in the input: its number is read and answered at once
// (pondering before the guess is confirmed, analysis), or kept for after the
// move line (the engine's own search). False when no ping waits or, to be
// kept, no room is left.
bool ReadPing(char* number) {
    if (!SpeaksProtocolTwo() || !TakeWordIf("ping")) return false;
    ReadWord(number, XboardSession::PingTextSize);
    return true;
}

bool AnswerWaitingPing() {
    char number[XboardSession::PingTextSize];
    if (!ReadPing(number)) return false;
    std::printf("pong %s\n", number);
    std::fflush(stdout);
    return true;
}

bool KeepWaitingPing() {
    if (xboardSession.pendingPongCount == XboardSession::MaxPendingPongs) return false;
    if (!ReadPing(xboardSession.pendingPongs[xboardSession.pendingPongCount])) return false;
    ++xboardSession.pendingPongCount;
    return true;
}

// True when nothing but pings was waiting: they are kept and the search goes on.
bool OnlyPingsWaiting() {
    while (KeepWaitingPing())
        if (UnreadInputWaiting() == 0) return true;
    return false;
}

void XboardThinkingStarts(int32_t eval) {
    std::printf("Eval = %d\n", static_cast<int>(eval));
    std::fflush(stdout);
}

// depth, score, centiseconds, nodes, then the principal variation.
void XboardBestLine(const SearchReport& report) {
    if (!control.postThinking) return;
    // Among several lines only exact scores are shown: the line has no mark
    // for a bound.
    if (report.lineNumber > 0 && report.bound != ReportBound::Exact) return;
    const unsigned long long nodes = static_cast<unsigned long long>(report.nodes);
    std::printf("%2d %3d %6d %9llu ", report.depth, static_cast<int>(ShownScore(report.score)),
                static_cast<int>(report.centiseconds), nodes);
    char text[MoveTextSize];
    for (int k = 0; k < PvRowLength && FromSquareOf(report.line[k]) != 0; ++k) {
        MoveToText(text, report.line[k]);
        std::printf("%s ", text);
    }
    std::printf("\n");
    std::fflush(stdout);
}

void XboardMoveChosen(int32_t move, int32_t expectedReply) {
    char text[MoveTextSize];
    MoveToText(text, move);
    std::printf("\n");
    std::printf("move %s\n", text);
    std::fflush(stdout);
    xboardSession.expectedReply = expectedReply;
    AnswerPendingPings();
}

// The summary goes to the ICS as a kibitz against a computer, else a whisper.
void PrintSummaryLine(const SearchReport& report) {
    const double nodes = static_cast<double>(report.nodes);
    int speed = 0;
    if (report.centiseconds != 0) speed = static_cast<int>(nodes / report.centiseconds * 0.1);

    char reply[MoveTextSize];
    MoveToText(reply, report.line[1]);
    std::printf("tellics %s eval = %g, depth = %d, %d Knps, pv = %s\n",
                control.computerOpponent ? "kibitz" : "whisper", report.score * 0.01, report.depth, speed, reply);
    std::fflush(stdout);
}

void XboardSearchSummary(const SearchReport& report) {
    PrintSummaryLine(report);
    std::printf("Time elapsed: %d\n", static_cast<int>(report.centiseconds));
    std::fflush(stdout);
}

void XboardGameEnded(GameEnd how) {
    switch (how) {
    case GameEnd::WhiteMates: PrintLine("1-0 {White mates}"); break;
    case GameEnd::BlackMates: PrintLine("0-1 {Black mates}"); break;
    case GameEnd::Stalemate: PrintLine("1/2-1/2 {Stalemate}"); break;
    case GameEnd::FiftyMoves: PrintLine("1/2-1/2 {Draw by 50 moves rule}"); break;
    case GameEnd::Repetition: PrintLine("1/2-1/2 {Draw by threefold repetition}"); break;
    case GameEnd::InsufficientMaterial: PrintLine("1/2-1/2 {Draw by insufficient material}"); break;
    }
}

void XboardRefused(Refusal why, const char* detail) {
    switch (why) {
    case Refusal::BadPosition: std::printf("Error (bad position): %s\n", detail); break;
    case Refusal::NoRoomInEdit: std::printf("Error (edit): no room for another %s\n", detail); break;
    case Refusal::BadEdit: std::printf("Error (edit): %s; position unchanged\n", detail); break;
    case Refusal::NoMoveToUndo: std::printf("Error undo: no moves\n"); break;
    }
    std::fflush(stdout);
}

// Reads one word into pendingInput. A word too long for it cannot be the
// predicted move and is kept cut to its first eleven characters, which the
// command loop then reports as an unknown command.
void ReadPendingWord() {
    char word[100];
    ReadWord(word, sizeof(word));
    size_t length = std::strlen(word);
    if (length > sizeof(control.pendingInput) - 1) length = sizeof(control.pendingInput) - 1;
    std::memcpy(control.pendingInput, word, length);
    control.pendingInput[length] = '\0';
}

// While pondering, clock updates are taken in at once; the first other word
// decides: the predicted move lets the search go on, anything else stops it
// and waits in pendingInput for the command loop.
//
// Protocol 2's pings do not disturb the pondering: before the guess is
// confirmed each is answered at once; once it is (the search is then the
// engine's own) they wait for the move line.
bool XboardPonderInputStops() {
    if (control.pendingInput[0] != '\0') {
        if (OnlyPingsWaiting()) return false;
        std::printf("ERROR: Ponder buffer full !!!\n");
        std::fflush(stdout);
        return true;
    }
    xboardSession.pendingUserMove = false;
    for (;;) {
        while (AnswerWaitingPing())
            if (UnreadInputWaiting() == 0) return false;
        ReadPendingWord();
        if (std::strcmp(control.pendingInput, "time") == 0) {
            int32_t clock = 0;
            if (ReadNumber(clock)) control.timeLeft = clock;
            ReallocateTime();
        } else if (std::strcmp(control.pendingInput, "otim") == 0) {
            char value[100];
            ReadWord(value, sizeof(value));
        } else if (SpeaksProtocolTwo() && std::strcmp(control.pendingInput, "usermove") == 0) {
            // The move itself decides; a miss leaves it for the loop as a usermove.
            ReadPendingWord();
            xboardSession.pendingUserMove = true;
            break;
        } else {
            break;
        }
    }
    control.ponderSearch = false;
    if (std::strcmp(control.pendingInput, control.ponderMoveText) == 0) {
        std::printf("Continue pondering\n");
        std::printf("Time: %d\n", static_cast<int>(ElapsedCentiseconds()));
        std::fflush(stdout);
        return false;
    }
    std::printf("Abort pondering\n");
    std::fflush(stdout);
    return true;
}

// The engine's own search stops for any input but pings; the command loop
// reads the words once it has moved.
bool XboardSearchInputStops() { return !OnlyPingsWaiting(); }

void XboardRootMoveStarts(int32_t, int) {}

void XboardTimeLimits(int32_t target, int32_t soft, int32_t hard) {
    std::printf("time1 = %d\n", static_cast<int>(target));
    std::fflush(stdout);
    std::printf("time2 = %d\n", static_cast<int>(soft));
    std::fflush(stdout);
    std::printf("time3 = %d\n", static_cast<int>(hard));
    std::fflush(stdout);
}

void XboardPonderStarts() { PrintLine("Pondering ... "); }

void XboardPonderRefused(const char* expected) {
    if (expected == nullptr)
        PrintLine("No move to ponder");
    else
        std::printf("Bad move to ponder %s\n", expected);
    std::fflush(stdout);
}

// After a hit the move follows the pondering lines directly, with no empty
// line before it.
void XboardPonderMoveChosen(int32_t move, int32_t expectedReply) {
    char text[MoveTextSize];
    MoveToText(text, move);
    std::printf("move %s\n", text);
    std::fflush(stdout);
    xboardSession.expectedReply = expectedReply;
    AnswerPendingPings();
}

// While analysing, each "." is answered with the status line and each ping
// with its pong, and the search goes on; any other word stops it and is left
// for the command loop.
bool XboardAnalysisInputStops() {
    for (;;) {
        if (TakeWordIf(".")) PrintAnalysisStatus();
        else if (!AnswerWaitingPing()) return true;
        if (UnreadInputWaiting() == 0) return false;
    }
}

}  // namespace

XboardSession xboardSession;

bool SpeaksProtocolTwo() { return xboardSession.protocolVersion >= 2; }

void AnswerPendingPings() {
    for (int k = 0; k < xboardSession.pendingPongCount; ++k)
        std::printf("pong %s\n", xboardSession.pendingPongs[k]);
    std::fflush(stdout);
    xboardSession.pendingPongCount = 0;
}

void PrintAnalysisStatus() {
    const SearchReport report = CurrentSearchReport();
    const unsigned long long nodes = static_cast<unsigned long long>(report.nodes);
    char text[MoveTextSize];
    MoveToText(text, report.rootMove);
    const int searched = report.rootMovesSearched;
    const int left = report.rootMoveCount > searched ? report.rootMoveCount - searched : 0;
    std::printf("stat01: %d %llu %d %d %d %s\n", static_cast<int>(report.centiseconds), nodes, report.depth, left,
                report.rootMoveCount, text);
    std::fflush(stdout);
}

FrontEnd frontEnd = {
    XboardThinkingStarts, XboardBestLine,      XboardMoveChosen,       XboardSearchSummary,
    XboardGameEnded,      XboardRefused,       XboardPonderInputStops, XboardPonderStarts,
    XboardPonderRefused,  XboardPonderMoveChosen, PrintSummaryLine,
    XboardAnalysisInputStops, XboardSearchInputStops, XboardTimeLimits,
    PrintLine,            XboardRootMoveStarts,
};
