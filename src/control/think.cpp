// The engine's turn: search the Position, play the chosen move into the game
// and tell the interface about it.
#include "control/think.h"

#include <cstdint>
#include <cstdio>

#include "control/control_state.h"
#include "control/timeman.h"
#include "eval/evaluate.h"
#include "position/gamerecord.h"
#include "position/makemove.h"
#include "position/notation.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/ordering.h"
#include "search/tree_search.h"

void AnnounceMove(Move move) {
    char text[MoveTextSize];
    MoveToText(text, move);
    std::printf("\n");
    std::printf("move %s\n", text);
    std::fflush(stdout);
}

void ThinkAndMove() {
    if (control.gameResult != 3) return;

    AllocateTime();
    SelectMakeRoutines();
    SaveUndoState();
    std::printf("Eval = %d\n", static_cast<int>(Evaluate(sideToMove, -32767, 32767)));
    std::fflush(stdout);

    const Move move = sideToMove == 0 ? SearchRootWhite() : SearchRootBlack();
    if (move == 0) {
        // No legal move (a mated or stalemated position was set up): nothing to
        // play. Let the game-end test announce the result; never think here again.
        CheckGameEnd();
        control.engineSide = 2;
        return;
    }

    if (sideToMove == 0)
        MakeWhite(sideInCheck, move);
    else
        MakeBlack(sideInCheck, move);
    AnnounceMove(move);

    const double nodes = static_cast<double>(searchNodes) + static_cast<double>(quiescenceNodes);
    int speed = 0;
    if (ElapsedCentiseconds() != 0)
        speed = static_cast<int>(nodes / ElapsedCentiseconds() * 0.1);

    char reply[MoveTextSize];
    MoveToText(reply, PrincipalVariation[1]);
    std::printf("tellics %s eval = %g, depth = %d, %d Knps, pv = %s\n",
                control.computerOpponent ? "kibitz" : "whisper", rootScore * 0.01, rootDepth, speed,
                reply);
    std::printf("Time elapsed: %d\n", static_cast<int>(ElapsedCentiseconds()));
    std::fflush(stdout);

    CommitGameMove(move);
}
