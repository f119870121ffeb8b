// Pondering: the expected reply is played on the board and in the game
// record, the engine's answer is searched while the opponent thinks, and the
// opponent's real move either confirms the guess or undoes it.
#include "control/ponder.h"

#include <cctype>
#include <cstring>

#include "control/control_state.h"
#include "control/game_control.h"
#include "control/start_search.h"
#include "frontend/front_end.h"
#include "position/gamerecord.h"
#include "position/notation.h"
#include "search/ordering.h"

namespace {

// The words an interface sends are lower case; the expected move is kept in
// the same form so that the arriving words can be compared with it as they are.
void SetExpectedMoveText(Move move) {
    MoveToText(control.ponderMoveText, move);
    char& promotion = control.ponderMoveText[4];
    if (promotion != 0) promotion = static_cast<char>(std::tolower(static_cast<unsigned char>(promotion)));
}

}  // namespace

Move PonderSearch(const SearchLimits& game) {
    control.pendingInput[0] = 0;
    // The clock is stamped now: pondering time counts toward the engine's move.
    SearchLimits limits = game;
    limits.ponder = true;
    const Move answer = StartSearch(limits);
    pondering = false;
    return answer;
}

bool Ponder(const SearchLimits& game) {
    if (gameResult != GameInProgress) return false;
    frontEnd.ponderStarts();

    const Move expected = PrincipalVariation()[1];
    if (FromSquareOf(expected) == 0) {
        frontEnd.ponderRefused(nullptr);
        return false;
    }
    pondering = true;
    SetExpectedMoveText(expected);
    const int side = engineSide;
    if (TryUserMove(control.ponderMoveText) == 0) {
        frontEnd.ponderRefused(control.ponderMoveText);
        pondering = false;
        return false;
    }
    // An expected move after which the game is over (also when the engine's
    // own move has already ended it) is not pondered on: it is taken back,
    // and the game is as it was, the side the engine plays included.
    if (engineSide == ForceMode) {
        UndoLastMove();
        engineSide = side;
        gameResult = GameInProgress;
        frontEnd.ponderRefused(control.ponderMoveText);
        pondering = false;
        return false;
    }

    const Move answer = PonderSearch(game);

    // A miss: another word, or none because the search ended by itself. The
    // word stays in pendingInput for the command loop.
    if (std::strcmp(control.pendingInput, control.ponderMoveText) != 0) {
        UndoLastMove();
        engineSide = pos.sideToMove == 0 ? 1 : 0;
        return false;
    }

    // A hit: the ponder search was the search for this move.
    MoveToText(control.ponderMoveText, answer);
    frontEnd.ponderMoveChosen(answer, CurrentSearchReport().line[1]);
    TryUserMove(control.ponderMoveText);
    control.pendingInput[0] = 0;
    frontEnd.ponderSummary(CurrentSearchReport());
    return true;
}
