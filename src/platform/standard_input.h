// The operating system's side of reading standard input, used only by the
// word reader in input.cpp. The build compiles one implementation: posix/
// (read and poll on descriptor 0) or windows/ (ReadFile, and the console and
// pipe tests on the standard-input handle).
#pragma once

// Blocks until standard input offers bytes and copies up to size of them into
// buffer. Returns how many; 0 at the end of input or on an error that ends it.
int ReadStandardInput(char* buffer, int size);

// What a look at standard input that does not block finds.
enum class StandardInputState {
    Empty,            // nothing waiting
    BytesWaiting,     // bytes (or the end) waiting: ReadStandardInput will not block
    CountsAsWaiting,  // to be taken as input waiting, but a read may block
};
StandardInputState PollStandardInput();

// Writes to a standard output whose reader has gone fail instead of ending
// the process (POSIX sends a signal for them; Windows needs nothing).
void IgnoreClosedOutputPipe();
