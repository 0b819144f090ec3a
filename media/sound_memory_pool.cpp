/*
 * Hands out blocks from one reserved address range by first fit over a list of live blocks kept in
 * offset order. A separate byte budget is charged in Commit and refunded in Decommit, so either
 * the budget or the lack of a gap can refuse a request. Release waits for live blocks: the last
 * Decommit then unmaps the range.
 */
#include "media/sound_memory_pool.h"

#include <algorithm>

#include "platform/virtual_memory.h"

SoundMemoryPool::~SoundMemoryPool() { Unmap(); }

bool SoundMemoryPool::Reserve() {
    if (m_Base) {
        // Reserving again during a pending release cancels it; live blocks and their charges stay
        // as they are.
        m_Releasing = false;
        return true;
    }
    m_Base = static_cast<uint8_t*>(plat::ReserveMemory(kPoolSize));
    if (!m_Base) return false;
    m_BytesLeft = kPoolSize;
    m_Blocks.clear();
    return true;
}

void SoundMemoryPool::Release() {
    if (m_Blocks.empty())
        Unmap();
    else
        m_Releasing = true;
}

void SoundMemoryPool::Unmap() {
    if (!m_Base) return;
    plat::ReleaseMemory(m_Base, kPoolSize);
    m_Base = nullptr;
    m_Releasing = false;
    m_BytesLeft = 0;
    m_Blocks.clear();
}

void* SoundMemoryPool::Commit(uint32_t size, bool* overCharged) {
    if (overCharged) *overCharged = false;
    if (!IsReserved() || size == 0 || size > m_BytesLeft) return nullptr;
    // The first gap that holds the block; with no block given back this is the bump
    // position right after the last block.
    uint32_t offset = 0;
    size_t at = 0;
    for (; at < m_Blocks.size(); ++at) {
        if (m_Blocks[at].offset >= offset && m_Blocks[at].offset - offset >= size) break;
        offset = m_Blocks[at].offset + m_Blocks[at].span;
    }
    uint32_t gapEnd = at < m_Blocks.size() ? m_Blocks[at].offset : kPoolSize;
    if (offset > gapEnd || gapEnd - offset < size) return nullptr;
    if (!plat::CommitMemory(m_Base + offset, size)) return nullptr;

    // Adding a whole granule before rounding down charges exact multiples one extra: 65,536 costs
    // 131,072, and so does 100,000.
    uint64_t charge = (static_cast<uint64_t>(size) + kGranule) / kGranule * kGranule;
    Block block{offset, size, static_cast<uint32_t>(std::min<uint64_t>(charge, gapEnd - offset)), 0};
    // With 418,336 bytes left, a request for 400,000 has a charge of 458,752; it takes the
    // 418,336, and Decommit later refunds just that.
    block.charged = static_cast<uint32_t>(std::min<uint64_t>(charge, m_BytesLeft));
    if (charge > m_BytesLeft && overCharged) *overCharged = true;
    m_BytesLeft -= block.charged;
    m_Blocks.insert(m_Blocks.begin() + static_cast<std::ptrdiff_t>(at), block);
    return m_Base + offset;
}

void SoundMemoryPool::Decommit(void* p) {
    if (!m_Base || !p) return;
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it) {
        if (m_Base + it->offset != p) continue;
        plat::DecommitMemory(p, it->size);
        m_BytesLeft = std::min(kPoolSize, m_BytesLeft + it->charged);
        m_Blocks.erase(it);
        if (m_Releasing && m_Blocks.empty()) Unmap();
        return;
    }
}
