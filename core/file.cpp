/*
 * Gives reads and two kinds of write one interface. A CREATE_ALWAYS write lives in m_Replacement
 * and takes the target's name only when Close commits it; reads and the other dispositions work
 * directly on m_Handle. Active picks the one in use, so the calls that move, read or measure need
 * not tell them apart. Failures leave an errno in m_LastError, which later successes do not clear,
 * so it means something only right after a failure.
 */
#include "core/file.h"

#include <cerrno>
#include <ctime>

#include "core/str_util.h"
#include "platform/path.h"
#include "platform/sync.h"
#include "platform/win_defs.h"

namespace {

constexpr int kOpenAttempts = 10;
constexpr uint32_t kRetryDelayMs = 10;

// Errors after which another attempt may succeed: the file is busy for a moment (being
// executed, or a resource held by someone else), as a sharing violation is on Windows.
bool IsPassingError(int error) { return error == ETXTBSY || error == EBUSY || error == EAGAIN; }

}  // namespace

CFile::~CFile() {
    // An unfinished replacement is dropped: the old file stays whole.
    if (m_Replacement) m_Replacement->Abort();
}

// Internal closes name CFile::Close: a derived class's Close means its open member.
void CFile::SetHandle(plat::File handle) {
    CFile::Close();
    m_Handle = std::move(handle);
    ResetCounters();
}

bool CFile::OpenRead(const std::string& name) {
    // This commits a replacement still pending from an earlier OpenWrite, and the result is not
    // passed on; a caller who needs it calls Close first. The counters are reset separately
    // because closing a file that was not open leaves them alone.
    CFile::Close();
    ResetCounters();
    if (!m_Handle.OpenRead(plat::NativePath(name))) {
        m_LastError = m_Handle.LastError();
        return false;
    }
    return true;
}

bool CFile::OpenWrite(const std::string& name, uint32_t creationDisposition) {
    CFile::Close();
    ResetCounters();
    std::string native = plat::NativePath(name);
    for (int attempt = 1;; ++attempt) {
        bool opened = creationDisposition == CREATE_ALWAYS ? OpenReplacement(native)
                                                           : OpenInPlace(native, creationDisposition);
        if (opened) return true;
        // The tenth failure returns before sleeping, so a file that stays busy costs nine waits,
        // about 90 ms in all.
        if (!IsPassingError(m_LastError) || attempt == kOpenAttempts) return false;
        plat::Sleep(kRetryDelayMs);
    }
}

bool CFile::OpenReplacement(const std::string& nativeName) {
    auto replacement = std::make_unique<plat::AtomicFile>();
    if (!replacement->Open(nativeName)) {
        m_LastError = replacement->LastError();
        return false;
    }
    m_Replacement = std::move(replacement);
    // Failed in-place writes set this flag too, so without the reset an earlier failure would make
    // Close abort this new replacement.
    m_WriteFailed = false;
    return true;
}

bool CFile::OpenInPlace(const std::string& nativeName, uint32_t creationDisposition) {
    bool create = false;
    bool truncate = false;
    bool mustNotExist = false;
    switch (creationDisposition) {
    case CREATE_NEW: mustNotExist = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: create = true; break;
    case TRUNCATE_EXISTING: truncate = true; break;
    // EINVAL is not a passing error, so OpenWrite gives up at once instead of retrying.
    default: m_LastError = EINVAL; return false;
    }
    if (!m_Handle.OpenWrite(nativeName, create, truncate, mustNotExist)) {
        m_LastError = m_Handle.LastError();
        return false;
    }
    return true;
}

bool CFile::CloseHandle(plat::File& handle) {
    if (!handle.IsOpen()) return true;
    if (!handle.Close()) {
        m_LastError = handle.LastError();
        return false;
    }
    ResetCounters();
    return true;
}

bool CFile::Close() {
    if (m_Replacement) {
        // Moving it out first leaves the object closed whatever the commit does, so a later Close
        // does not try the same replacement again.
        std::unique_ptr<plat::AtomicFile> replacement = std::move(m_Replacement);
        ResetCounters();
        // A write that failed halfway must not replace the old file with a cut one.
        if (m_WriteFailed) {
            replacement->Abort();
            return false;
        }
        if (!replacement->Commit()) {
            m_LastError = replacement->LastError();
            return false;
        }
        return true;
    }
    return CloseHandle(m_Handle);
}

plat::File& CFile::Active() { return m_Replacement ? m_Replacement->Handle() : m_Handle; }

bool CFile::Read(void* buffer, uint32_t n) {
    m_Count = 0;
    plat::File& file = Active();
    // A closed file is folded into the error path as -1; EBADF then stands for the errno that no
    // call has set.
    int64_t done = file.IsOpen() ? file.Read(buffer, n) : -1;
    if (done < 0) {
        m_LastError = file.IsOpen() ? file.LastError() : EBADF;
        return false;
    }
    m_Count = static_cast<uint32_t>(done);
    return true;
}

bool CFile::Write(const void* buffer, uint32_t n) {
    m_Count = 0;
    plat::File& file = Active();
    int64_t done = file.IsOpen() ? file.Write(buffer, n) : -1;
    // A short write is a failure too. If 3 bytes of 10 go out, the count is 3 and the flag stays
    // set, so Close drops a replacement even when later writes succeed.
    if (done != static_cast<int64_t>(n)) {
        m_LastError = file.IsOpen() ? file.LastError() : EBADF;
        m_WriteFailed = true;
        if (done > 0) m_Count = static_cast<uint32_t>(done);
        return false;
    }
    m_Count = n;
    return true;
}

bool CFile::Seek(int32_t distance, uint32_t method) {
    plat::File& file = Active();
    // An unknown method also maps to 0 here, but the next test refuses it before the file moves.
    int whence = method == FILE_CURRENT ? 1 : method == FILE_END ? 2 : 0;
    if (!file.IsOpen() || method > FILE_END) {
        m_LastError = file.IsOpen() ? EINVAL : EBADF;
        return false;
    }
    if (file.Seek(distance, whence) < 0) {
        m_LastError = file.LastError();
        return false;
    }
    return true;
}

uint32_t CFile::GetSize() {
    plat::File& file = Active();
    int64_t size = file.IsOpen() ? file.Size() : -1;
    if (size < 0) {
        m_LastError = file.IsOpen() ? file.LastError() : EBADF;
        return INVALID_FILE_SIZE;
    }
    // A file of 5368709120 bytes (5 GiB) gives a high part of 1 and a returned low part of
    // 1073741824.
    m_SizeHigh = static_cast<uint32_t>(static_cast<uint64_t>(size) >> 32);
    return static_cast<uint32_t>(size);
}

plat::File CFile::DuplicateHandle() {
    plat::File copy = Active().Duplicate();
    if (!copy.IsOpen()) m_LastError = Active().IsOpen() ? Active().LastError() : EBADF;
    return copy;
}

uint32_t CFile::Tell() {
    plat::File& file = Active();
    int64_t position = file.IsOpen() ? file.Tell() : -1;
    if (position < 0) {
        m_LastError = file.IsOpen() ? file.LastError() : EBADF;
        return INVALID_SET_FILE_POINTER;
    }
    return static_cast<uint32_t>(position);
}

std::string CFile::GetTimeText() const {
    const plat::File& file = m_Replacement ? m_Replacement->Handle() : m_Handle;
    int64_t seconds = file.IsOpen() ? file.ModifiedTime() : -1;
    // Times before 1970 are negative, so they give the empty text just as an error does.
    if (seconds < 0) return "";
    time_t t = static_cast<time_t>(seconds);
    struct tm utc {};
    if (!gmtime_r(&t, &utc)) return "";
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024.01.
    return FormatString("%d.%02d.%02d %2d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                        utc.tm_min, utc.tm_sec);
}

int64_t CFile::ReadAt(void* buffer, size_t n, uint64_t offset) const {
    // Uses m_Handle rather than Active, so during a replacement write this answers -1 although
    // IsOpen is true.
    if (!m_Handle.IsOpen()) return -1;
    return m_Handle.ReadAt(buffer, n, offset);
}
