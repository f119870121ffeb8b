// Files on POSIX systems: a non-blocking open checked with fstat, and a
// temporary file made with mkstemp and renamed over its target.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::FILE* OpenRegularFile(const char* path, const char* mode, bool* notRegular) {
    if (notRegular != nullptr) *notRegular = false;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const int error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        if (notRegular != nullptr) *notRegular = true;
        errno = error;
        return nullptr;
    }
    // A regular file never blocks; the flag goes for the reads' sake.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, mode);
    if (file == nullptr) close(fd);
    return file;
}

std::FILE* CreateFileBeside(const char* target, std::string& tempPath, std::string& reason) {
    std::string name = std::string(target) + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // mkstemp makes the file private (0600); the finished file should carry
    // the permissions any new file of the user gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        close(fd);
        unlink(name.c_str());
        return nullptr;
    }
    tempPath = name;
    return file;
}

bool SyncFileToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

bool RenameReplacing(const char* from, const char* to, std::string& reason) {
    if (std::rename(from, to) == 0) return true;
    reason = std::strerror(errno);
    return false;
}
