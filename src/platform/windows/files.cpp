// Files on Windows: the C library's streams checked for being on a disk, and
// a temporary file renamed over its target with MoveFileEx (a plain rename
// does not replace an existing file there).
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

std::FILE* OpenRegularFile(const char* path, const char* mode, bool* notRegular) {
    if (notRegular != nullptr) *notRegular = false;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (notRegular != nullptr) *notRegular = true;
        errno = EISDIR;
        return nullptr;
    }
    std::FILE* file = std::fopen(path, mode);
    if (file == nullptr) return nullptr;
    // A device name (CON, NUL, COM1) opens as something other than a disk file.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
        std::fclose(file);
        if (notRegular != nullptr) *notRegular = true;
        errno = EINVAL;
        return nullptr;
    }
    return file;
}

std::FILE* CreateFileBeside(const char* target, std::string& tempPath, std::string& reason) {
    const std::string stem = std::string(target) + ".tmp" + std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem + std::to_string(attempt);
        const int fd = _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            reason = std::strerror(errno);
            return nullptr;
        }
        std::FILE* file = _fdopen(fd, "wb");
        if (file == nullptr) {
            reason = std::strerror(errno);
            _close(fd);
            DeleteFileA(name.c_str());
            return nullptr;
        }
        tempPath = name;
        return file;
    }
    reason = "no free name for a temporary file";
    return nullptr;
}

bool SyncFileToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool RenameReplacing(const char* from, const char* to, std::string& reason) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    reason = "cannot replace the file (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
}
