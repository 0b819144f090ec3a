// The sound memory pool: one address range reserved at start, from which every sound
// stream takes its staging and work blocks. Blocks are committed at 64 KiB boundaries;
// each is charged its size plus up to 64 KiB, so a 1 MiB block costs 1,114,112 bytes
// and the pool holds fifteen of them.
//
// Blocks are normally taken once, when the channels are made, and given back at exit.
// A block given back earlier frees its place for a later one (the first gap that fits),
// so live blocks never overlap, and the count of bytes left never goes below zero nor
// grows past the pool.
#pragma once

#include <cstdint>
#include <vector>

class SoundMemoryPool {
public:
    static constexpr uint32_t kPoolSize = 17130016;
    static constexpr uint32_t kGranule = 65536;

    ~SoundMemoryPool();

    // Reserves the range (once); false when the address space cannot be had.
    bool Reserve();
    // Gives the whole range back. While streams still hold blocks the range stays until
    // the last of them is given back, so a stream closed late never touches freed memory;
    // no new block is given meanwhile.
    void Release();
    bool IsReserved() const { return m_Base != nullptr && !m_Releasing; }

    // A committed block of `size` bytes, or null when the pool has not that many bytes
    // left, no gap holds it or the pages cannot be committed. *overCharged is set when
    // the block's charge took more than the bytes that were left (the block is still
    // given, and the count stops at 0).
    void* Commit(uint32_t size, bool* overCharged);
    // Decommits a block and gives back what it was charged. Unknown pointers are ignored.
    void Decommit(void* block);

    uint32_t BytesLeft() const { return m_BytesLeft; }

private:
    struct Block {
        uint32_t offset;
        uint32_t size;
        uint32_t span;     // place it holds in the range: its charge, cut at the range's end
        uint32_t charged;  // what was taken from the bytes left
    };

    void Unmap();

    uint8_t* m_Base = nullptr;
    bool m_Releasing = false;
    uint32_t m_BytesLeft = 0;
    std::vector<Block> m_Blocks;  // by offset
};
