/*
 * Maps a range without access, then opens and closes parts of it by changing page protection;
 * failures come back as null or false.
 */
#include "platform/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace plat {
namespace {

// mprotect and madvise work on whole pages: widen the range to the pages it touches.
void PageRange(void* p, size_t size, void** start, size_t* length) {
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t begin = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
    // With 4096-byte pages, p = 0x1800 and size 0x1000 become 0x1000 to 0x3000, two pages.
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size + page - 1) & ~(page - 1);
    *start = reinterpret_cast<void*>(begin);
    *length = end - begin;
}

}  // namespace

void* ReserveMemory(size_t size) {
    void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool CommitMemory(void* p, size_t size) {
    void* start;
    size_t length;
    PageRange(p, size, &start, &length);
    return mprotect(start, length, PROT_READ | PROT_WRITE) == 0;
}

bool DecommitMemory(void* p, size_t size) {
    void* start;
    size_t length;
    PageRange(p, size, &start, &length);
    // Drops the contents before closing the pages, so a later commit reads zeros. Edge pages go
    // whole, including a neighbour's bytes on them.
    if (madvise(start, length, MADV_DONTNEED) != 0) return false;
    return mprotect(start, length, PROT_NONE) == 0;
}

void ReleaseMemory(void* base, size_t size) {
    if (base) munmap(base, size);
}

}  // namespace plat
