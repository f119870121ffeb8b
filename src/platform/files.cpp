// Files written whole: the part that is the same on every system. The
// operating system's own calls are in posix/files.cpp and windows/files.cpp.
#include "platform/files.h"

#include <cerrno>
#include <cstring>

bool ReplaceWithFile(std::FILE* file, const std::string& tempPath, const char* target, std::string& reason) {
    // A write that failed earlier leaves the stream's error flag set.
    bool ok = !std::ferror(file);
    if (!ok) reason = "a write failed";
    if (ok && (std::fflush(file) != 0 || !SyncFileToDisk(file))) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (ok && !RenameReplacing(tempPath.c_str(), target, reason)) ok = false;
    if (!ok) std::remove(tempPath.c_str());
    return ok;
}

void DiscardFile(std::FILE* file, const std::string& tempPath) {
    std::fclose(file);
    std::remove(tempPath.c_str());
}
