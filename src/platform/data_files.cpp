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

bool InstalledDataFile(const char* name, char* path, int size) {
    if (!ExecutablePath(path, size)) return false;
    // The program's path is resolved, so the folder above its own is the
    // prefix: /usr/bin/tarnsel gives /usr/share/tarnsel/.
    const int programFolder = LastSeparator(path, static_cast<int>(std::strlen(path)));
    if (programFolder < 0) return false;
    const int prefix = LastSeparator(path, programFolder);
    const char* const below = prefix >= 0 ? "share/tarnsel/" : "../share/tarnsel/";
    const size_t kept = static_cast<size_t>(prefix >= 0 ? prefix + 1 : programFolder + 1);
    if (kept + std::strlen(below) + std::strlen(name) + 1 > static_cast<size_t>(size)) return false;
    std::strcpy(path + kept, below);
    std::strcat(path, name);
    return true;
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
