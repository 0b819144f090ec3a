// Whole-file replacement: a temporary file beside the target, synced and renamed over
// it. See AtomicFile in file.h for what is promised.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/file.h"

namespace plat {
namespace {

constexpr char kTempMark[] = ".tmp";
constexpr size_t kTempSuffixLength = 6;
constexpr char kTempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// As the system resolves paths: a longer chain of links is a loop.
constexpr int kMaxLinks = 40;

// The failures armed by tests, per step (0: none), and the counts of syncs.
std::atomic<int> g_failNext[3];
std::atomic<int> g_fileSyncs{0};
std::atomic<int> g_folderSyncs{0};

int TakeArmedFailure(atomic_file_test::Step step) { return g_failNext[static_cast<int>(step)].exchange(0); }

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The path with every link of its last component followed; a component that does not
// exist ends the chain (that is the file to create).
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char buffer[PATH_MAX];
        ssize_t n = readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return current;
        std::string link(buffer, static_cast<size_t>(n));
        current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
    }
    return current;
}

// "NAME.tmpXXXXXX", with a name before the mark and six letters or digits after it.
bool IsOurTemporaryName(const char* name) {
    const size_t length = std::strlen(name);
    const size_t markLength = sizeof kTempMark - 1;
    if (length <= markLength + kTempSuffixLength) return false;
    const size_t suffixAt = length - kTempSuffixLength;
    if (std::strncmp(name + suffixAt - markLength, kTempMark, markLength) != 0) return false;
    for (size_t i = suffixAt; i < length; ++i)
        if (!std::strchr(kTempAlphabet, name[i])) return false;
    return true;
}

// Removes the temporary files of writes that never finished: ours by name, regular
// files of this user, and held by nobody (a writer holds its file locked until it has
// renamed or removed it; the lock goes with its process).
void RemoveStaleTemporaries(const std::string& folder) {
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (dirent* entry = readdir(dir)) {
        if (!IsOurTemporaryName(entry->d_name)) continue;
        int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    closedir(dir);
}

std::string RandomSuffix() {
    unsigned char bytes[kTempSuffixLength];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No random source: the clock and the process still make clashes rare, and
        // O_EXCL turns a clash into another try.
        uint64_t seed = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(clock());
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(seed >>= 7);
    }
    std::string suffix;
    for (unsigned char b : bytes) suffix += kTempAlphabet[b % (sizeof kTempAlphabet - 1)];
    return suffix;
}

// Creates the temporary file and takes its lock. It is created with the widest
// permissions the umask allows, as a new file would be; the old file's replace them.
int CreateLockedTemporary(const std::string& target, std::string* temp, int* error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + kTempMark + RandomSuffix();
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            *error = errno;
            return -1;
        }
        flock(fd, LOCK_EX);
        // A writer cleaning the folder may have removed the file before the lock was
        // taken; then the name is no longer ours and another one is tried.
        struct stat byName {}, byFd {};
        if (stat(name.c_str(), &byName) == 0 && fstat(fd, &byFd) == 0 && byName.st_ino == byFd.st_ino &&
            byName.st_dev == byFd.st_dev) {
            *temp = name;
            return fd;
        }
        ::close(fd);
    }
    *error = EEXIST;
    return -1;
}

}  // namespace

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Open(const std::string& nativeTarget) {
    Abort();
    target_ = FollowLinks(nativeTarget);
    RemoveStaleTemporaries(FolderOf(target_));
    int fd = CreateLockedTemporary(target_, &temp_, &lastError_);
    if (fd < 0) return false;
    struct stat old {};
    if (stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
    file_.Adopt(fd);
    return true;
}

bool AtomicFile::Write(const void* data, size_t n) {
    if (!file_.IsOpen()) return false;
    if (file_.Write(data, n) != static_cast<int64_t>(n)) {
        lastError_ = file_.LastError();
        return false;
    }
    return true;
}

bool AtomicFile::Commit(FolderSync folderSync) {
    using atomic_file_test::Step;
    if (!file_.IsOpen()) return false;
    ++g_fileSyncs;
    int failed = TakeArmedFailure(Step::kFileSync);
    if (failed || !file_.Sync()) {
        lastError_ = failed ? failed : file_.LastError();
        Abort();
        return false;
    }
    failed = TakeArmedFailure(Step::kFileClose);
    if (failed || !file_.Close()) {
        lastError_ = failed ? failed : file_.LastError();
        Abort();
        return false;
    }
    folder_change_test::Before(folder_change_test::Change::kWrite, target_);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        lastError_ = errno;
        Abort();
        return false;
    }
    temp_.clear();
    if (folderSync == FolderSync::kByCaller) return true;
    // Make the rename itself durable. A file system that cannot sync a folder (EINVAL)
    // has nothing to make durable this way.
    int dfd = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        lastError_ = errno;
        return false;
    }
    ++g_folderSyncs;
    folder_change_test::Before(folder_change_test::Change::kSync, FolderOf(target_));
    failed = TakeArmedFailure(Step::kFolderSync);
    int synced = failed ? -1 : ::fsync(dfd);
    int syncError = failed ? failed : errno;
    ::close(dfd);
    if (synced != 0 && syncError != EINVAL) {
        lastError_ = syncError;
        return false;
    }
    return true;
}

void AtomicFile::Abort() {
    file_.Close();
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

void RemoveStaleTemporaryFiles(const std::string& folder) { RemoveStaleTemporaries(folder); }

bool WriteWholeFile(const std::string& nativePath, const void* data, size_t n, int* error,
                    AtomicFile::FolderSync folderSync) {
    AtomicFile f;
    if (!f.Open(nativePath) || !f.Write(data, n) || !f.Commit(folderSync)) {
        if (error) *error = f.LastError();
        return false;
    }
    return true;
}

namespace atomic_file_test {
void FailNext(Step step, int error) { g_failNext[static_cast<int>(step)] = error; }
int FileSyncs() { return g_fileSyncs; }
int FolderSyncs() { return g_folderSyncs; }
void Reset() {
    for (auto& f : g_failNext) f = 0;
    g_fileSyncs = 0;
    g_folderSyncs = 0;
}
}  // namespace atomic_file_test

}  // namespace plat
