// The game the engine takes part in: the side it plays and the result, as
// moves are played, the game ends, or a position is set up.
#include "control/game_control.h"

#include "frontend/front_end.h"
#include "position/engine_driver.h"
#include "position/gamerecord.h"
#include "position/notation.h"
#include "startup/config.h"

int engineSide = 1;
int gameResult = GameInProgress;
bool pondering = false;

int TryUserMove(const char* word) {
    if (gameResult != GameInProgress) return 0;
    const Move move = ParseUserMove(word);
    if (move == 0) return 0;
    return PlayGameMove(move) ? 1 : 0;
}

void NewGame() {
    SetUpInitialGame();
    engineSide = 1;
}

// A finished game is left alone: the engine plays neither side. The ponder
// search's guesses are its own business, so their ends are not announced.
void GameEnds(GameEnd how) {
    engineSide = ForceMode;
    if (!pondering) frontEnd.gameEnded(how);
}

void GameSetUp() {
    engineSide = ForceMode;
    gameResult = GameInProgress;
}
