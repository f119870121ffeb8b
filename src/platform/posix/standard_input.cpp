// Standard input on POSIX systems: descriptor 0, whatever it is connected to.
#include "platform/standard_input.h"

#include <cerrno>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

int ReadStandardInput(char* buffer, int size) {
    for (;;) {
        const ssize_t n = read(0, buffer, static_cast<size_t>(size));
        if (n > 0) return static_cast<int>(n);
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

StandardInputState PollStandardInput() {
    // A regular file always has its next bytes "waiting".
    struct stat info;
    if (fstat(0, &info) == 0 && S_ISREG(info.st_mode)) return StandardInputState::CountsAsWaiting;
    struct pollfd watch = {0, POLLIN, 0};
    if (poll(&watch, 1, 0) <= 0) return StandardInputState::Empty;
    if ((watch.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return StandardInputState::Empty;
    return StandardInputState::BytesWaiting;
}

void IgnoreClosedOutputPipe() { signal(SIGPIPE, SIG_IGN); }
