// CMediaFile: the bytes of one movie for a movie graph. The movie is a member of the
// movie archive, optionally behind a "VSD1" header (the four bytes "VSD1", a u32 length
// L, then L bytes skipped); the stream is what follows. A member stored as it is is read
// straight from the archive file through its own handle; a packed (LZSS) member is
// decoded into memory first and read from there.
#pragma once

#include <cstdint>
#include <vector>

#include "core/critical_section.h"
#include "platform/file.h"
#include "platform/movie/movie_filters.h"

class CMediaFile : public plat::movie::IByteStream {
public:
    CMediaFile() = default;
    ~CMediaFile() override = default;

    // Takes the handle (owned) of an archive file whose member starts at `position` and
    // is `size` bytes long. E_FAIL when the member is too short for its header;
    // VFW_E_INVALID_FILE_FORMAT when its header length reaches past its end.
    HRESULT Attach(plat::File handle, uint32_t position, uint32_t size);
    // The same over a member held in memory.
    HRESULT AttachMemory(std::vector<uint8_t> bytes);
    // Closes the handle or frees the bytes; the stream is empty.
    void Detach();

    // The stream's operations; the pointer counts from the stream's first byte.
    HRESULT SetPointer(int64_t position) override;
    HRESULT Read(uint8_t* buffer, uint32_t bytes, uint32_t* read) override;
    int64_t Size() override { return m_Size; }
    uint32_t Alignment() { return 1; }
    void Lock() override { m_Lock.Lock(); }
    void Unlock() override { m_Lock.Unlock(); }

    // Where the stream starts in the file (or the memory) and its length.
    int64_t GetBase() const { return m_Base; }

private:
    // Reads the optional header at the member's start; moves the base past it.
    HRESULT ReadHeader(int64_t memberSize);
    int64_t ReadRaw(void* buffer, size_t bytes, int64_t offset);

    CCriticalSection m_Lock;
    plat::File m_File;
    std::vector<uint8_t> m_Memory;
    bool m_InMemory = false;
    int64_t m_Size = 0;
    int64_t m_Position = 0;
    int64_t m_Base = 0;
};
