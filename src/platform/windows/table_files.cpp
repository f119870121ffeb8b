// Table files on Windows: file handles read at an offset through an
// OVERLAPPED record, folders listed with FindFirstFile.
#include "platform/table_files.h"

#include <windows.h>

namespace {

// Reads the calling thread's last error, so it must run straight after the call that failed:
// another Windows call in between could replace the code.
std::string LastErrorText() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "No such file or directory";
        case ERROR_ACCESS_DENIED: return "Permission denied";
        default: return "cannot be opened";
    }
}

}  // namespace

TableFileHandle OpenTableFile(const char* path, std::string& reason) {
    const DWORD attributes = GetFileAttributesA(path);
    // A failed attribute query is not an error here: it falls through, and CreateFileA then fails
    // or succeeds on its own account and supplies the reason.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = "not a regular file";
        return NoTableFile;
    }
    // Sharing for reading only means that nobody can open the file for writing while this handle
    // is held. The caller keeps the handle until CloseTableFile.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        reason = LastErrorText();
        return NoTableFile;
    }
    return reinterpret_cast<TableFileHandle>(h);
}

// Succeeds only when all length bytes have arrived; a length of 0 succeeds without reading. On
// failure the buffer may already be partly filled.
bool ReadTableFile(TableFileHandle file, void* buffer, size_t length, uint64_t offset) {
    char* p = static_cast<char*>(buffer);
    while (length > 0) {
        // The handle was opened without the overlapped flag, so ReadFile still waits, but it
        // starts at the offset given here. Offset 0x180000000 splits into Offset 0x80000000 and
        // OffsetHigh 1.
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // ReadFile takes a 32-bit count, so one call asks for at most 1 GiB; a 2.5 GiB request
        // needs at least three rounds.
        const DWORD want = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
        DWORD got = 0;
        // Reaching the end of the file early is a failure too. Without the test for 0 bytes the
        // loop could repeat without advancing.
        if (!ReadFile(reinterpret_cast<HANDLE>(file), p, want, &got, &at) || got == 0) return false;
        p += got;
        length -= got;
        offset += got;
    }
    return true;
}

bool TableFileSize(TableFileHandle file, uint64_t& size) {
    LARGE_INTEGER s;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(file), &s)) return false;
    size = static_cast<uint64_t>(s.QuadPart);
    return true;
}

void CloseTableFile(TableFileHandle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

// Names are appended without clearing the vector and carry no folder prefix. Whatever the search
// finds goes in, subfolders included. For Missing, reason is left untouched.
FolderState ListTableFolder(const char* folder, std::vector<std::string>& names, std::string& reason) {
    const DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return FolderState::Missing;
        reason = LastErrorText();
        return FolderState::Unreadable;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = "Not a directory";
        return FolderState::Unreadable;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(folder) + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        reason = LastErrorText();
        return FolderState::Unreadable;
    }
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return FolderState::Listed;
}
