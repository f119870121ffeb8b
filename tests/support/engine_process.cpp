/*
 * Starts a child process in its own temporary folder with two pipes as its standard input and
 * output, then exchanges lines with it under time limits. ReadLine is the one place that takes
 * output from the pipe; WaitForLine, ReadLines, ReadUntilQuiet and WaitReady are built on it and
 * share its buffer of unsplit text. WaitExit collects the exit status once and keeps it, which the
 * destructor checks before killing. A constructor that gives up early leaves pid_ at -1, so
 * started() is false.
 */
#include "support/engine_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#ifndef TARNSEL_ENGINE_PATH
// A bare name is looked up through PATH by execvp. A relative path with a slash would be resolved
// in the temporary folder, since the child changes there first.
#define TARNSEL_ENGINE_PATH "tarnsel"
#endif

namespace {

// A steady clock keeps deadlines right when the system time is changed.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RemoveTree(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string path = dir + "/" + name;
            struct stat info;
            // lstat does not follow symbolic links, so a link to a folder is unlinked and the
            // folder it points to is left alone.
            if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) RemoveTree(path);
            else unlink(path.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

}  // namespace

std::string EngineProcess::DefaultEnginePath() { return TARNSEL_ENGINE_PATH; }

EngineProcess::EngineProcess(const std::vector<File>& files, const std::string& enginePath)
    : EngineProcess(files, std::vector<std::string>{enginePath}, false) {}

EngineProcess::EngineProcess(const std::vector<File>& files, const std::vector<std::string>& command,
                             bool windowsLineEnds)
    : windowsLineEnds_(windowsLineEnds) {
    if (command.empty()) return;
    signal(SIGPIPE, SIG_IGN);  // a dead engine must fail the test, not kill it
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/tarnsel_e2e_XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) return;
    dir_ = name.data();
    for (const File& file : files) {
        std::ofstream out(dir_ + "/" + file.name, std::ios::binary);
        out << file.contents;
    }

    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        if (chdir(dir_.c_str()) != 0) _exit(126);
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must not keep in[1]: holding the write end of its own input, it would never
        // see the end of that input.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // A failed exec shows up only here, as exit code 127 from WaitExit; started() is already
        // true by then.
        _exit(127);
    }
    // If the parent kept out[1], reading would never report the end of output.
    close(in[0]);
    close(out[1]);
    if (child < 0) {
        close(in[1]);
        close(out[0]);
        return;
    }
    pid_ = child;
    toEngine_ = in[1];
    fromEngine_ = out[0];
    // Without this flag, an engine started later would inherit these ends, and CloseInput would no
    // longer end this engine's input.
    fcntl(toEngine_, F_SETFD, FD_CLOEXEC);
    fcntl(fromEngine_, F_SETFD, FD_CLOEXEC);
}

EngineProcess::~EngineProcess() {
    CloseInput();
    // A stored exit code means the process has been reaped and its number may belong to another
    // one, so it must not be signalled.
    if (pid_ > 0 && exitCode_ < 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        // Reaps the killed child so that no zombie remains.
        waitpid(pid_, &status, 0);
    }
    if (fromEngine_ >= 0) close(fromEngine_);
    if (!dir_.empty()) RemoveTree(dir_);
}

void EngineProcess::Send(const std::string& line) {
    if (toEngine_ < 0) return;
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // A pipe may accept only part of the text, so the rest is sent in further rounds. Errors
        // other than an interruption drop the remainder silently.
        ssize_t n = write(toEngine_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void EngineProcess::CloseInput() {
    if (toEngine_ >= 0) close(toEngine_);
    toEngine_ = -1;
}

bool EngineProcess::ReadLine(std::string& line, int timeoutMs) {
    // One fixed deadline covers all rounds, so interruptions and partial lines do not extend the
    // wait.
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        // Buffered text is checked before the clock, so a complete line is returned even with a
        // timeout of 0.
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (windowsLineEnds_ && !line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (outputEnded_ || fromEngine_ < 0) return false;
        const long long left = deadline - NowMs();
        if (left <= 0) return false;
        struct pollfd watch = {fromEngine_, POLLIN, 0};
        const int ready = poll(&watch, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[4096];
        const ssize_t n = read(fromEngine_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            outputEnded_ = true;  // a last line without a line end is still returned once
            if (!pending_.empty()) {
                line = pending_;
                pending_.clear();
                if (windowsLineEnds_ && line.back() == '\r') line.pop_back();
                return true;
            }
            return false;
        }
        pending_.append(chunk, static_cast<size_t>(n));
    }
}

std::vector<std::string> EngineProcess::WaitForLine(const std::function<bool(const std::string&)>& wanted,
                                                    int timeoutMs, bool* found) {
    std::vector<std::string> lines;
    if (found != nullptr) *found = false;
    const long long deadline = NowMs() + timeoutMs;
    std::string line;
    for (;;) {
        const long long left = deadline - NowMs();
        // With exactly 0 left, ReadLine can still hand over lines already buffered.
        if (left < 0 || !ReadLine(line, static_cast<int>(left))) return lines;
        lines.push_back(line);
        if (wanted(line)) {
            if (found != nullptr) *found = true;
            return lines;
        }
    }
}

std::vector<std::string> EngineProcess::WaitForLine(const std::string& exact, int timeoutMs, bool* found) {
    return WaitForLine([&exact](const std::string& line) { return line == exact; }, timeoutMs, found);
}

// The limit restarts for each line: 8 lines at 2000 ms may take up to about 16 seconds.
std::vector<std::string> EngineProcess::ReadLines(int count, int timeoutMs) {
    std::vector<std::string> lines;
    std::string line;
    while (static_cast<int>(lines.size()) < count && ReadLine(line, timeoutMs)) lines.push_back(line);
    return lines;
}

// Each line restarts the quiet period, so the call lasts as long as lines keep coming. It also
// ends when the output does.
std::vector<std::string> EngineProcess::ReadUntilQuiet(int quietMs) {
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(line, quietMs)) lines.push_back(line);
    return lines;
}

int EngineProcess::WaitExit(int timeoutMs) {
    if (pid_ <= 0) return -1;
    // waitpid reports a child's end only once, so later calls answer from the stored code.
    if (exitCode_ >= 0) return exitCode_;
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A child killed by signal 9 gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode_;
        }
        if (done < 0 && errno != EINTR) return -1;
        // The clock is checked after waitpid, so a timeout of 0 still polls once.
        if (NowMs() >= deadline) return -1;
        usleep(5000);
    }
}

bool EngineProcess::WaitReady(int timeoutMs) {
    bool found = false;
    WaitForLine("feature done=1", timeoutMs, &found);
    return found;
}
