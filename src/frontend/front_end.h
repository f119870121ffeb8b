// The front end: where the engine meets its interface's protocol. The layers
// below the protocol tell the interface things only through this record of
// routines, and take words from it in the middle of a search only through it.
// The xboard front end fills the record from the start; another protocol puts
// its own routines in their place when it takes over the conversation.
//
// This header sits below every other layer, so it speaks in plain integers:
// a move is the engine's 32-bit Move code, a score its Score, from the side
// to move's point of view.
#pragma once

#include <cstdint>

// How a game ended, for the result line.
enum class GameEnd { WhiteMates, BlackMates, Stalemate, FiftyMoves, Repetition, InsufficientMaterial };

// What the score of a reported line is, for the side to move: exact, or
// only a bound from a search that failed high (at least) or low (at most).
enum class ReportBound { Exact, Lower, Upper };

// The running (or last) search as the interface is told about it. The search
// and the engine control fill it; the protocols print from it and read
// nothing of the search's own state.
struct SearchReport {
    int depth = 0;           // nominal depth of the iteration
    int selectiveDepth = 0;  // deepest ply the search has reached
    int32_t score = 0;       // side to move's view
    ReportBound bound = ReportBound::Exact;
    // False for a move chosen without a search (the only move, the book's).
    bool searched = true;
    uint64_t nodes = 0;          // over all the search's threads
    uint64_t tablebaseHits = 0;  // over all the search's threads
    int32_t centiseconds = 0;    // since the search started
    // Its number among several lines (1 = best) when several are shown; 0 with one.
    int lineNumber = 0;
    // The line's moves, ended by a zero entry; line[1] is the expected reply.
    const int32_t* line = nullptr;
    // The root's progress (xboard's "." status): the move being searched, the
    // root moves of this iteration searched so far over all its lines, and
    // their number.
    int32_t rootMove = 0;
    int rootMovesSearched = 0;
    int rootMoveCount = 0;
};

// Commands of the interface that the position refuses. The detail is the
// reason, or the piece letter for NoRoomInEdit; unused for NoMoveToUndo.
enum class Refusal { BadPosition, NoRoomInEdit, BadEdit, NoMoveToUndo };

struct FrontEnd {
    // The engine starts thinking on its own move; eval is the static
    // evaluation of the position it thinks on.
    void (*thinkingStarts)(int32_t eval);
    // A new best line at the root, or a finished iteration.
    void (*bestLine)(const SearchReport& report);
    // The engine plays this move (already made on the board), expecting this
    // reply (0: none).
    void (*moveChosen)(int32_t move, int32_t expectedReply);
    // After the move: the search's summary (score, depth, speed, expected
    // reply) and the time it used.
    void (*searchSummary)(const SearchReport& report);
    void (*gameEnded)(GameEnd how);
    void (*refused)(Refusal why, const char* detail);
    // Input arrived while pondering: takes in what the interface sent and
    // returns true when the ponder search must stop.
    bool (*ponderInputStops)();
    // Pondering after the engine's move: it begins; it cannot go on, for want
    // of an expected reply (expected is null) or because the expected reply
    // is no legal move or would end the game; after a ponder hit, the engine
    // plays this move (not yet made), and the summary of the search that
    // found it follows once it is made.
    void (*ponderStarts)();
    void (*ponderRefused)(const char* expected);
    void (*ponderMoveChosen)(int32_t move, int32_t expectedReply);
    void (*ponderSummary)(const SearchReport& report);
    // Input arrived while analysing: answers status requests and returns
    // true when another word waits, which ends the analysis search.
    bool (*analysisInputStops)();
    // Input arrived during the engine's own search: true when the search must stop
    // (xboard always stops and leaves the words to the command loop; UCI
    // reads the lines and goes on for those that do not concern the search).
    bool (*searchInputStops)();
    // The three time limits of the coming search, in centiseconds.
    void (*timeLimits)(int32_t target, int32_t soft, int32_t hard);
    // A report line of the books or the tables (a candidate move and its
    // weight, tables registered, a damaged file), without its line end.
    void (*message)(const char* line);
    // The root starts searching its move number (counted from 1 over the
    // lines of a several-line search).
    void (*rootMoveStarts)(int32_t move, int number);
};

extern FrontEnd frontEnd;
