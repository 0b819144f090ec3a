// The single-instance lock is the holder's alone: a child it forks (as a library does to
// show a dialog) does not keep it once the holder lets go or is gone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/instance_lock.h"
#include "tests/support/temp_dir.h"

TEST(InstanceLockTest, AForkedChildDoesNotHoldTheLock) {
    testing_support::TempDir dir;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);

    plat::InstanceLock holder;
    ASSERT_TRUE(holder.Acquire("forked"));
    pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    {
        plat::InstanceLock probe;
        EXPECT_EQ(probe.TryAcquire("forked"), plat::InstanceLock::Result::kHeldElsewhere);
    }
    holder.Release();
    plat::InstanceLock next;
    EXPECT_EQ(next.TryAcquire("forked"), plat::InstanceLock::Result::kAcquired) << "the child kept the lock";
    next.Release();

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (previous)
        setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}
