#pragma once

#include <cstdint>

#include "search/root_moves.h"

// The program's body: start-up, then the command loop until "quit".
// Returns the process exit code.
int RunEngine();

// The analysis status that xboard asks for with ".": "stat01: " then the
// elapsed centiseconds, the nodes, the iteration's depth, the root moves
// left and in all, and the root move being searched.
void PrintAnalysisStatus();

// What the xboard conversation has agreed and left open. Until "protover 2"
// the engine speaks protocol 1 exactly: none of the protocol-2 commands,
// replies or score forms.
struct XboardSession {
    int protocolVersion = 1;
    // A refused "setboard": every move is answered "Illegal move" and the
    // engine neither thinks nor analyses until a position is set up again.
    bool positionRefused = false;
    // The word waiting in pendingInput came as "usermove M" during pondering.
    bool pendingUserMove = false;
    // The reply the engine expected when it last moved, for "hint".
    int32_t expectedReply = 0;
    // What the game's searches are given until "new": "st" (centiseconds a
    // move, 0: the clock and the level decide) and "sd" (0: no depth limit).
    int32_t timePerMove = 0;
    int depthLimit = 0;
    // "exclude" and "include": the moves the analysis of this position looks at.
    RootMoveSet rootMoves;
    // "ping" numbers read during the engine's own search, answered once its
    // move is out (a ping must not be answered before the moves sent ahead of it).
    static constexpr int MaxPendingPongs = 8;
    static constexpr int PingTextSize = 24;
    char pendingPongs[MaxPendingPongs][PingTextSize] = {};
    int pendingPongCount = 0;
};
extern XboardSession xboardSession;

bool SpeaksProtocolTwo();
// "pong N" for every ping held back during the search.
void AnswerPendingPings();
