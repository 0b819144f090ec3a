#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace plat {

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
    // O_NOFOLLOW: a link planted in a shared folder must not make us open another file.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = errno;
        return Result::kFailed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::kHeldElsewhere;
        if (error) *error = why;
        return Result::kFailed;
    }
    fd_ = fd;
    return Result::kAcquired;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace plat
