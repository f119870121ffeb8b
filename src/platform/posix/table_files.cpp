// Table files on POSIX systems: descriptors and pread, so that a read at an
// offset needs no seek and no buffer of the C library.
#include "platform/table_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TableFileHandle OpenTableFile(const char* path, std::string& reason) {
    // O_NONBLOCK: a FIFO of a table's name opens at once (and is then
    // refused) instead of waiting for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return NoTableFile;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        close(fd);
        return NoTableFile;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool ReadTableFile(TableFileHandle file, void* buffer, size_t length, uint64_t offset) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        const ssize_t got = pread(static_cast<int>(file), p, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        length -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

bool TableFileSize(TableFileHandle file, uint64_t& size) {
    struct stat info;
    if (fstat(static_cast<int>(file), &info) != 0) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

void CloseTableFile(TableFileHandle file) { close(static_cast<int>(file)); }

FolderState ListTableFolder(const char* folder, std::vector<std::string>& names, std::string& reason) {
    DIR* dir = opendir(folder);
    if (dir == nullptr) {
        if (errno == ENOENT) return FolderState::Missing;
        reason = std::strerror(errno);
        return FolderState::Unreadable;
    }
    while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
    return FolderState::Listed;
}
