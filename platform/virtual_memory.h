// Address ranges reserved once and committed piece by piece, as the sound memory pool
// needs: reserved pages cost nothing until committed, and decommitted pages go back to
// the system while the range stays reserved.
#pragma once

#include <cstddef>

namespace plat {

// Reserves `size` bytes of address space with no access; null on failure.
void* ReserveMemory(size_t size);
// Makes [p, p + size) readable and writable, zero-filled on first touch.
bool CommitMemory(void* p, size_t size);
// Gives the pages of [p, p + size) back and makes them inaccessible again.
bool DecommitMemory(void* p, size_t size);
// Releases a whole reserved range.
void ReleaseMemory(void* base, size_t size);

}  // namespace plat
