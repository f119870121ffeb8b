// Runs a Windows console program with its standard input and output on pipes
// made by CreatePipe, and relays our own standard input and output to them:
//
//   wine pipe_launcher.exe tarnsel.exe
//
// Under Wine a pipe from a Linux parent is no Windows pipe (neither
// GetConsoleMode nor PeekNamedPipe works on it), so a program that polls its
// input as on Windows would see input waiting at every poll. Behind this
// launcher the program meets the anonymous pipes that WinBoard and Arena give
// it. The launcher ends with the program's exit code; the end of our input
// closes the program's input, and when the launcher dies the job object takes
// the program with it.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

HANDLE toChild = nullptr;  // our end of the program's standard input

// Copies our standard input to the program until our input ends, then
// closes the program's input so that it sees the end too.
DWORD WINAPI RelayInput(LPVOID) {
    const HANDLE from = GetStdHandle(STD_INPUT_HANDLE);
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        DWORD done = 0;
        while (done < got) {
            DWORD written = 0;
            if (!WriteFile(toChild, chunk + done, got - done, &written, nullptr)) {
                CloseHandle(toChild);
                return 0;
            }
            done += written;
        }
    }
    CloseHandle(toChild);
    return 0;
}

// The program's command line: our own after the launcher's name, so that
// quoting passes through unchanged.
char* ProgramCommandLine() {
    char* line = GetCommandLineA();
    bool quoted = false;
    while (*line != 0 && (quoted || (*line != ' ' && *line != '\t'))) {
        if (*line == '"') quoted = !quoted;
        ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS]\n", argv[0]);
        return 2;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr, childOutput = nullptr, fromChild = nullptr;
    if (!CreatePipe(&childInput, &toChild, &inherit, 0) || !CreatePipe(&fromChild, &childOutput, &inherit, 0)) {
        std::fprintf(stderr, "pipe_launcher: CreatePipe failed (%lu)\n", GetLastError());
        return 2;
    }
    // Only the program's ends are inherited.
    SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);

    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        std::memset(&limits, 0, sizeof limits);
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = childOutput;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, ProgramCommandLine(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "pipe_launcher: cannot start %s (%lu)\n", argv[1], GetLastError());
        return 2;
    }
    if (job != nullptr) AssignProcessToJobObject(job, process.hProcess);
    CloseHandle(childInput);
    CloseHandle(childOutput);
    CloseHandle(process.hThread);

    const HANDLE relay = CreateThread(nullptr, 0, RelayInput, nullptr, 0, nullptr);
    if (relay == nullptr) CloseHandle(toChild);

    // The program's output until every writer of the pipe has gone.
    const HANDLE to = GetStdHandle(STD_OUTPUT_HANDLE);
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(fromChild, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        DWORD done = 0;
        while (done < got) {
            DWORD written = 0;
            if (!WriteFile(to, chunk + done, got - done, &written, nullptr)) break;
            done += written;
        }
        if (done < got) break;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    // The relay thread may still block on our input: leave without it.
    ExitProcess(code);
}
