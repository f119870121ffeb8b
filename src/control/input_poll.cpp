// Input polling during a search. The engine has one thread, so a search asks
// now and then whether the interface has sent something; outside pondering
// the waiting words are left for the command loop to read.
#include "control/input_poll.h"

#include "control/control_state.h"
#include "control/game_control.h"
#include "control/start_search.h"
#include "control/timeman.h"
#include "frontend/front_end.h"
#include "platform/input.h"
#include "position/gamerecord.h"

namespace {

// Unread input: words in the reader's buffer, bytes on the pipe or terminal,
// or standard input being a regular file.
int Poll() { return UnreadInputWaiting(); }

// "nointer" keeps input from cutting short a search that ends by its own
// limits. A ponder search before the hit and an analysis have none: they
// must still hear the interface, or nothing would ever end them.
bool InputPolled() {
    if (control.fixedTime) return false;
    return control.interruptAllowed || (pondering && control.ponderSearch) || control.analyzeMode;
}

}  // namespace

int InputAvailable() {
    if (!control.interruptAllowed) return 0;
    return Poll();
}

bool QuitWaiting() { return UnreadInputWaiting() != 0 && (inputBuffer.endOfInput || NextWordIs("quit")); }

bool CheckInput() {
    // The benchmark's fixed-time searches hear only "quit" (or the end of input).
    if (control.fixedTime && control.quitStopsFixedTime && QuitWaiting()) return true;
    if (InputPolled() && Poll() != 0) {
        if (pondering) {
            // Pondering: what the interface sent decides.
            if (frontEnd.ponderInputStops()) return true;
        } else if (control.analyzeMode) {
            // Analysis answers the interface's status requests and goes on.
            if (frontEnd.analysisInputStops()) return true;
        } else if (frontEnd.searchInputStops()) {
            // The engine's own search (xboard: stop, the loop reads the input).
            return true;
        }
    }
    return HardStopReached();
}

bool HardStopReached() {
    return SearchLimitsReached() || TimeLimitReached(true);
}
