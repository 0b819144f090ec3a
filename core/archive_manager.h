// An ordered set of packed archives searched by member name: a loose file of the name
// first, then the document's update archive, then the set's archives from the last one
// named in its list to the first.
//
// A set and its open member belong to one thread at a time. Sets on different threads
// may share the update archive: each reads it through its own handle and open member.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file.h"

class CArchiveManager {
public:
    // Opens the archives of `list` (names separated by ";").
    CArchiveManager(const std::string& list, bool encode, bool throwOnError);
    virtual ~CArchiveManager();
    CArchiveManager(const CArchiveManager&) = delete;
    CArchiveManager& operator=(const CArchiveManager&) = delete;

    // 1, or 0 after an archive error, which is shown in a message box (the archives
    // opened before it stay). A missing archive is skipped, or with throwOnError thrown
    // as CExecException.
    virtual int Open(const std::string& list, bool encode, bool throwOnError);
    virtual void CloseAll();
    virtual int Exists(const std::string& name);
    // 1, or throws CString when neither a loose file nor an archive has the member.
    virtual int OpenFile(const std::string& name);
    virtual int CloseFile();
    // Reads the open member into `buffer` of `size` bytes (sized by GetSize); throws
    // CString when it cannot be read. 0 when no member is open.
    virtual int ReadAll(void* buffer, uint32_t size);
    virtual uint32_t GetSize();
    virtual uint32_t Tell();
    virtual plat::File DuplicateHandle();
    // The open member is LZSS, to be read whole with ReadAll; false when it can be read in
    // place through DuplicateHandle (or when no member is open).
    bool IsMemberPacked() const { return m_Current && m_Current->IsMemberPacked(); }

    // The archive names in search order and the archives that opened.
    const std::vector<std::string>& GetNames() const { return m_Names; }
    size_t GetArchiveCount() const { return m_Archives.size(); }

private:
    // This set's own reader of the document's update archive; null when there is none.
    CArchiveFile* UpdateArchive();

    std::vector<std::string> m_Names;
    std::vector<std::unique_ptr<CArchiveFile>> m_Archives;
    CArchiveFile* m_Current = nullptr;
    CArchiveFile m_UpdateReader;
};
