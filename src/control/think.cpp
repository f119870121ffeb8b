// The engine's turn: search the Position, play the chosen move into the game
// and tell the interface about it.
#include "control/think.h"

#include "control/control_state.h"
#include "control/game_control.h"
#include "control/start_search.h"
#include "frontend/front_end.h"
#include "position/gamerecord.h"
#include "position/makemove.h"

// The expected reply is the principal variation's second move.
void AnnounceMove(Move move) { frontEnd.moveChosen(move, CurrentSearchReport().line[1]); }

void ThinkAndMove(const SearchLimits& game) {
    if (gameResult != GameInProgress) return;

    SaveUndoState();
    SearchLimits limits = game;
    limits.announce = true;
    const Move move = StartSearch(limits);
    if (move == 0) {
        // No legal move (a mated or stalemated position was set up): nothing to
        // play. Let the game-end test announce the result; never think here again.
        CheckGameEnd();
        engineSide = ForceMode;
        return;
    }

    ForSideToMove(MakeWhite, MakeBlack)(pos.sideInCheck, move);
    AnnounceMove(move);
    frontEnd.searchSummary(CurrentSearchReport());

    CommitGameMove(move);
}
