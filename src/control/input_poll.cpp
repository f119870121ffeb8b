// Input polling during a search. The engine has one thread, so a search asks
// now and then whether the interface has sent something; outside pondering
// the waiting words are left for the command loop to read.
#include "control/input_poll.h"

#include <cstdio>
#include <cstring>

#include "control/control_state.h"
#include "control/timeman.h"
#include "platform/input.h"

namespace {

// Unread input: words in the reader's buffer, bytes on the pipe or terminal,
// or standard input being a regular file.
int Poll() { return UnreadInputWaiting(); }

// Reads one word into pendingInput. A word too long for it cannot be the
// predicted move and is kept cut to its first eleven characters, which the
// command loop then reports as an unknown command.
void ReadPendingWord() {
    char word[100];
    ReadWord(word, sizeof(word));
    size_t length = std::strlen(word);
    if (length > sizeof(control.pendingInput) - 1) length = sizeof(control.pendingInput) - 1;
    std::memcpy(control.pendingInput, word, length);
    control.pendingInput[length] = '\0';
}

}  // namespace

int InputAvailable() {
    if (!control.interruptAllowed) return 0;
    return Poll();
}

bool CheckInput() {
    if (!control.fixedTime && control.interruptAllowed && Poll() != 0) {
        // The engine's own search or analysis: stop, the loop reads the input.
        if (!control.pondering) return true;

        if (control.pendingInput[0] != '\0') {
            std::printf("ERROR: Ponder buffer full !!!\n");
            std::fflush(stdout);
            return true;
        }
        // Clock updates are taken in at once; the first other word decides.
        ReadPendingWord();
        for (;;) {
            if (std::strcmp(control.pendingInput, "time") == 0) {
                int32_t clock = 0;
                if (ReadNumber(clock)) control.timeLeft = clock;
                ReallocateTime();
            } else if (std::strcmp(control.pendingInput, "otim") == 0) {
                char value[100];
                ReadWord(value, sizeof(value));
            } else {
                break;
            }
            ReadPendingWord();
        }
        control.ponderSearch = false;
        if (std::strcmp(control.pendingInput, control.ponderMoveText) == 0) {
            std::printf("Continue pondering\n");
            std::printf("Time: %d\n", static_cast<int>(ElapsedCentiseconds()));
            std::fflush(stdout);
        } else {
            std::printf("Abort pondering\n");
            std::fflush(stdout);
            return true;
        }
    }
    return TimeLimitReached(true);
}
