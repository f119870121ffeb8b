// Runs a shell command for a test and collects what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Appends the command's standard output to output; returns its exit status,
// or -1 when it could not be started or did not exit normally.
inline int RunShell(const std::string& command, std::string& output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
