#include "platform/data_files.h"

#include <cstring>

#include "platform/files.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }  // either kind on Windows

// The last separator in path[0..end), or -1.
int LastSeparator(const char* path, int end) {
    for (int i = end - 1; i >= 0; --i)
        if (IsSeparator(path[i])) return i;
    return -1;
}

}  // namespace

bool DataFileBesideProgram(const char* name, char* path, int size) {
    // The program's path is resolved, so the folder above its own is the
    // prefix: /usr/bin/tarnsel gives /usr/share/tarnsel/. Debian keeps games
    // apart: /usr/games/tarnsel has its data in /usr/share/games/tarnsel/.
    const int programFolder = LastSeparator(path, static_cast<int>(std::strlen(path)));
    if (programFolder < 0) return false;
    const int prefix = LastSeparator(path, programFolder);
    const char* const folderName = path + prefix + 1;
    const bool games = programFolder - (prefix + 1) == 5 && std::strncmp(folderName, "games", 5) == 0;
    const char* below = games ? "share/games/tarnsel/" : "share/tarnsel/";
    if (prefix < 0) below = games ? "../share/games/tarnsel/" : "../share/tarnsel/";
    const size_t kept = static_cast<size_t>(prefix >= 0 ? prefix + 1 : programFolder + 1);
    if (kept + std::strlen(below) + std::strlen(name) + 1 > static_cast<size_t>(size)) return false;
    std::strcpy(path + kept, below);
    std::strcat(path, name);
    return true;
}

bool InstalledDataFile(const char* name, char* path, int size) {
    return ExecutablePath(path, size) && DataFileBesideProgram(name, path, size);
}

std::FILE* OpenDataFile(const char* name, const char* mode) {
    bool notRegular = false;
    std::FILE* file = OpenRegularFile(name, mode, &notRegular);
    // A FIFO or folder of the name is the working folder's file, and unusable.
    if (file != nullptr || notRegular) return file;
    char installed[4096];
    if (!InstalledDataFile(name, installed, sizeof installed)) return nullptr;
    return OpenRegularFile(installed, mode);
}
