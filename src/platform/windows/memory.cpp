#include "platform/memory.h"

#include <cstdlib>

#include <windows.h>

uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status) == 0) return 0;
    return static_cast<uint64_t>(status.ullTotalPhys);
}

// Large pages need a privilege that an ordinary user lacks: plain blocks.
void* AllocateTableBlock(size_t bytes) { return std::malloc(bytes); }

void FreeTableBlock(void* block) { std::free(block); }
