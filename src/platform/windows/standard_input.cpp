// Standard input on Windows: the standard-input handle is either a console or,
// for anything else (a pipe from WinBoard or Arena), treated as a pipe.
#include "platform/standard_input.h"

#include <windows.h>

namespace {

// Set up at the first poll and kept for the life of the program.
bool pollStarted = false;
HANDLE inputHandle = nullptr;
bool inputIsPipe = false;

void StartPolling() {
    pollStarted = true;
    inputHandle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(inputHandle, &mode)) {
        inputIsPipe = true;
        return;
    }
    // Window events (resizing, focus) must not count as input; and what was
    // queued before the first poll is thrown away.
    SetConsoleMode(inputHandle, mode & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT));
    FlushConsoleInputBuffer(inputHandle);
    FlushConsoleInputBuffer(inputHandle);
}

}  // namespace

int ReadStandardInput(char* buffer, int size) {
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(handle, &mode) != 0;
    for (;;) {
        DWORD got = 0;
        // A pipe reports its end as a failed read (the writer has gone); a
        // console reports it (Ctrl+Z) as a read of nothing.
        if (!ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
        if (got > 0) return static_cast<int>(got);
        if (console) return 0;
    }
}

StandardInputState PollStandardInput() {
    if (!pollStarted) StartPolling();
    if (inputIsPipe) {
        DWORD bytes = 0;
        // A failing peek (a file, a closed pipe) counts as input, so the
        // search stops and the command loop meets what is there.
        if (!PeekNamedPipe(inputHandle, nullptr, 0, nullptr, &bytes, nullptr))
            return StandardInputState::CountsAsWaiting;
        return bytes > 0 ? StandardInputState::BytesWaiting : StandardInputState::Empty;
    }
    // A key press queues two events (down and up): only more than one counts.
    DWORD events = 0;
    if (!GetNumberOfConsoleInputEvents(inputHandle, &events)) events = 0;
    return events > 1 ? StandardInputState::CountsAsWaiting : StandardInputState::Empty;
}

void IgnoreClosedOutputPipe() {}
