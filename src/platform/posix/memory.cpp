/*
 * Reports physical memory through sysconf and allocates table blocks, huge-page aligned from 2 MiB
 * up.
 */
#include "platform/memory.h"

#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

uint64_t PhysicalMemoryBytes() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
#endif
    return 0;
}

void* AllocateTableBlock(size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr size_t HugePage = size_t{2} << 20;
    if (bytes >= HugePage) {
        void* block = nullptr;
        if (posix_memalign(&block, HugePage, bytes) != 0) return nullptr;
        // Advice only: the result is ignored, since the block works with ordinary pages too.
        madvise(block, bytes, MADV_HUGEPAGE);
        return block;
    }
#endif
    return std::malloc(bytes);
}

// free takes blocks from posix_memalign and malloc alike.
void FreeTableBlock(void* block) { std::free(block); }
