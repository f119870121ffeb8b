// Memory for the big hash-indexed tables, over the operating system.
#pragma once

#include <cstddef>
#include <cstdint>

// Physical memory of the machine in bytes; 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

// A block for a table that is probed at random places: where the system
// offers huge pages, a large block asks for them (they save most TLB
// misses). nullptr when the memory cannot be had. Freed with FreeTableBlock.
void* AllocateTableBlock(size_t bytes);
void FreeTableBlock(void* block);
