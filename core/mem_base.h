// Base of the objects that live on the program's private heap (the sound streams).
// The heap is made with the first object and given back with the last; allocation
// answers null instead of throwing, and callers treat null as a failed creation.
#pragma once

#include <cstddef>
#include <new>

class CMemBase {
public:
    virtual ~CMemBase() = default;

    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;
    // Plain `new` of these objects must not throw either.
    static void* operator new(std::size_t size) noexcept { return operator new(size, std::nothrow); }

    // For tests: whether a heap exists now and how many objects live on it.
    static bool HeapExists();
    static long LiveCount();
};
