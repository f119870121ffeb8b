/*
 * Moves a pipe's read end onto descriptor 0, keeps the write end for feeding text, and puts the
 * saved descriptor back on destruction.
 */
#include "support/stdin_pipe.h"

#include <unistd.h>

#include "support/input_reset.h"

StdinPipe::StdinPipe() {
    int fds[2];
    if (pipe(fds) != 0) return;
    savedStdin_ = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    writeEnd_ = fds[1];
    ResetInputForTests();
}

StdinPipe::~StdinPipe() {
    if (writeEnd_ >= 0) close(writeEnd_);
    if (savedStdin_ >= 0) {
        dup2(savedStdin_, 0);
        close(savedStdin_);
    }
    ResetInputForTests();
}

bool StdinPipe::Feed(const std::string& text) {
    return writeEnd_ >= 0 && write(writeEnd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void StdinPipe::CloseWriteEnd() {
    if (writeEnd_ >= 0) close(writeEnd_);
    writeEnd_ = -1;
    // Keeps ready() true once writeEnd_ is -1, which otherwise means the pipe never opened.
    closed_ = true;
}
