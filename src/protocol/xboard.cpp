// xboard's words in: the handshake, the start-up work, and then the
// loop that thinks when it is the engine's turn and carries out one input word
// per pass.
#include "protocol/xboard.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/bench.h"
#include "control/control_state.h"
#include "control/input_poll.h"
#include "control/ponder.h"
#include "control/test_suite.h"
#include "control/think.h"
#include "control/timeman.h"
#include "eval/evaluate.h"
#include "knowledge/book.h"
#include "knowledge/config.h"
#include "platform/input.h"
#include "platform/output.h"
#include "position/attack.h"
#include "position/gamerecord.h"
#include "position/legal_moves.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/position.h"
#include "position/see.h"
#include "position/setup.h"
#include "search/perft.h"
#include "protocol/uci.h"
#include "search/root_search.h"

namespace {

// Every word of the loop fits in this buffer: at most 99 characters.
constexpr int WordSize = 100;

int32_t ClampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void PrintNotANumber(const char* command) {
    std::printf("Error (not a number): %s\n", command);
    std::fflush(stdout);
}

// "white" and "black" hand the move to a side. When that changes the side to
// move, the moves recorded so far no longer alternate with it (undo would take
// a move back with the wrong colour), so the game record starts afresh from
// this position, the en-passant square (the other side's) is dropped and the
// check is tested again. A side that could then capture the enemy king is
// refused: no move may ever take a king. Returns false when refused.
bool SetSideToMove(int side) {
    if (pos.sideToMove == side) return true;
    if (side == 0 ? KingAttackedBlack() : KingAttackedWhite()) {
        PrintLine("Error (illegal position): the side to move could capture the king");
        return false;
    }
    pos.sideToMove = side;
    pos.epSquare = 0;
    gamePly = 0;
    reversibleCount = 0;
    pos.sideInCheck = side == 0 ? KingAttackedWhite() : KingAttackedBlack();
    return true;
}

void ListMoves() {
    MoveEntry moves[MaxMovesPerList];
    MoveEntry* end = ForSideToMove(GenerateMovesWhite, GenerateMovesBlack)(moves, pos.sideInCheck, pos.epSquare);
    const int count = static_cast<int>(end - moves);
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 0) std::fputc('\n', stdout);
        char text[MoveTextSize];
        MoveToText(text, moves[i].move);
        std::printf("%6s", text);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The book's candidates for the side to move, without playing any of them.
void ListBookMoves() {
    PrintLine("List of book moves");
    MoveEntry moves[MaxMovesPerList];
    MoveEntry* end = GenerateLegalMoves(moves);
    ForSideToMove(ProbeBookWhite, ProbeBookBlack)(moves, end);
    PrintLine("end of list");
}

void ListCaptures() {
    PrintLine("List of captures");
    captureThreshold = 0;
    MoveEntry moves[MaxMovesPerList];
    MoveEntry* end = ForSideToMove(GenerateCapturesWhite, GenerateCapturesBlack)(moves);
    for (MoveEntry* entry = moves; entry != end; ++entry) {
        const Square from = FromSquareOf(entry->move), to = ToSquareOf(entry->move);
        const int value = ForSideToMove(StaticExchangeWhite, StaticExchangeBlack)(from, to);
        char text[MoveTextSize];
        MoveToText(text, entry->move);
        std::printf("%s %d\n", text, value);
        std::fflush(stdout);
    }
    PrintLine("end of list");
}

void RunPerft() {
    int32_t depth = 0;
    if (!ReadNumber(depth)) {
        PrintNotANumber("perft");
        return;
    }
    if (depth < 1) return;
    perftNodes = 0;
    AllocateTime();
    // Deep counts run for minutes: a word (or the end of input) ends the
    // count, which is then not reported, and the loop reads the word.
    perftInterruptible = true;
    perftInterrupted = false;
    ForSideToMove(PerftWhite, PerftBlack)(depth, pos.epSquare, pos.sideInCheck);
    perftInterruptible = false;
    if (perftInterrupted) return;
    std::printf("Total nodes: %" PRIu64 "\ttime: %g\n", perftNodes, ElapsedCentiseconds() * 0.01);
    std::fflush(stdout);
}

// A number of seconds with an optional fraction ("12", "0.2", "12.") as
// centiseconds, rounded half up. False for anything else.
bool SecondsToCentiseconds(const char* text, int32_t& centiseconds) {
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t whole = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        whole = whole * 10 + (*p - '0');
        if (whole > INT32_MAX) return false;
    }
    int64_t fraction = 0;  // thousandths of a second, the third one for rounding
    if (*p == '.') {
        int place = 100;
        for (++p; *p >= '0' && *p <= '9'; ++p, ++digits) {
            fraction += (*p - '0') * place;
            place /= 10;
        }
    }
    if (*p != 0 || digits == 0) return false;
    const int64_t value = whole * 100 + (fraction + 5) / 10;
    centiseconds = ClampToInt32(negative ? -value : value);
    return true;
}

// "level MOVES BASE INCREMENT": xboard gives the increment in seconds, with a
// fraction at bullet controls ("level 0 0:20 0.2").
void ReadLevel() {
    int32_t moves = 0, increment = 0;
    char baseTime[WordSize];
    char incrementWord[WordSize];
    const bool movesOk = ReadNumber(moves);
    ReadWord(baseTime, sizeof baseTime);  // the base time is not used
    ReadWord(incrementWord, sizeof incrementWord);
    const bool incrementOk = SecondsToCentiseconds(incrementWord, increment);
    if (!movesOk || !incrementOk) {
        PrintNotANumber("level");
        return;
    }
    control.levelMovesPerPeriod = moves;
    control.movesLeftInPeriod = moves;
    control.levelIncrement = increment;
    // A new time control replaces a time per move.
    control.timePerMove = 0;
}

// "st N": N seconds (a decimal fraction allowed) for every following search,
// until "level" or "new". 0 goes back to the clock and the level.
void ReadTimePerMove() {
    char word[WordSize];
    ReadWord(word, sizeof word);
    int32_t centiseconds = 0;
    if (!SecondsToCentiseconds(word, centiseconds) || centiseconds < 0) {
        PrintNotANumber("st");
        return;
    }
    control.timePerMove = centiseconds;
}

// "sd N": no search goes deeper than N iterations until "new"; 0 lifts it.
void ReadDepthLimit() {
    int32_t depth = 0;
    if (!ReadNumber(depth)) {
        PrintNotANumber("sd");
        return;
    }
    searchDepthLimit = depth < 1 ? 0 : (depth > MaxIterations ? MaxIterations : depth);
}

void ReadResult() {
    char word[WordSize];
    ReadWord(word, sizeof word);
    if (std::strcmp(word, "1-0") == 0) gameResult = 0;
    else if (std::strcmp(word, "0-1") == 0) gameResult = 1;
    else if (std::strcmp(word, "1/2-1/2") == 0) gameResult = 2;
    char comment[WordSize];
    ReadRestOfLine(comment, sizeof comment);
    if (bookLearn != 0) PrintLine("WARINING: book learning does not implemented in this version");
}

// "remove": the user, on move, takes back his last move and the engine's
// answer. The engine goes on playing the colour it played.
void RemoveMovePair() {
    if (gamePly < 2) {
        PrintLine("Error undo: no moves");
        return;
    }
    const int side = engineSide;
    UndoLastMove();
    UndoLastMove();
    engineSide = side;
}

void ThinkingStep() {
    if (control.analyzeMode) {
        PrintLine("Start analyzing");
        std::printf("Eval = %d\n", static_cast<int>(Evaluate(pos.sideToMove, -MateScore, MateScore)));
        std::fflush(stdout);
        AllocateTime();
        // Analysis runs until input; a depth limit would only restart it.
        const int depthLimit = searchDepthLimit;
        searchDepthLimit = 0;
        ForSideToMove(SearchRootWhite, SearchRootBlack)();
        searchDepthLimit = depthLimit;
    } else if (engineSide == pos.sideToMove) {
        ThinkAndMove();
        // Think on the opponent's time, unless the opponent has already answered.
        if (!fritzMode && control.ponderEnabled && InputAvailable() == 0)
            while (Ponder()) {
            }
    }
}

// Carries out one word; returns false on "quit".
bool CommandStep(char* word) {
    if (std::strcmp(word, "book") == 0) {
        ListBookMoves();
    } else if (std::strcmp(word, "swap") == 0) {
        ListCaptures();
    } else if (std::strcmp(word, "bench") == 0) {
        RunBenchmark(BenchCentisecondsPerPosition);
    } else if (std::strcmp(word, "new") == 0) {
        control.computerOpponent = false;
        PrintLine("tellics kibitz Hello! I am Tarnsel 2.79!");
        NewGame();
        control.timePerMove = 0;
        searchDepthLimit = 0;
    } else if (std::strcmp(word, "?") == 0) {
    } else if (std::strcmp(word, "easy") == 0) {
        control.ponderEnabled = false;
    } else if (std::strcmp(word, "hard") == 0) {
        control.ponderEnabled = true;
    } else if (std::strcmp(word, "reset") == 0) {
        ResetSearchTables();
    } else if (std::strcmp(word, "analyze") == 0) {
        control.analyzeMode = true;
    } else if (std::strcmp(word, "exit") == 0) {
        control.analyzeMode = false;
    } else if (std::strcmp(word, ".") == 0 && control.analyzeMode) {
        PrintAnalysisStatus();  // the analysis search had ended by itself
    } else if (std::strcmp(word, "undo") == 0) {
        UndoLastMove();
    } else if (std::strcmp(word, "remove") == 0) {
        RemoveMovePair();
    } else if (std::strcmp(word, "edit") == 0) {
        EditPosition();
        DisplayBoard();
    } else if (std::strcmp(word, "fritz") == 0) {
        fritzMode = true;
    } else if (std::strcmp(word, "quit") == 0) {
        return false;
    } else if (std::strcmp(word, "force") == 0) {
        engineSide = ForceMode;
    } else if (std::strcmp(word, "white") == 0) {
        if (SetSideToMove(0)) engineSide = 1;
    } else if (std::strcmp(word, "black") == 0) {
        if (SetSideToMove(1)) engineSide = 0;
    } else if (std::strcmp(word, "level") == 0) {
        ReadLevel();
    } else if (std::strcmp(word, "st") == 0) {
        ReadTimePerMove();
    } else if (std::strcmp(word, "sd") == 0) {
        ReadDepthLimit();
    } else if (std::strcmp(word, "time") == 0) {
        int32_t centiseconds = 0;
        if (ReadNumber(centiseconds)) control.timeLeft = centiseconds;
        else PrintNotANumber("time");
    } else if (std::strcmp(word, "otim") == 0) {
        char ignored[WordSize];
        ReadWord(ignored, sizeof ignored);
    } else if (std::strcmp(word, "go") == 0) {
        engineSide = pos.sideToMove;
    } else if (std::strcmp(word, "result") == 0) {
        ReadResult();
    } else if (std::strcmp(word, "post") == 0) {
        control.postThinking = true;
    } else if (std::strcmp(word, "nopost") == 0) {
        control.postThinking = false;
    } else if (std::strcmp(word, "nointer") == 0) {
        control.interruptAllowed = false;
    } else if (std::strcmp(word, "display") == 0) {
        DisplayBoard();
    } else if (std::strcmp(word, "list") == 0) {
        ListMoves();
    } else if (std::strcmp(word, "setup") == 0) {
        char fileName[WordSize];
        int32_t line = 0;
        ReadWord(fileName, sizeof fileName);
        if (ReadNumber(line)) {
            SetupFromFileLine(fileName, line);
            DisplayBoard();
        } else {
            PrintNotANumber("setup");
        }
    } else if (std::strcmp(word, "score") == 0) {
        std::printf("%d\n", static_cast<int>(Evaluate(pos.sideToMove, -MateScore, MateScore)));
        std::fflush(stdout);
    } else if (std::strcmp(word, "test") == 0) {
        char fileName[WordSize];
        ReadWord(fileName, sizeof fileName);
        RunTestSuite(fileName);
    } else if (std::strcmp(word, "printbook") == 0 || std::strcmp(word, "import") == 0 ||
               std::strcmp(word, "convert") == 0) {
        PrintLine("Not implemented");
    } else if (std::strcmp(word, "xboard") == 0 || std::strcmp(word, "random") == 0) {
    } else if (std::strcmp(word, "computer") == 0) {
        control.computerOpponent = true;
    } else if (std::strcmp(word, "perft") == 0) {
        RunPerft();
    } else if (TryUserMove(word) == 0) {
        std::printf("Error (unknown command): %s\n", word);
        std::fflush(stdout);
    }
    return true;
}

}  // namespace

int RunEngine() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    PrintLine("Tarnsel");
    PrintLine("Tarnsel 2.79a, a chess engine for the xboard protocol, by the Tarnsel developers");
    PrintLine("feature done=0");
    ReadConfig();
    ResetSearchTables();
    PrintLine("Reading main book...");
    LoadBook("Tarnsel.book", mainBook);
    PrintLine("Reading style book...");
    LoadBook("TSstyle.book", styleBook);
    PrintLine("feature myname=\"Tarnsel 2.79a\"");
    PrintLine("feature done=1");

    char word[WordSize];
    bool firstWord = true;
    for (;;) {
        ThinkingStep();
        if (control.pendingInput[0] != 0) {
            std::strncpy(word, control.pendingInput, sizeof word - 1);
            word[sizeof word - 1] = 0;
            control.pendingInput[0] = 0;
        } else {
            ReadWord(word, sizeof word);
        }
        // An interface that opens with "uci" is spoken to in UCI from here on.
        if (firstWord && std::strcmp(word, "uci") == 0) return RunUci();
        firstWord = false;
        if (!CommandStep(word)) break;
    }
    std::fflush(stdout);
    return 0;
}
