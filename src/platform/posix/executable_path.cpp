// The running program's path on Linux: the kernel's link to it.
#include "platform/data_files.h"

#include <unistd.h>

bool ExecutablePath(char* path, int size) {
    if (size <= 1) return false;
    const ssize_t length = readlink("/proc/self/exe", path, static_cast<size_t>(size) - 1);
    if (length <= 0 || length >= size - 1) return false;  // unknown, or perhaps cut short
    path[length] = '\0';
    return true;
}
