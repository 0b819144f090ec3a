// The byte source of the Ogg Vorbis decoder: one member of a sound archive, read
// straight from the archive file through the stream's own file object.
//
// Reads are positioned reads of the file, so another reader of the same archive file
// never moves the decoder's place in the member, and nothing is read past the member.
#pragma once

#include <cstdint>

class CFile;

class COggFileBase {
public:
    COggFileBase() = default;
    virtual ~COggFileBase();
    COggFileBase(const COggFileBase&) = delete;
    COggFileBase& operator=(const COggFileBase&) = delete;

    // The member of `size` bytes at file position `base` of `file` (not owned).
    virtual bool Init(CFile* file, uint32_t size, uint32_t base);
    virtual void Reset();
    // Reads up to n bytes of the member, in pieces of at most 2,048 bytes; fewer at the
    // member's end or where the file ends early. False when a read fails (what came
    // before it counts as read).
    virtual bool Read(void* buffer, uint32_t n);
    // Back to the member's first byte.
    virtual bool Rewind();
    // Moves to `offset` bytes into the member: the new file position, or -1.
    virtual int64_t Seek(uint32_t offset);
    // The file position of the next byte to read.
    virtual uint32_t Tell();
    // Bytes the last Read delivered; 0 once the member has ended.
    virtual uint32_t LastRead();
    virtual bool IsOpen();

protected:
    CFile* m_File = nullptr;
    uint32_t m_Base = 0;
    uint32_t m_Size = 0;
    uint32_t m_PieceSize = 2048;
    uint32_t m_LastRead = 0;
    uint32_t m_Position = 0;
    // Where the next read starts in the file.
    uint64_t m_FilePointer = 0;
};

// The source the streams create; it adds nothing.
class COggFileUser : public COggFileBase {};
