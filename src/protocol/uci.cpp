// The UCI conversation. UCI is line-based: every command is one line, and
// the interface expects an answer to "isready" even while the engine
// searches, so during a search the polling reads whole lines and keeps
// searching for the ones that do not concern it. The position is set up
// afresh by every "position" line; the game record it leaves is what the
// search's repetition tests see.
#include "protocol/uci.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "control/control_state.h"
#include "control/game_control.h"
#include "control/start_search.h"
#include "control/timeman.h"
#include "frontend/front_end.h"
#include "platform/input.h"
#include "platform/output.h"
#include "position/makemove.h"
#include "position/notation.h"
#include "position/position.h"
#include "position/setup.h"
#include "protocol/engine_options.h"
#include "search/root_moves.h"
#include "search/root_search.h"
#include "search/transposition.h"
#include "startup/config.h"

namespace {

// A "position" line of a game of a thousand moves and more fits.
constexpr int LineSize = 32768;
// Placement, side to move, castling, en passant, halfmove clock, move number.
constexpr int FenFields = 6;
// Words quoted back in a refusal are cut to this many characters.
constexpr int QuotedLength = 40;
constexpr int Centiseconds = 10;  // milliseconds in a centisecond

char commandLine[LineSize];     // the line being carried out
char arrivedLine[LineSize];     // a line read while a search runs
char pendingLine[LineSize];     // a command that ended a search, carried out next
bool linePending = false;
char goodPosition[LineSize] = "startpos";  // arguments of the last "position" set up
char positionCopy[LineSize];

// What the running "go" asked for and what has arrived since.
struct GoRequest {
    bool infinite = false;   // "infinite": the answer waits for "stop"
    bool ponder = false;     // "ponder" and no "ponderhit" yet
    bool stopped = false;    // "stop", "quit", another command or the end of input came
    bool quit = false;
};
GoRequest request;

// "info string " and the text, then the word quoted: cut to QuotedLength and
// with anything unprintable shown as "?", so that no control character of
// ours upsets the interface.
void InfoString(const char* text, const char* word = nullptr) {
    std::printf("info string %s", text);
    if (word != nullptr) {
        char quoted[QuotedLength + 4];
        int n = 0;
        for (; word[n] != 0 && n < QuotedLength; ++n)
            quoted[n] = (word[n] >= 32 && word[n] < 127) ? word[n] : '?';
        quoted[n] = 0;
        std::printf(" %s%s", quoted, word[n] != 0 ? "..." : "");
    }
    std::printf("\n");
    std::fflush(stdout);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Cuts the next blank-separated word out of the text at cursor; nullptr at the end.
char* NextWord(char*& cursor) {
    while (*cursor != 0 && IsBlank(*cursor)) ++cursor;
    if (*cursor == 0) return nullptr;
    char* word = cursor;
    while (*cursor != 0 && !IsBlank(*cursor)) ++cursor;
    if (*cursor != 0) *cursor++ = 0;
    return word;
}

bool Equals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool IsCount(const char* word) {
    if (*word == 0) return false;
    for (; *word != 0; ++word)
        if (*word < '0' || *word > '9') return false;
    return true;
}

// A whole decimal number from 0 to limit; false for anything else.
bool ReadCount(const char* word, uint64_t limit, uint64_t& value) {
    if (word == nullptr || *word == 0) return false;
    uint64_t v = 0;
    for (const char* p = word; *p != 0; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > limit) return false;
    }
    value = v;
    return true;
}

// A clock in milliseconds; interfaces send a negative one when the time is
// already over, which counts as nothing left.
bool ReadClock(const char* word, uint64_t& value) {
    if (word != nullptr && word[0] == '-') {
        uint64_t ignored = 0;
        if (!ReadCount(word + 1, UINT32_MAX, ignored)) return false;
        value = 0;
        return true;
    }
    return ReadCount(word, UINT32_MAX, value);
}

// Coordinate text with the promotion letter in lower case, as UCI writes it.
void UciMoveText(char* text, Move move) {
    MoveToText(text, move);
    if (text[4] >= 'A' && text[4] <= 'Z') text[4] = static_cast<char>(text[4] + 32);
}

// ---- Options ----------------------------------------------------------------------------

void PrintOption(const EngineOption& option) {
    std::printf("option name %s type ", option.uciName);
    switch (option.type) {
    case OptionType::Check:
        std::printf("check default %s\n", OptionNumberInForce(option) != 0 ? "true" : "false");
        break;
    case OptionType::Spin:
        std::printf("spin default %" PRId64 " min %" PRId64 " max %" PRId64 "\n", OptionNumberInForce(option),
                    option.min, option.max);
        break;
    case OptionType::Path: {
        const char* text = option.text();
        std::printf("string default %s\n", text[0] != 0 ? text : "<empty>");
        break;
    }
    case OptionType::Button:
        std::printf("button\n");
        break;
    }
    std::fflush(stdout);
}

void PrintIdentity() {
    PrintLine("id name Tarnsel 2.79a");
    PrintLine("id author the Tarnsel developers");
    for (int k = 0; k < EngineOptionCount; ++k)
        if (EngineOptions[k].uciName != nullptr) PrintOption(EngineOptions[k]);
    PrintLine("uciok");
}

// "setoption name N [value V]": the name may hold blanks, the value is the
// rest of the line.
void SetOption(char* cursor) {
    char* word = NextWord(cursor);
    if (word == nullptr || !Equals(word, "name")) {
        InfoString("setoption wants: setoption name NAME [value VALUE]");
        return;
    }
    char name[LineSize];
    name[0] = 0;
    size_t nameLength = 0;
    const char* value = nullptr;
    while ((word = NextWord(cursor)) != nullptr) {
        if (Equals(word, "value")) {
            while (*cursor != 0 && IsBlank(*cursor)) ++cursor;
            char* end = cursor + std::strlen(cursor);
            while (end > cursor && IsBlank(end[-1])) *--end = 0;
            value = cursor;
            break;
        }
        const size_t length = std::strlen(word);
        if (nameLength + length + 2 > sizeof name) break;
        if (nameLength > 0) name[nameLength++] = ' ';
        std::memcpy(name + nameLength, word, length + 1);
        nameLength += length;
    }
    const EngineOption* option = FindUciOption(name);
    if (option == nullptr) {
        InfoString("no such option:", name);
        return;
    }
    OptionValue read{0, ""};
    if (option->type != OptionType::Button) {
        if (value == nullptr) {
            InfoString("no value given for option", name);
            return;
        }
        if (!ReadOptionValue(*option, value, true, read)) {
            InfoString(option->uciWants, value);
            return;
        }
    }
    if (const char* failure = option->apply(read)) InfoString(failure, value);
}

// ---- Position ---------------------------------------------------------------------------

// Sets up "startpos|fen F [moves ...]" (the words after "position"). On a
// refusal it prints why and returns false; the Position may then be half set
// up, and the caller puts the previous one back.
bool SetUpPosition(char* cursor) {
    char fen[LineSize];
    char* word = NextWord(cursor);
    if (word != nullptr && Equals(word, "startpos")) {
        std::strcpy(fen, InitialPosition);
        word = NextWord(cursor);
    } else if (word != nullptr && Equals(word, "fen")) {
        // Four fields and the two counts at most: EPD operations (a "bm"
        // field, say) have no place in a UCI position.
        size_t length = 0;
        int fields = 0;
        fen[0] = 0;
        while ((word = NextWord(cursor)) != nullptr && !Equals(word, "moves") &&
               (fields < FenFields - 2 || (fields < FenFields && IsCount(word)))) {
            ++fields;
            const size_t n = std::strlen(word);
            if (length + n + 2 > sizeof fen) break;
            if (length > 0) fen[length++] = ' ';
            std::memcpy(fen + length, word, n + 1);
            length += n;
        }
    } else {
        InfoString("position wants startpos or fen, not", word != nullptr ? word : "nothing");
        return false;
    }
    if (word != nullptr && !Equals(word, "moves")) {
        InfoString("position: unexpected word", word);
        return false;
    }
    const char* fault = CheckSetupString(fen);
    if (fault != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "bad FEN (%s), the previous position stays:", fault);
        InfoString(text, fen);
        return false;
    }
    pos.whiteCastled = 0;
    pos.blackCastled = 0;
    SetupFromString(fen);
    while ((word = NextWord(cursor)) != nullptr) {
        if (TryUserMove(word) == 0) {
            InfoString("illegal move in position, the previous position stays:", word);
            return false;
        }
    }
    return true;
}

void Position(char* arguments) {
    std::strcpy(positionCopy, arguments);
    if (SetUpPosition(arguments)) {
        std::strcpy(goodPosition, positionCopy);
        return;
    }
    std::strcpy(positionCopy, goodPosition);
    SetUpPosition(positionCopy);
}

void NewGameFromStart() {
    NewGame();
    std::strcpy(goodPosition, "startpos");
}

// ---- Lines that arrive during a search --------------------------------------------------

// What a line means for a running search (or one that holds its answer).
enum class Arrival { KeepSearching, Stop };

Arrival Interject(char* text) {
    char* cursor = text;
    const char* word = NextWord(cursor);
    if (word == nullptr || Equals(word, "debug") || Equals(word, "register")) return Arrival::KeepSearching;
    if (Equals(word, "isready")) {
        PrintLine("readyok");
        return Arrival::KeepSearching;
    }
    if (Equals(word, "ponderhit")) {
        // From now on the search is timed, from the stamp of the ponder search.
        if (request.ponder) {
            request.ponder = false;
            control.ponderSearch = false;
        }
        return Arrival::KeepSearching;
    }
    if (Equals(word, "stop")) {
        request.stopped = true;
        return Arrival::Stop;
    }
    if (Equals(word, "quit")) {
        request.stopped = request.quit = true;
        return Arrival::Stop;
    }
    if (Equals(word, "uci") || Equals(word, "ucinewgame") || Equals(word, "position") || Equals(word, "go") ||
        Equals(word, "setoption")) {
        // The interface has moved on without "stop": answer, then carry it out.
        request.stopped = true;
        linePending = true;
        return Arrival::Stop;
    }
    InfoString("unknown command:", word);
    return Arrival::KeepSearching;
}

// Reads one line during a search into arrivedLine (and pendingLine when it
// must be carried out after the search); returns what it means.
Arrival ReadArrivedLine() {
    const int length = ReadLine(arrivedLine, LineSize);
    if (length < 0) {  // the interface has gone: end like "quit"
        request.stopped = request.quit = true;
        return Arrival::Stop;
    }
    if (length >= LineSize) {
        InfoString("line too long, ignored:", arrivedLine);
        return Arrival::KeepSearching;
    }
    std::strcpy(pendingLine, arrivedLine);
    const Arrival arrival = Interject(arrivedLine);
    return arrival;
}

// The search's answer is held under "infinite" and "ponder" until the
// interface asks for it.
void HoldAnswer() {
    while (!request.stopped && (request.infinite || request.ponder)) {
        if (ReadArrivedLine() == Arrival::Stop) return;
        if (!request.ponder && !request.infinite) return;  // ponderhit: the answer is due
    }
}

// ---- Reports ----------------------------------------------------------------------------

void PrintScore(int32_t score) {
    if (score > MateBandTop) {
        std::printf(" score mate %d", (MateScore - score + 1) / 2);
    } else if (score < -MateBandTop) {
        std::printf(" score mate -%d", (MateScore + score + 1) / 2);
    } else {
        std::printf(" score cp %d", static_cast<int>(score));
    }
}

void PrintPrincipalVariation(const Move* line) {
    std::printf(" pv");
    char text[MoveTextSize];
    for (int k = 0; k < PvRowLength && FromSquareOf(line[k]) != 0; ++k) {
        UciMoveText(text, line[k]);
        std::printf(" %s", text);
    }
}

// The move, and the principal variation's reply to it as the move to ponder on.
void PrintBestMove(Move move, const Move* line) {
    if (move == 0) {
        PrintLine("bestmove 0000");
        return;
    }
    char text[MoveTextSize];
    UciMoveText(text, move);
    std::printf("bestmove %s", text);
    if (line[0] == move && FromSquareOf(line[1]) != 0) {
        UciMoveText(text, line[1]);
        std::printf(" ponder %s", text);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// ---- go ---------------------------------------------------------------------------------

// The next word of the text at cursor has the form of a coordinate move.
bool NextWordIsMoveText(const char* cursor) {
    while (*cursor != 0 && IsBlank(*cursor)) ++cursor;
    const char* w = cursor;
    int n = 0;
    while (w[n] != 0 && !IsBlank(w[n])) ++n;
    if (n != 4 && n != 5) return false;
    const bool squares = w[0] >= 'a' && w[0] <= 'h' && w[1] >= '1' && w[1] <= '8' && w[2] >= 'a' && w[2] <= 'h' &&
                         w[3] >= '1' && w[3] <= '8';
    return squares && (n == 4 || std::strchr("qrbnQRBN", w[4]) != nullptr);
}

// "searchmoves m1 m2 ...": the list runs to the first word that is no move,
// and the words after it are read as the rest of "go". Moves that are not
// legal here are reported and left out; with none legal, every move is
// searched.
void ReadSearchMoves(char*& cursor, RootMoveSet& moves) {
    ExcludeAllRootMoves(moves);
    while (NextWordIsMoveText(cursor)) {
        const char* word = NextWord(cursor);
        const Move move = LegalMoveNamed(word);
        if (move == 0) InfoString("searchmoves: not a legal move here:", word);
        else IncludeRootMove(moves, move);
    }
    if (RootMoveSetEmpty(moves)) {
        InfoString("searchmoves: no legal move given; all moves are searched");
        ClearRootMoveSet(moves);
    }
}

void Go(char* cursor) {
    uint64_t clock[2] = {0, 0}, increment[2] = {0, 0};
    bool clockGiven[2] = {false, false};
    uint64_t movesToGo = 0, moveTime = 0, depth = 0, nodes = 0, mate = 0;
    request = GoRequest{};
    SearchLimits limits;
    const char* word;
    while ((word = NextWord(cursor)) != nullptr) {
        bool ok = true;
        if (Equals(word, "infinite")) {
            request.infinite = true;
        } else if (Equals(word, "ponder")) {
            request.ponder = true;
        } else if (Equals(word, "wtime") || Equals(word, "btime")) {
            const int side = word[0] == 'w' ? 0 : 1;
            ok = ReadClock(NextWord(cursor), clock[side]);
            clockGiven[side] = ok;
        } else if (Equals(word, "winc") || Equals(word, "binc")) {
            ok = ReadClock(NextWord(cursor), increment[word[0] == 'w' ? 0 : 1]);
        } else if (Equals(word, "movestogo")) {
            ok = ReadCount(NextWord(cursor), MaxGamePlies, movesToGo);
        } else if (Equals(word, "movetime")) {
            ok = ReadCount(NextWord(cursor), UINT32_MAX, moveTime);
        } else if (Equals(word, "depth")) {
            ok = ReadCount(NextWord(cursor), UINT32_MAX, depth);
        } else if (Equals(word, "nodes")) {
            ok = ReadCount(NextWord(cursor), UINT64_MAX / 10, nodes);
        } else if (Equals(word, "mate")) {
            ok = ReadCount(NextWord(cursor), UINT32_MAX, mate);
        } else if (Equals(word, "searchmoves")) {
            ReadSearchMoves(cursor, limits.moves);
        } else {
            InfoString("go: unknown word", word);
        }
        if (!ok) InfoString("go: a count is missing or not a whole number after", word);
    }

    // The side to move's own clock through the time management of xboard's
    // "level": moves per period and moves left from movestogo, the clock and
    // the increment in centiseconds.
    const int side = pos.sideToMove;
    const bool timed = clockGiven[side] || moveTime > 0;
    if (clockGiven[side]) {
        const uint64_t mine = clock[side] / Centiseconds;
        const uint64_t plus = increment[side] / Centiseconds;
        limits.clockGiven = true;
        limits.clock = static_cast<int32_t>(mine > INT32_MAX ? INT32_MAX : mine);
        limits.increment = static_cast<int32_t>(plus > INT32_MAX ? INT32_MAX : plus);
        limits.movesToGo = static_cast<int32_t>(movesToGo);
    }
    // movetime caps the search like xboard's "st".
    if (moveTime > 0) {
        const uint64_t perMove = moveTime / Centiseconds;
        limits.moveTime = static_cast<int32_t>(perMove < 1 ? 1 : (perMove > INT32_MAX ? INT32_MAX : perMove));
    }
    limits.depth = depth == 0 ? 0 : static_cast<int>(depth > MaxIterations ? MaxIterations : depth);
    limits.nodes = nodes;
    limits.mate = static_cast<int>(mate > 1000 ? 1000 : mate);
    // No clock and no time: the search runs until "stop" or its own limits,
    // and a mate found does not end it by itself.
    limits.infinite = !timed || request.infinite;
    limits.ponder = request.ponder;
    // Analysis searches the book's moves with the others; a game's "go"
    // (a clock, a time, a depth, nodes or a mate to find) still plays from the book.
    limits.analysis = request.infinite || (!timed && depth == 0 && nodes == 0 && mate == 0);
    limits.lines = multiPv;

    const Move best = StartSearch(limits);
    HoldAnswer();
    PrintBestMove(best, CurrentSearchReport().line);
}

// ---- The conversation -------------------------------------------------------------------

// Carries out one line; false when the conversation is over.
bool CarryOut(char* text) {
    char* cursor = text;
    const char* word = NextWord(cursor);
    if (word == nullptr || Equals(word, "debug") || Equals(word, "register") || Equals(word, "stop") ||
        Equals(word, "ponderhit")) {
        // Nothing to do: no search runs.
    } else if (Equals(word, "uci")) {
        PrintIdentity();
    } else if (Equals(word, "isready")) {
        PrintLine("readyok");
    } else if (Equals(word, "ucinewgame")) {
        NewGameFromStart();
    } else if (Equals(word, "position")) {
        Position(cursor);
    } else if (Equals(word, "go")) {
        Go(cursor);
        if (request.quit) return false;
    } else if (Equals(word, "setoption")) {
        SetOption(cursor);
    } else if (Equals(word, "quit")) {
        return false;
    } else {
        InfoString("unknown command:", word);
    }
    return true;
}

// ---- What the search asks of the front end ------------------------------------------------

// A new best line at the root or a finished iteration: one "info" line.
void UciBestLine(const SearchReport& report) {
    const int32_t centiseconds = report.centiseconds;
    const uint64_t milliseconds = centiseconds > 0 ? static_cast<uint64_t>(centiseconds) * Centiseconds : 0;
    const uint64_t nodes = report.nodes;
    const uint64_t speed = milliseconds > 0 ? nodes * 1000 / milliseconds : 0;
    const int depth = report.depth;
    std::printf("info");
    if (report.lineNumber > 0) std::printf(" multipv %d", report.lineNumber);
    if (!report.searched) {
        // A move chosen without a search (the only move, or the book's): no score.
        std::printf(" depth 1 time %" PRIu64 " nodes %" PRIu64, milliseconds, nodes);
    } else {
        std::printf(" depth %d seldepth %d", depth, report.selectiveDepth > depth ? report.selectiveDepth : depth);
        PrintScore(report.score);
        if (report.bound == ReportBound::Lower) std::printf(" lowerbound");
        if (report.bound == ReportBound::Upper) std::printf(" upperbound");
        std::printf(" time %" PRIu64 " nodes %" PRIu64 " nps %" PRIu64 " hashfull %d tbhits %" PRIu64, milliseconds,
                    nodes, speed, HashFullPermille(), report.tablebaseHits);
    }
    PrintPrincipalVariation(report.line);
    std::printf("\n");
    std::fflush(stdout);
}

// Which root move the search is on, once it has run a second.
void UciRootMoveStarts(int32_t move, int number) {
    if (ElapsedCentiseconds() < 100) return;
    char text[MoveTextSize];
    UciMoveText(text, move);
    std::printf("info currmove %s currmovenumber %d\n", text, number);
    std::fflush(stdout);
}

// Input is waiting during a search: takes in whole lines; true when the
// search must stop.
bool UciInputStops() {
    while (UnreadInputWaiting()) {
        if (ReadArrivedLine() == Arrival::Stop) return true;
    }
    return false;
}

// What the engine's other layers tell the interface in xboard and that UCI
// has no words for, or that its own lines already say.
void Silent() {}
void SilentSummary(const SearchReport&) {}
void SilentEval(int32_t) {}
void SilentMove(int32_t, int32_t) {}
void SilentGameEnd(GameEnd) {}
void SilentPonderRefusal(const char*) {}
void SilentTimeLimits(int32_t, int32_t, int32_t) {}
bool NoPonderSearch() { return true; }  // UCI never ponders by itself

void UciRefused(Refusal, const char* detail) { InfoString("refused:", detail); }

// The books' and tables' report lines, word for word.
void UciMessage(const char* line) { std::printf("info string %s\n", line); std::fflush(stdout); }

void InstallUciFrontEnd() {
    frontEnd.thinkingStarts = SilentEval;
    frontEnd.bestLine = UciBestLine;
    frontEnd.moveChosen = SilentMove;
    frontEnd.searchSummary = SilentSummary;
    frontEnd.gameEnded = SilentGameEnd;
    frontEnd.refused = UciRefused;
    frontEnd.ponderInputStops = NoPonderSearch;
    frontEnd.analysisInputStops = UciInputStops;
    frontEnd.searchInputStops = UciInputStops;
    frontEnd.timeLimits = SilentTimeLimits;
    frontEnd.message = UciMessage;
    frontEnd.ponderStarts = Silent;
    frontEnd.ponderRefused = SilentPonderRefusal;
    frontEnd.ponderMoveChosen = SilentMove;
    frontEnd.ponderSummary = SilentSummary;
    frontEnd.rootMoveStarts = UciRootMoveStarts;
}

}  // namespace

int RunUci() {
    IgnoreClosedOutput();
    InstallUciFrontEnd();
    PrintIdentity();
    for (;;) {
        if (linePending) {
            std::strcpy(commandLine, pendingLine);
            linePending = false;
        } else {
            const int length = ReadLine(commandLine, LineSize);
            if (length < 0) break;
            if (length >= LineSize) {
                InfoString("line too long, ignored:", commandLine);
                continue;
            }
        }
        if (!CarryOut(commandLine)) break;
    }
    std::fflush(stdout);
    return 0;
}
