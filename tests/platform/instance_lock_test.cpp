// The single-instance lock is the holder's alone: a child it forks (as a library does to
// draw a dialog) does not keep it once the holder is gone, so the next start can run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/instance_lock.h"
#include "tests/support/temp_dir.h"

TEST(InstanceLockTest, AChildOfTheHolderDoesNotKeepTheLockWhenTheHolderIsKilled) {
    testing_support::TempDir dir;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        plat::InstanceLock lock;
        if (!lock.Acquire("forked")) _exit(1);
        pid_t child = fork();
        if (child == 0) {
            pause();
            _exit(0);
        }
        if (write(ready[1], &child, sizeof child) != sizeof child) _exit(1);
        pause();
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    close(ready[1]);
    pid_t child = 0;
    ASSERT_EQ(read(ready[0], &child, sizeof child), static_cast<ssize_t>(sizeof child)) << "the holder took no lock";
    close(ready[0]);
    {
        plat::InstanceLock probe;
        EXPECT_EQ(probe.TryAcquire("forked"), plat::InstanceLock::Result::kHeldElsewhere);
    }

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    plat::InstanceLock next;
    EXPECT_EQ(next.TryAcquire("forked"), plat::InstanceLock::Result::kAcquired) << "the holder's child kept the lock";
    next.Release();

    kill(child, SIGKILL);
    if (previous)
        setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}
