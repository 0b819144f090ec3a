/*
 * Wraps a POSIX descriptor in a movable owner and builds whole-file reading on top of it, with a
 * few path checks beside it. A File holds at most one descriptor, with -1 meaning none; opening,
 * adopting or move-assigning closes the previous one first. Failed calls leave errno in
 * lastError_, which a later success does not clear, so read it only after a failure.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_), lastError_(other.lastError_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        lastError_ = other.lastError_;
        // The source must give up the descriptor, or both destructors would close the same number.
        other.fd_ = -1;
    }
    return *this;
}

bool File::OpenRead(const std::string& nativePath) {
    Close();
    fd_ = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        lastError_ = errno;
        return false;
    }
    struct stat st {};
    // POSIX lets a directory be opened read-only and fails only at the first read, so it is turned
    // away here with EISDIR.
    if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        lastError_ = EISDIR;
        return false;
    }
    return true;
}

bool File::OpenWrite(const std::string& nativePath, bool create, bool truncate, bool mustNotExist) {
    Close();
    int flags = O_WRONLY | O_CLOEXEC;
    if (create) flags |= O_CREAT;
    if (truncate) flags |= O_TRUNC;
    // O_EXCL has defined meaning only together with O_CREAT, so this case creates the file even
    // when `create` is false. An existing file then fails with EEXIST.
    if (mustNotExist) flags |= O_CREAT | O_EXCL;
    fd_ = ::open(nativePath.c_str(), flags, 0644);
    if (fd_ < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

// The descriptor passed in must not be the one already held, because Close runs before it is
// stored.
void File::Adopt(int fd) {
    Close();
    fd_ = fd;
}

bool File::Close() {
    if (fd_ < 0) return true;
    int r = ::close(fd_);
    // Forgotten before the result is checked: Linux frees the number even when close fails, and a
    // second close could hit a file opened since by another thread.
    fd_ = -1;
    if (r != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

// Loops because read may deliver less than asked. A count below n means the end of the file was
// reached; an error part-way gives -1 and drops the count, though the position has already moved.
int64_t File::Read(void* buffer, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd_, static_cast<char*>(buffer) + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            return -1;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

int64_t File::ReadAt(void* buffer, size_t n, uint64_t offset) const {
    size_t done = 0;
    while (done < n) {
        // Each pass advances both the buffer and the offset by what has arrived: after 300 of 1000
        // bytes at offset 50, the next call asks for 700 at 350.
        ssize_t r = ::pread(fd_, static_cast<char*>(buffer) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            return -1;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

int64_t File::Write(const void* buffer, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd_, static_cast<const char*>(buffer) + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            return -1;
        }
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

int64_t File::Seek(int64_t distance, int whence) {
    // Any value other than 0 or 1 seeks from the end.
    int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, static_cast<off_t>(distance), w);
    if (r < 0) lastError_ = errno;
    return r;
}

int64_t File::Size() const {
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        lastError_ = errno;
        return -1;
    }
    return st.st_size;
}

int64_t File::Tell() const {
    off_t r = ::lseek(fd_, 0, SEEK_CUR);
    if (r < 0) lastError_ = errno;
    return r;
}

int64_t File::ModifiedTime() const {
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        lastError_ = errno;
        return -1;
    }
    return st.st_mtime;
}

File File::Duplicate() const {
    File copy;
    if (fd_ >= 0) {
        // Plain dup would clear close-on-exec on the new descriptor; this sets it in the same
        // step. A failure is recorded in this object, not in the returned one, which is simply not
        // open.
        copy.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (copy.fd_ < 0) lastError_ = errno;
    }
    return copy;
}

File File::OpenAgain() const {
    File copy;
    if (fd_ < 0) return copy;
    // The descriptor's entry in /proc names the open file itself, even one renamed or
    // replaced since it was opened.
    copy.fd_ = ::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_CLOEXEC);
    if (copy.fd_ < 0) lastError_ = errno;
    return copy;
}

bool File::Sync() {
    if (::fsync(fd_) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& nativePath, std::vector<uint8_t>& out, int* error, uint64_t maxSize) {
    File f;
    out.clear();
    if (!f.OpenRead(nativePath)) {
        if (error) *error = f.LastError();
        return false;
    }
    int64_t size = f.Size();
    if (size < 0) {
        if (error) *error = f.LastError();
        return false;
    }
    if (static_cast<uint64_t>(size) > maxSize) {
        if (error) *error = EFBIG;
        return false;
    }
    // The size is taken once, before reading. A file that grows meanwhile is cut at that size, and
    // one that shrinks is trimmed to the bytes read below.
    out.resize(static_cast<size_t>(size));
    int64_t n = f.Read(out.data(), out.size());
    if (n < 0) {
        if (error) *error = f.LastError();
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(n));
    return true;
}

std::string ErrorText(int error) {
    char buffer[256];
    // Relies on the GNU strerror_r, which returns the text's address; that may be a static string
    // rather than `buffer`.
    return std::string(strerror_r(error, buffer, sizeof buffer));
}

bool FileExists(const std::string& nativePath) {
    struct stat st {};
    return stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& nativePath) {
    struct stat st {};
    return stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const std::string& nativePath) {
    // An existing directory counts as success, but another kind of file under that name does not.
    // Parent directories are not created.
    return ::mkdir(nativePath.c_str(), 0755) == 0 || (errno == EEXIST && DirectoryExists(nativePath));
}

}  // namespace plat
