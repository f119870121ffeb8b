// Standard input replaced by a pipe that the test writes into, for code that
// reads descriptor 0 through the engine's own reader (platform/input.h). The
// reader's buffer is forgotten when the pipe is put in and when it is taken
// out, so nothing read ahead leaks from one test into the next.
//
//   StdinPipe input;          // descriptor 0 is now the pipe's read end
//   input.Feed("e7e5\n");
//   input.CloseWriteEnd();    // the end of input, when a test wants it
//
// Descriptor 0 is restored when the object is destroyed.
#pragma once

#include <string>

class StdinPipe {
public:
    StdinPipe();
    ~StdinPipe();
    StdinPipe(const StdinPipe&) = delete;
    StdinPipe& operator=(const StdinPipe&) = delete;

    bool ready() const { return writeEnd_ >= 0 || closed_; }
    // Writes the text whole; false on failure.
    bool Feed(const std::string& text);
    void CloseWriteEnd();

private:
    int writeEnd_ = -1;
    int savedStdin_ = -1;
    bool closed_ = false;
};
