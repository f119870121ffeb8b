#include "platform/data_files.h"

#include <cstring>

namespace {

const char* const InstalledDataFolder = "../share/tarnsel/";

}  // namespace

bool InstalledDataFile(const char* name, char* path, int size) {
    if (!ExecutablePath(path, size)) return false;
    // Keep the program's folder with its separator (either kind on Windows).
    char* folderEnd = std::strrchr(path, '/');
    char* backslash = std::strrchr(path, '\\');
    if (backslash != nullptr && (folderEnd == nullptr || backslash > folderEnd)) folderEnd = backslash;
    if (folderEnd == nullptr) return false;
    const size_t kept = static_cast<size_t>(folderEnd + 1 - path);
    if (kept + std::strlen(InstalledDataFolder) + std::strlen(name) + 1 > static_cast<size_t>(size)) return false;
    std::strcpy(path + kept, InstalledDataFolder);
    std::strcat(path, name);
    return true;
}

std::FILE* OpenDataFile(const char* name, const char* mode) {
    std::FILE* file = std::fopen(name, mode);
    if (file != nullptr) return file;
    char installed[4096];
    if (!InstalledDataFile(name, installed, sizeof installed)) return nullptr;
    return std::fopen(installed, mode);
}
