/*
 * Presents a byte range of a file or of memory as a stream that starts at 0. Attach or
 * AttachMemory sets the source and the whole range, then ReadHeader narrows it past an optional
 * header. SetPointer and Read work inside that range, and ReadRaw fetches from whichever source is
 * set. ReadHeader and ReadRaw take no lock themselves; they run under the one their caller holds.
 */
#include "media/media_file.h"

#include <cstring>

HRESULT CMediaFile::Attach(plat::File handle, uint32_t position, uint32_t size) {
    CCriticalSectionLock lock(&m_Lock);
    m_Position = 0;
    m_File = std::move(handle);
    m_Memory.clear();
    m_InMemory = false;
    m_Size = size;
    m_Base = position;
    return ReadHeader(size);
}

HRESULT CMediaFile::AttachMemory(std::vector<uint8_t> bytes) {
    CCriticalSectionLock lock(&m_Lock);
    m_Position = 0;
    m_File.Close();
    m_Memory = std::move(bytes);
    m_InMemory = true;
    m_Size = static_cast<int64_t>(m_Memory.size());
    m_Base = 0;
    return ReadHeader(m_Size);
}

void CMediaFile::Detach() {
    CCriticalSectionLock lock(&m_Lock);
    m_File.Close();
    m_Memory = {};
    m_InMemory = false;
    m_Size = m_Position = m_Base = 0;
}

// The offset counts from the start of the source, not of the stream. With 100 bytes in memory,
// asking for 32 at offset 90 gives 10.
int64_t CMediaFile::ReadRaw(void* buffer, size_t bytes, int64_t offset) {
    if (!m_InMemory) return m_File.ReadAt(buffer, bytes, static_cast<uint64_t>(offset));
    if (offset < 0 || offset >= static_cast<int64_t>(m_Memory.size())) return 0;
    size_t n = std::min(bytes, m_Memory.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, m_Memory.data() + offset, n);
    return static_cast<int64_t>(n);
}

HRESULT CMediaFile::ReadHeader(int64_t memberSize) {
    uint8_t magic[4];
    if (ReadRaw(magic, 4, m_Base) != 4) return E_FAIL;
    // Without the mark, the base and size set by the caller stand and the stream begins with these
    // four bytes.
    if (std::memcmp(magic, "VSD1", 4) != 0) return S_OK;
    uint8_t length[4];
    if (ReadRaw(length, 4, m_Base + 4) != 4) return E_FAIL;
    // The length is little-endian and widened before shifting, so a high top byte cannot make it
    // negative: 10 01 00 00 (hex) is 272.
    const int64_t headerLength = static_cast<int64_t>(length[0]) | static_cast<int64_t>(length[1]) << 8 |
                                 static_cast<int64_t>(length[2]) << 16 | static_cast<int64_t>(length[3]) << 24;
    // A header that claims more bytes than the member has would leave a negative stream.
    if (headerLength > memberSize - 8) return VFW_E_INVALID_FILE_FORMAT;
    // A 1000-byte member with a header length of 272 leaves 720 bytes, starting 280 past the old
    // base.
    m_Size = memberSize - 8 - headerLength;
    m_Base += 8 + headerLength;
    return S_OK;
}

HRESULT CMediaFile::SetPointer(int64_t position) {
    // The end itself is a valid position. A refused one leaves the pointer where it was, and
    // S_FALSE passes a SUCCEEDED test, so callers must compare with S_OK.
    if (position < 0 || position > m_Size) return S_FALSE;
    m_Position = position;
    return S_OK;
}

HRESULT CMediaFile::Read(uint8_t* buffer, uint32_t bytes, uint32_t* read) {
    CCriticalSectionLock lock(&m_Lock);
    // Clipping to the stream keeps a read from running on into whatever follows the member in the
    // archive; at the end it gives S_OK with 0 bytes.
    const int64_t n = std::min<int64_t>(bytes, m_Size - m_Position);
    int64_t got = n > 0 ? ReadRaw(buffer, static_cast<size_t>(n), m_Base + m_Position) : 0;
    if (got < 0) {
        if (read) *read = 0;
        return E_FAIL;
    }
    m_Position += got;
    if (read) *read = static_cast<uint32_t>(got);
    return S_OK;
}
