#include "core/mem_base.h"


#include <cstdlib>
#include <mutex>

namespace {

// The heap is the process's allocator behind a count of live objects; the count decides
// when the heap "exists", so the first and last objects still create and release it.
std::mutex g_heapLock;
bool g_heap = false;
long g_live = 0;

}  // namespace

void* CMemBase::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    std::lock_guard<std::mutex> lock(g_heapLock);
    if (!g_heap) g_heap = true;
    void* p = std::malloc(size ? size : 1);
    if (p) ++g_live;
    else if (g_live == 0) g_heap = false;
    return p;
}

void CMemBase::operator delete(void* p) noexcept {
    if (!p) return;
    std::lock_guard<std::mutex> lock(g_heapLock);
    std::free(p);
    if (--g_live == 0) g_heap = false;
}

void CMemBase::operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }

bool CMemBase::HeapExists() {
    std::lock_guard<std::mutex> lock(g_heapLock);
    return g_heap;
}

long CMemBase::LiveCount() {
    std::lock_guard<std::mutex> lock(g_heapLock);
    return g_live;
}
