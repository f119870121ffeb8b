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
#include "control/game_control.h"
#include "control/input_poll.h"
#include "control/ponder.h"
#include "control/start_search.h"
#include "control/test_suite.h"
#include "control/think.h"
#include "control/timeman.h"
#include "eval/evaluate.h"
#include "frontend/front_end.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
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
#include "protocol/engine_options.h"
#include "protocol/uci.h"
#include "search/ordering.h"
#include "search/perft.h"
#include "search/root_moves.h"
#include "search/root_search.h"
#include "search/search_threads.h"
#include "startup/config.h"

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
    generator.captureThreshold = 0;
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
    xboardSession.timePerMove = 0;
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
    xboardSession.timePerMove = centiseconds;
}

// "sd N": no search goes deeper than N iterations until "new"; 0 lifts it.
void ReadDepthLimit() {
    int32_t depth = 0;
    if (!ReadNumber(depth)) {
        PrintNotANumber("sd");
        return;
    }
    xboardSession.depthLimit = depth < 1 ? 0 : (depth > MaxIterations ? MaxIterations : depth);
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
    UndoLastMove();
    UndoLastMove();
}

// The commands a person at a terminal uses; interfaces send their own.
void PrintHelp() {
    static const char* const Lines[] = {
        "e2e4, e7e8q    play a move (coordinate notation, promotion piece last)",
        "new            a new game from the initial position; the engine plays Black",
        "go             the engine plays the side to move and moves now",
        "force          the engine plays neither side: moves are only recorded",
        "undo, remove   take back one half-move, or a move of each side",
        "setup F N      set up line N of the text file F (a FEN or EPD line)",
        "display        show the board",
        "list           list the moves of the side to move",
        "book           list the book moves with their shares",
        "score          the static evaluation of the position",
        "perft N        count the move paths to depth N",
        "test F         show the board and evaluation of every position of the file F",
        "bench          search speed on three positions, five minutes each (quit stops it)",
        "level M B I    M moves in B minutes, I seconds added per move (M 0: the whole game)",
        "st S, sd D     S seconds per move; no search deeper than D",
        "time T         the engine's clock, in centiseconds",
        "hard, easy     think on the opponent's time, or do not",
        "analyze, exit  analyse the position without end; back to play",
        "quit           end the program",
        "More in the manual page: man tarnsel",
    };
    for (const char* line : Lines) PrintLine(line);
}

// ---- Protocol 2 -------------------------------------------------------------------------

// What the engine asks of an xboard interface that speaks protocol 2: the
// commands it understands, and how it wants moves and positions sent.
// colors=0 matters: "white" and "black" start the game record afresh here.
const char* const ProtocolTwoFeatures[] = {
    "ping=1 setboard=1 usermove=1 playother=1 time=1 draw=0 sigint=0 sigterm=0 reuse=1 analyze=1 smp=1 memory=1",
    "colors=0 san=0 variants=\"normal\" exclude=1 myname=\"Tarnsel 2.79a\"",
};

// "cores N": the search threads of the following searches.
void ReadCores() {
    int32_t cores = 0;
    if (!ReadNumber(cores)) {
        PrintNotANumber("cores");
        return;
    }
    SetSearchThreads(cores);
}

// "memory N": N megabytes for all the engine's tables. The endgame tables'
// cache keeps its TbCache megabytes and each search thread its pawn table
// (1 MB); the transposition and best-move tables get the rest (AllocateHash
// takes the largest that fit). xboard sends it before every game: the size
// in force is left alone, since a resize clears the tables.
void ReadMemory() {
    int32_t megabytes = 0;
    if (!ReadNumber(megabytes)) {
        PrintNotANumber("memory");
        return;
    }
    const double others = TbCache + SearchThreadCount();
    const int hash = megabytes > others ? static_cast<int>(megabytes - others) : 0;
    if (hash == hashMegabytes) return;
    if (!ChangeHashSize(hash)) PrintLine("Error (not enough memory): memory");
}

// One "feature option=" line: the option's name, its xboard type and the value in force.
void PrintOptionFeature(const EngineOption& option) {
    std::printf("feature option=\"%s ", option.xboardName);
    switch (option.type) {
    case OptionType::Check: std::printf("-check %d", OptionNumberInForce(option) != 0 ? 1 : 0); break;
    case OptionType::Spin:
        std::printf("-spin %" PRId64 " %" PRId64 " %" PRId64, OptionNumberInForce(option), option.min, option.max);
        break;
    case OptionType::Path: std::printf("-path %s", option.text()); break;
    case OptionType::Button: std::printf("-button"); break;
    }
    std::printf("\"\n");
    std::fflush(stdout);
}

// Returns true when it printed the protocol-2 feature list (ended by done=1).
bool ReadProtocolVersion() {
    int32_t version = 0;
    if (!ReadNumber(version)) {
        PrintNotANumber("protover");
        return false;
    }
    if (version < 2) return false;
    xboardSession.protocolVersion = version;
    for (const char* features : ProtocolTwoFeatures) std::printf("feature %s\n", features);
    for (int k = 0; k < EngineOptionCount; ++k)
        if (EngineOptions[k].xboardName != nullptr) PrintOptionFeature(EngineOptions[k]);
    PrintLine("feature done=1");
    return true;
}

// Interfaces send "xboard" and "protover 2" as they start the engine (often
// in two writes), and some (pychess) read features only up to the first
// done=1: when those words arrive by the end of start-up, or a moment after,
// the protocol-2 list and its done=1 take the place of start-up's done=1.
// True when "xboard" was taken.
constexpr int FirstWordWait = 100;       // milliseconds after start-up
constexpr int ProtoverAfterXboard = 1000;  // milliseconds: it follows at once, if it comes

bool OpenedWithProtocolTwo(bool& featuresPrinted) {
    featuresPrinted = false;
    if (UnreadInputReadyWithin(FirstWordWait) == 0) return false;
    const bool xboardTaken = TakeWordIf("xboard");
    if (xboardTaken && UnreadInputReadyWithin(ProtoverAfterXboard) == 0) return true;
    if (TakeWordIf("protover")) featuresPrinted = ReadProtocolVersion();
    return xboardTaken;
}

void TrimBlanks(char* text) {
    char* start = text;
    while (*start == ' ' || *start == '\t' || *start == '\r') ++start;
    char* end = start + std::strlen(start);
    while (end > start && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    *end = 0;
    if (start != text) std::memmove(text, start, static_cast<size_t>(end - start) + 1);
}

// "option NAME=VALUE", or "option NAME" for a button; the name may hold blanks.
void SetXboardOption() {
    char line[WordSize * 3];
    ReadRestOfLine(line, sizeof line);
    TrimBlanks(line);
    char name[sizeof line];
    std::strcpy(name, line);
    char* equals = std::strchr(name, '=');
    const char* value = nullptr;
    if (equals != nullptr) {
        *equals = 0;
        value = equals + 1;
    }
    TrimBlanks(name);
    const EngineOption* option = FindXboardOption(name);
    if (option == nullptr) {
        std::printf("Error (unknown option): option %s\n", line);
        std::fflush(stdout);
        return;
    }
    OptionValue read{0, ""};
    const bool formOk = option->type == OptionType::Button ||
                        (value != nullptr && ReadOptionValue(*option, value, false, read));
    if (!formOk || option->apply(read) != nullptr) {
        std::printf("Error (bad option value): option %s\n", line);
        std::fflush(stdout);
    }
}

// The counts after the four fields of a FEN, where present: the plies since
// the last capture or pawn move and the number of the coming move.
void TakeFenCounts(const char* fen) {
    char copy[WordSize * 3];
    std::snprintf(copy, sizeof copy, "%s", fen);
    char* fields[6] = {};
    int count = 0;
    for (char* word = std::strtok(copy, " \t"); word != nullptr && count < 6; word = std::strtok(nullptr, " \t"))
        fields[count++] = word;
    char* end = nullptr;
    if (count >= 5) {
        const long halfMoves = std::strtol(fields[4], &end, 10);
        // The set-up position itself is a ply the repetition store does not hold.
        if (*end == 0 && halfMoves >= 0 && halfMoves <= 1000) fiftyMoveOffset = static_cast<int>(halfMoves) + 1;
    }
    if (count >= 6 && control.levelMovesPerPeriod > 0) {
        const long moveNumber = std::strtol(fields[5], &end, 10);
        if (*end == 0 && moveNumber >= 1 && moveNumber <= 100000)
            control.movesLeftInPeriod =
                control.levelMovesPerPeriod - static_cast<int32_t>((moveNumber - 1) % control.levelMovesPerPeriod);
    }
}

// "setboard FEN": the position and a game record that starts there, the
// engine in force mode. A position that cannot be set up is refused as the
// protocol asks, and so is every move until the next one.
void SetBoard() {
    char fen[WordSize * 3];
    ReadRestOfLine(fen, sizeof fen);
    TrimBlanks(fen);
    engineSide = ForceMode;
    xboardSession.expectedReply = 0;
    if (std::strlen(fen) + 1 >= sizeof fen || CheckSetupString(fen) != nullptr) {
        // pychess ends every analysis with "exit" and the empty board
        // (8/8/8/8/8/8/8/8), for engines that would go on analysing: refused
        // as any other, but no message for the user to close each time.
        if (std::strncmp(fen, "8/8/8/8/8/8/8/8 ", 16) != 0) PrintLine("tellusererror Illegal position");
        xboardSession.positionRefused = true;
        return;
    }
    pos.whiteCastled = 0;
    pos.blackCastled = 0;
    SetupFromString(fen);
    ClearRootMoveSet(xboardSession.rootMoves);
    xboardSession.positionRefused = false;
    TakeFenCounts(fen);
}

void PrintIllegalMove(const char* move) {
    std::printf("Illegal move: %s\n", move);
    std::fflush(stdout);
}

// A word of the form of a coordinate move ("e2e4", "e7e8q").
bool LooksLikeMove(const char* word) {
    const size_t length = std::strlen(word);
    if (length != 4 && length != 5) return false;
    return word[0] >= 'a' && word[0] <= 'h' && word[1] >= '1' && word[1] <= '8' && word[2] >= 'a' &&
           word[2] <= 'h' && word[3] >= '1' && word[3] <= '8';
}

void PlayUserMove(const char* move) {
    if (xboardSession.positionRefused || TryUserMove(move) == 0) PrintIllegalMove(move);
    else ClearRootMoveSet(xboardSession.rootMoves);
}

void UserMove() {
    char move[WordSize];
    ReadWord(move, sizeof move);
    PlayUserMove(move);
}

// "hint": the reply the engine expected when it moved, while it is still a
// legal move here.
void PrintHint() {
    const Move reply = xboardSession.expectedReply;
    if (FromSquareOf(reply) == 0 || xboardSession.positionRefused) return;
    MoveEntry moves[MaxMovesPerList];
    MoveEntry* end = GenerateLegalMoves(moves);
    for (MoveEntry* entry = moves; entry != end; ++entry) {
        if (entry->move != reply) continue;
        char text[MoveTextSize];
        MoveToText(text, reply);
        std::printf("Hint: %s\n", text);
        std::fflush(stdout);
        return;
    }
}

// "bk": the book moves and their shares, each line beginning with a blank,
// then an empty line. The lookup itself is the one the root makes.
void IndentedLine(const char* line) {
    std::printf(" %s\n", line);
    std::fflush(stdout);
}

void PrintBookForInterface() {
    void (*const message)(const char*) = frontEnd.message;
    const int32_t misses = bookMisses;
    frontEnd.message = IndentedLine;
    bookMisses = 0;  // a lookup that has given up for the game still answers here
    MoveEntry moves[MaxMovesPerList];
    MoveEntry* end = GenerateLegalMoves(moves);
    ForSideToMove(ProbeBookWhite, ProbeBookBlack)(moves, end);
    bookMisses = misses;
    frontEnd.message = message;
    PrintLine("");
}

// The protocol-2 commands; false when the word is none of them.
bool ProtocolTwoCommand(const char* word) {
    char ignored[WordSize * 3];
    if (std::strcmp(word, "accepted") == 0 || std::strcmp(word, "rejected") == 0 ||
        std::strcmp(word, "name") == 0) {
        ReadRestOfLine(ignored, sizeof ignored);
    } else if (std::strcmp(word, "rating") == 0) {
        int32_t rating = 0;
        ReadNumber(rating);
        ReadNumber(rating);
    } else if (std::strcmp(word, "ics") == 0) {
        ReadWord(ignored, sizeof ignored);
    } else if (std::strcmp(word, "ping") == 0) {
        char number[WordSize];
        ReadWord(number, sizeof number);
        std::printf("pong %s\n", number);
        std::fflush(stdout);
    } else if (std::strcmp(word, "setboard") == 0) {
        SetBoard();
    } else if (std::strcmp(word, "usermove") == 0) {
        UserMove();
    } else if (std::strcmp(word, "playother") == 0) {
        engineSide = 1 - pos.sideToMove;
    } else if (std::strcmp(word, "hint") == 0) {
        PrintHint();
    } else if (std::strcmp(word, "bk") == 0) {
        PrintBookForInterface();
    } else if (std::strcmp(word, "option") == 0) {
        SetXboardOption();
    } else {
        return false;
    }
    return true;
}

// ---- The loop ---------------------------------------------------------------------------

// "exclude MOVE|all" and "include MOVE|all": the moves an analysis looks at.
void ChangeRootMoveSet(bool include) {
    char word[WordSize];
    ReadWord(word, sizeof word);
    if (std::strcmp(word, "all") == 0) {
        if (include) ClearRootMoveSet(xboardSession.rootMoves);
        else ExcludeAllRootMoves(xboardSession.rootMoves);
        return;
    }
    const Move move = LegalMoveNamed(word);
    if (move == 0) {
        std::printf("Error (not a legal move): %s\n", word);
        std::fflush(stdout);
        return;
    }
    if (include) IncludeRootMove(xboardSession.rootMoves, move);
    else ExcludeRootMove(xboardSession.rootMoves, move);
}

// A game's searches (the engine's move and pondering) find one line, under
// the time per move, the depth limit and the root moves the interface set.
SearchLimits GameLimits() {
    SearchLimits limits;
    limits.moveTime = xboardSession.timePerMove;
    limits.depth = xboardSession.depthLimit;
    limits.moves = xboardSession.rootMoves;
    return limits;
}

// Analysis searches every move, the books' among them, until input ends it,
// and finds the lines of the MultiPV setting; a depth limit would only
// restart it.
SearchLimits AnalysisLimits() {
    SearchLimits limits;
    limits.infinite = true;
    limits.analysis = true;
    limits.lines = multiPv;
    limits.moves = xboardSession.rootMoves;
    return limits;
}

void ThinkingStep() {
    // Nothing to think about on a position the interface's setboard did not give.
    if (xboardSession.positionRefused) return;
    if (control.analyzeMode) {
        // Every move excluded: nothing to analyse until one is included again.
        if (RootMoveSetEmpty(xboardSession.rootMoves)) return;
        PrintLine("Start analyzing");
        std::printf("Eval = %d\n", static_cast<int>(Evaluate(pos.sideToMove, -MateScore, MateScore)));
        std::fflush(stdout);
        StartSearch(AnalysisLimits());
    } else if (engineSide == pos.sideToMove) {
        const SearchLimits game = GameLimits();
        ThinkAndMove(game);
        // Think on the opponent's time, unless the opponent has already answered.
        if (!fritzMode && control.ponderEnabled && InputAvailable() == 0)
            while (Ponder(game)) {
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
        xboardSession.positionRefused = false;
        xboardSession.expectedReply = 0;
        ClearRootMoveSet(xboardSession.rootMoves);
        xboardSession.timePerMove = 0;
        xboardSession.depthLimit = 0;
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
        // The engine plays neither side of a game taken back.
        if (UndoLastMove()) engineSide = ForceMode;
        ClearRootMoveSet(xboardSession.rootMoves);
    } else if (std::strcmp(word, "remove") == 0) {
        RemoveMovePair();
        ClearRootMoveSet(xboardSession.rootMoves);
    } else if (std::strcmp(word, "edit") == 0) {
        ClearRootMoveSet(xboardSession.rootMoves);
        EditPosition();
        xboardSession.positionRefused = false;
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
    } else if (std::strcmp(word, "cores") == 0) {
        ReadCores();
    } else if (std::strcmp(word, "memory") == 0) {
        ReadMemory();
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
            ClearRootMoveSet(xboardSession.rootMoves);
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
    } else if (std::strcmp(word, "exclude") == 0 || std::strcmp(word, "include") == 0) {
        ChangeRootMoveSet(word[0] == 'i');
    } else if (std::strcmp(word, "protover") == 0) {
        ReadProtocolVersion();
    } else if (std::strcmp(word, "help") == 0) {
        PrintHelp();
    } else if (SpeaksProtocolTwo() && ProtocolTwoCommand(word)) {
    } else if (xboardSession.positionRefused && LooksLikeMove(word)) {
        PrintIllegalMove(word);
    } else if (TryUserMove(word) == 0) {
        std::printf("Error (unknown command): %s\n", word);
        std::fflush(stdout);
    } else {
        ClearRootMoveSet(xboardSession.rootMoves);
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
    // The start is a new game, with the engine playing Black.
    NewGame();
    PrintLine("Reading main book...");
    LoadBook("Tarnsel.book", mainBook);
    PrintLine("Reading style book...");
    LoadBook("TSstyle.book", styleBook);
    PrintLine("feature myname=\"Tarnsel 2.79a\"");
    bool featuresPrinted = false;
    // After "xboard" the conversation is no UCI one.
    bool firstWord = !OpenedWithProtocolTwo(featuresPrinted);
    if (!featuresPrinted) PrintLine("feature done=1");

    char word[WordSize];
    for (;;) {
        ThinkingStep();
        AnswerPendingPings();
        if (control.pendingInput[0] != 0) {
            std::strncpy(word, control.pendingInput, sizeof word - 1);
            word[sizeof word - 1] = 0;
            control.pendingInput[0] = 0;
            if (xboardSession.pendingUserMove) {
                // The interface's move that ended the pondering.
                xboardSession.pendingUserMove = false;
                PlayUserMove(word);
                continue;
            }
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
