/*
 * Serves one member of a larger file as a bounded run of bytes. Init sets the window, Read
 * advances through it and Rewind starts it again. Two counters move together in Read: the absolute
 * file position it reads from and the bytes consumed, which bound the next request.
 */
#include "media/ogg_file_base.h"

#include <algorithm>

#include "core/file.h"

COggFileBase::~COggFileBase() = default;

bool COggFileBase::Init(CFile* file, uint32_t size, uint32_t base) {
    m_File = file;
    m_Size = size;
    m_Base = base;
    m_PieceSize = 2048;
    m_LastRead = 0;
    m_Position = 0;
    m_FilePointer = base;
    return true;
}

void COggFileBase::Reset() {
    m_File = nullptr;
    m_Base = 0;
    m_Size = 0;
    m_LastRead = 0;
    m_Position = 0;
    m_FilePointer = 0;
}

bool COggFileBase::Read(void* buffer, uint32_t n) {
    m_LastRead = 0;
    if (!m_File) return false;
    // The inner min keeps the subtraction from wrapping: with a member of 5,000 bytes and 4,096
    // consumed, a request for 4,096 becomes 904.
    n = std::min(n, m_Size - std::min(m_Position, m_Size));
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t total = 0;
    bool ok = true;
    while (total < n) {
        uint32_t piece = std::min(m_PieceSize, n - total);
        int64_t got = m_File->ReadAt(out + total, piece, m_FilePointer);
        if (got < 0) {
            ok = false;
            break;
        }
        // A member that claims more bytes than the file holds ends where the file does.
        if (got == 0) break;
        total += static_cast<uint32_t>(got);
        m_FilePointer += static_cast<uint64_t>(got);
    }
    m_LastRead = total;
    m_Position += total;
    return ok;
}

bool COggFileBase::Rewind() {
    // Seek moves the file position alone, so the consumed count is cleared separately; left at the
    // member's size, it would make Read deliver nothing.
    if (Seek(0) < 0) return false;
    m_Position = 0;
    return true;
}

int64_t COggFileBase::Seek(uint32_t offset) {
    if (!m_File || !m_File->IsOpen()) return -1;
    m_FilePointer = static_cast<uint64_t>(m_Base) + offset;
    return static_cast<int64_t>(m_FilePointer);
}

uint32_t COggFileBase::Tell() { return static_cast<uint32_t>(m_FilePointer); }

uint32_t COggFileBase::LastRead() { return m_LastRead; }

bool COggFileBase::IsOpen() { return m_File != nullptr && m_Size != 0; }
