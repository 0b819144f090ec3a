// The single-instance lock: a lock file named after the game's instance name, held with
// a record lock for as long as the program runs. The system drops it when the process
// ends, however it ends, so a crashed copy never blocks the next start; and a child the
// program forks never holds it, so no child keeps the next start out.
#pragma once

#include <sys/types.h>

#include <string>

namespace plat {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { kAcquired, kHeldElsewhere, kFailed };
    // kHeldElsewhere when another process (or another holder in this one) holds the
    // lock of that name; kFailed (errno in *error when given) when the lock file cannot
    // be made, opened or locked at all.
    Result TryAcquire(const std::string& name, int* error = nullptr);
    // True only when the lock was taken.
    bool Acquire(const std::string& name) { return TryAcquire(name) == Result::kAcquired; }
    void Release();
    bool Held() const { return fd_ >= 0; }

    // Folder of the lock files: $XDG_RUNTIME_DIR, else the system's temporary folder.
    static std::string LockFilePath(const std::string& name);

private:
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace plat
