// One packed archive (".arc"): its index in memory and the member that is open.
//
// The file starts with the index size N (u32, little-endian) and N bytes of index
// entries back to back: the name length L (u8), L bytes of scrambled name, then the
// stored size, the unpacked size and the data offset (u32 each, big-endian). Names are
// upper case; members are LZSS streams in archives opened with Encode, raw otherwise.
//
// A loose file of the requested name wins over the member. Members are read with
// positioned reads of the archive file, so archives sharing one file (ShareArchive) may
// be read on several threads at once; the open member itself belongs to one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/file.h"

struct ARCHIVE_ENTRY {
    uint32_t nameLength = 0;
    std::string name;  // decoded, up to the first 0 byte
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;
    uint32_t offset = 0;
};

using ArchiveIndex = std::map<std::string, ARCHIVE_ENTRY>;

class CArchiveFile : public CFile {
public:
    enum : uint32_t {
        FLAG_OPEN = 1,
        FLAG_ENCODE = 2,
        FLAG_THROW = 4,
    };
    // Longest member name that OpenFile accepts, terminator included.
    static constexpr size_t kMaxNameBuffer = 260;

    CArchiveFile() = default;
    ~CArchiveFile() override;

    // CFile operations that act on the open member.
    bool OpenRead(const std::string& name) override { return OpenFile(name) != 0; }
    bool Close() override { return CloseFile(); }
    uint32_t GetSize() override;
    uint32_t Tell() override;
    plat::File DuplicateHandle() override;

    // Opens the archive and reads its index: 1, or 0 when the file is missing (throws
    // CExecException instead with throwOnError) or its header cannot be read (throws
    // CString instead with throwOnError). A damaged index always throws CString.
    // Encode, once set, stays set.
    int OpenArchive(const std::string& name, bool encode, bool throwOnError);
    void CloseArchive();
    // A loose file of the name, else the exact name in the index.
    bool Exists(const std::string& name) const;
    // Makes the upper-cased name the open member: 1 when a loose file of that name or an
    // index entry exists, else 0.
    int OpenFile(const std::string& name);
    bool CloseFile();
    // Reads the open member into `buffer` of `size` bytes (sized by GetSize); a larger
    // member is cut at `size`. Throws CString when the member cannot be read.
    int ReadAll(void* buffer, uint32_t size);
    const std::string& GetArchiveName() const { return m_ArchiveName; }

    // Reads one member of the index into `buffer` of `size` bytes, decompressing it with
    // Encode. Safe to call from several threads. Throws CString on failure.
    void ReadMember(const ARCHIVE_ENTRY& entry, void* buffer, uint32_t size) const;
    // Makes this object a second reader of an open archive: its own handle on the same
    // file, the same index and switches, and its own open member.
    bool ShareArchive(const CArchiveFile& source);
    bool SharesArchiveWith(const CArchiveFile& other) const { return m_Index && m_Index == other.m_Index; }

    // The open member is an LZSS stream: a member of an archive opened with Encode whose
    // stored size differs from its unpacked size. A loose file, a member of an archive
    // opened without Encode, or one stored as it is can be read in place.
    bool IsMemberPacked() const;

    bool IsArchiveOpen() const { return (m_Flags & FLAG_OPEN) != 0; }
    bool IsEncoded() const { return (m_Flags & FLAG_ENCODE) != 0; }
    // The index, for tools that list an archive; empty while no archive is open.
    const ArchiveIndex& GetEntries() const;
    // The member size that GetSize gives for an entry of this archive.
    uint32_t GetMemberSize(const ARCHIVE_ENTRY& entry) const {
        return IsEncoded() ? entry.unpackedSize : entry.storedSize;
    }

private:
    const ARCHIVE_ENTRY* FindCurrent() const;
    void ReadIndex(uint32_t indexSize, uint64_t fileSize);

    uint32_t m_Flags = 0;
    std::string m_CurrentName;
    CFile m_LooseFile;
    std::string m_ArchiveName;
    std::shared_ptr<const ArchiveIndex> m_Index;
};
