// A small harness for end-to-end tests: runs the built engine as a child
// process in a fresh temporary working folder and talks to it over pipes,
// as a chess interface would.
//
//   EngineProcess engine;                     // starts TARNSEL_ENGINE_PATH
//   engine.WaitForLine("feature done=1", 5000);
//   engine.Send("display");
//   std::vector<std::string> board = engine.ReadLines(8, 2000);
//   engine.Send("quit");
//   EXPECT_EQ(engine.WaitExit(5000), 0);
//
// With files: EngineProcess engine(std::vector<EngineProcess::File>{{"a.epd", text}});
// (spell out the vector: a bare {{"name", "text"}} is ambiguous in C++).
//
// The folder starts empty (so the engine writes its default Tarnsel.ini) or
// holds the files given to the constructor; it is removed, and the engine
// killed if it still runs, when the object is destroyed. Standard error is
// inherited, so sanitizer reports show in the test's output. Times are in
// milliseconds; nothing here throws.
#pragma once

#include <functional>
#include <string>
#include <vector>

class EngineProcess {
public:
    struct File {
        std::string name;      // in the working folder
        std::string contents;  // written as is (binary)
    };

    // Starts the engine at once; started() tells whether that worked.
    explicit EngineProcess(const std::vector<File>& files = {}, const std::string& enginePath = DefaultEnginePath());
    // Starts a program with arguments (say wine, a launcher and a Windows
    // engine). With windowsLineEnds the "\r" before each line end is dropped.
    EngineProcess(const std::vector<File>& files, const std::vector<std::string>& command, bool windowsLineEnds);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    static std::string DefaultEnginePath();

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    const std::string& workDir() const { return dir_; }

    // Writes text and a line end to the engine's standard input.
    void Send(const std::string& line);
    // Closes the engine's standard input (end of input).
    void CloseInput();

    // The next output line without its line end. False when none came within
    // timeoutMs or the output has ended (see outputEnded()).
    bool ReadLine(std::string& line, int timeoutMs);
    bool outputEnded() const { return outputEnded_; }

    // Reads lines until one satisfies the predicate (or equals the text) or
    // timeoutMs passes. Returns every line read; the wanted line, when found,
    // is the last one and found (if given) is set.
    std::vector<std::string> WaitForLine(const std::function<bool(const std::string&)>& wanted, int timeoutMs,
                                         bool* found = nullptr);
    std::vector<std::string> WaitForLine(const std::string& exact, int timeoutMs, bool* found = nullptr);

    // Up to count lines, each waited for at most timeoutMs.
    std::vector<std::string> ReadLines(int count, int timeoutMs);
    // Every line that comes until the engine is quiet for quietMs.
    std::vector<std::string> ReadUntilQuiet(int quietMs);

    // Waits for the engine to end: its exit code, 128 + signal when killed by
    // a signal, -1 when it still runs after timeoutMs.
    int WaitExit(int timeoutMs);

    // Waits for "feature done=1" (the end of start-up) and returns whether it came.
    bool WaitReady(int timeoutMs = 10000);

private:
    int pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    int exitCode_ = -1;
    bool outputEnded_ = false;
    bool windowsLineEnds_ = false;
    std::string pending_;  // output read but not yet split into lines
    std::string dir_;
};
