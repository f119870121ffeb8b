// The running program's path on Windows.
#include "platform/data_files.h"

#include <windows.h>

bool ExecutablePath(char* path, int size) {
    if (size <= 1) return false;
    const DWORD length = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(size));
    // A path that fills the buffer has been cut short.
    return length > 0 && length < static_cast<DWORD>(size) - 1;
}
