// What the code asks of the compiler beyond the language, behind names of
// its own, so that another compiler needs changes here only.
#pragma once

#include <cstdint>

// A routine kept out of line: the rare paths of make and unmake, so that the
// short paths stay small enough to inline.
#if defined(__GNUC__)
#define TARNSEL_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define TARNSEL_NOINLINE __declspec(noinline)
#else
#define TARNSEL_NOINLINE
#endif

// A hint to fetch the cache line at address; it changes no result.
inline void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The byte order of the machine, for code that lays words over bytes.
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
constexpr bool LittleEndianMachine = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
#elif defined(_WIN32)
constexpr bool LittleEndianMachine = true;
#else
#error "unknown byte order"
#endif

// A record of which every thread has its own copy. GCC's __thread rather than
// thread_local: it promises a constant initialiser, so an access is a plain
// load relative to the thread pointer, with no guard call in between.
#if defined(__GNUC__)
#define PER_THREAD __thread
#else
#define PER_THREAD thread_local
#endif

// An 8-byte entry of a table that several search threads read and write at
// once (the transposition and best-move tables), loaded and stored as one
// word so that no thread ever sees half of another's entry. Relaxed: an
// entry carries its own check (the lock), no order with other memory is
// needed, and on x86-64 the two are plain moves.
#if defined(__GNUC__)
using SharedWord = uint64_t __attribute__((may_alias));
inline uint64_t LoadSharedWord(const void* entry) {
    return __atomic_load_n(static_cast<const SharedWord*>(entry), __ATOMIC_RELAXED);
}
inline void StoreSharedWord(void* entry, uint64_t word) {
    __atomic_store_n(static_cast<SharedWord*>(entry), word, __ATOMIC_RELAXED);
}
#else
#error "no 8-byte atomic access for this compiler"
#endif
