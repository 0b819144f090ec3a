// A game file named in the program's Windows form (Shift-JIS, backslashes). Data files
// are read through it; save files, the configuration and captures are written through
// it, and a file created with CREATE_ALWAYS is replaced as a whole: the bytes go to a
// temporary file beside it, which Close syncs and renames over the old file. A write
// that fails or is never closed leaves the old file as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file.h"

class CFile {
public:
    CFile() = default;
    // Closing is the owner's job (Close reports whether a replacement write landed);
    // an object destroyed while still open drops an unfinished replacement.
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Adopts an open file (a duplicate handed over by another reader).
    virtual void SetHandle(plat::File handle);
    // Opens an existing file for reading; other readers may open it too.
    virtual bool OpenRead(const std::string& name);
    // Opens for writing with a creation disposition (CREATE_ALWAYS, CREATE_NEW,
    // OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING). An open that fails because the
    // file is busy is tried again, up to 10 attempts 10 ms apart.
    virtual bool OpenWrite(const std::string& name, uint32_t creationDisposition);
    // Closes `handle`: true when it was not open or closed cleanly; the counters reset.
    virtual bool CloseHandle(plat::File& handle);
    // Closes the file; for a replacement write, true only when the new file is in place.
    virtual bool Close();
    // Reads or writes at the file position; the count done is kept (GetCount). Reading
    // at the end of the file succeeds with a count of 0.
    virtual bool Read(void* buffer, uint32_t n);
    virtual bool Write(const void* buffer, uint32_t n);
    // Moves the file position (FILE_BEGIN, FILE_CURRENT, FILE_END).
    virtual bool Seek(int32_t distance, uint32_t method);
    // The size's low 32 bits (INVALID_FILE_SIZE on failure); the high part is kept.
    virtual uint32_t GetSize();
    // A second handle on the same open file (it shares the file position, so readers
    // of a shared file use ReadAt). Not open on failure.
    virtual plat::File DuplicateHandle();
    virtual uint32_t Tell();

    // The last-write time (UTC) as "year.mm.dd hh:mm:ss"; empty when it cannot be had.
    std::string GetTimeText() const;
    // Reads up to n bytes at an absolute offset without touching the file position, so
    // several threads may read one file at once. Answers the count read, -1 on error.
    int64_t ReadAt(void* buffer, size_t n, uint64_t offset) const;

    bool IsOpen() const { return m_Handle.IsOpen() || m_Replacement != nullptr; }
    // The file opened for reading (not the temporary file of a replacement write).
    const plat::File& Handle() const { return m_Handle; }
    uint32_t GetCount() const { return m_Count; }
    uint32_t GetSizeHigh() const { return m_SizeHigh; }
    // errno of the last failure, for the message that reports it.
    int GetLastError() const { return m_LastError; }

protected:
    plat::File& Active();
    void ResetCounters() {
        m_Count = 0;
        m_SizeHigh = 0;
    }

    plat::File m_Handle;
    uint32_t m_Count = 0;
    uint32_t m_SizeHigh = 0;
    int m_LastError = 0;

private:
    bool OpenReplacement(const std::string& nativeName);
    bool OpenInPlace(const std::string& nativeName, uint32_t creationDisposition);

    // The temporary file of a CREATE_ALWAYS write, renamed over the target on Close.
    std::unique_ptr<plat::AtomicFile> m_Replacement;
    bool m_WriteFailed = false;
};
