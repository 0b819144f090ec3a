#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

namespace plat {
namespace {

// The lock is a POSIX record lock: it belongs to the process, so a child the process
// forks does not hold it (a flock would be shared with the child, which could then keep
// the next start out after the game itself has gone). Record locks do not exclude other
// holders in the same process, and closing any descriptor of the file drops them; so
// the files this process holds are kept here, and never opened a second time.
std::mutex g_heldLock;
std::set<std::pair<dev_t, ino_t>> g_held;

}  // namespace

std::string InstanceLock::LockFilePath(const std::string& name) {
    // Keep only characters that are safe in a file name.
    std::string safe;
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    return folder + "/" + safe + "." + std::to_string(getuid()) + ".lock";
}

InstanceLock::Result InstanceLock::TryAcquire(const std::string& name, int* error) {
    Release();
    std::string path = LockFilePath(name);
    std::lock_guard<std::mutex> lock(g_heldLock);
    // Held by this process already (another holder here): looked up without opening it.
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0 && g_held.count({existing.st_dev, existing.st_ino}))
        return Result::kHeldElsewhere;
    // O_NOFOLLOW: a link planted in a shared folder must not make us open another file.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = errno;
        return Result::kFailed;
    }
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        int why = errno;
        ::close(fd);
        if (error) *error = why;
        return Result::kFailed;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from the start, length 0: the whole file
    if (fcntl(fd, F_SETLK, &whole) != 0) {
        int why = errno;
        ::close(fd);
        if (why == EACCES || why == EAGAIN) return Result::kHeldElsewhere;
        if (error) *error = why;
        return Result::kFailed;
    }
    fd_ = fd;
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    g_held.insert({device_, inode_});
    return Result::kAcquired;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    std::lock_guard<std::mutex> lock(g_heldLock);
    // Closing the descriptor ends the record lock.
    ::close(fd_);
    fd_ = -1;
    g_held.erase({device_, inode_});
}

}  // namespace plat
