#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <memory>

#include "platform/clock.h"
#include "platform/sync.h"

TEST(EventTest, WaitForAnyAnswersTheLowestSignalledIndex) {
    plat::Event a(true, false), b(true, true), c(true, true);
    EXPECT_EQ(plat::WaitForAny({&a, &b, &c}, 0), 1u);
    EXPECT_EQ(plat::WaitForAny({&a, &b, &c}, 0), 1u);  // manual reset: stays set
    b.Reset();
    EXPECT_EQ(plat::WaitForAny({&a, &b, &c}, 0), 2u);
    c.Reset();
    EXPECT_EQ(plat::WaitForAny({&a, &b, &c}, 5), plat::kWaitTimeout);
}

TEST(EventTest, AutoResetReleasesOneWait) {
    plat::Event e(false, true);
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(0));
}

TEST(EventTest, SetFromAnotherThreadWakesTheWaiter) {
    plat::Event e(false, false);
    plat::Thread t;
    ASSERT_TRUE(t.Start([&] {
        plat::Sleep(10);
        e.Set();
        return 7u;
    }));
    EXPECT_TRUE(e.Wait(plat::kInfinite));
    EXPECT_EQ(t.Join(), 7u);
}

TEST(CriticalSectionTest, IsReentrant) {
    plat::CriticalSection cs;
    cs.Lock();
    EXPECT_TRUE(cs.TryLock());
    cs.Unlock();
    cs.Unlock();
}

TEST(ClockTest, TestClockIsDrivenByHand) {
    plat::test_clock::Enable(0xFFFFFFF0u);
    EXPECT_EQ(plat::TickCount(), 0xFFFFFFF0u);
    plat::test_clock::Advance(0x20);
    EXPECT_EQ(plat::TickCount(), 0x10u);  // wraps like the system's tick count
    plat::test_clock::Disable();
    uint32_t a = plat::TickCount();
    plat::Sleep(2);
    EXPECT_GE(plat::TickCount() - a, 1u);
}

TEST(ThreadTest, DestroyingARunningThreadNeverWaitsForIt) {
    // The thread waits for something that only comes after its owner is gone, as a task
    // thread does for a main loop that has stopped: the owner's end must not wait.
    const auto threadsBefore = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator());
    auto release = std::make_shared<plat::Event>(true, false);
    auto ended = std::make_shared<plat::Event>(true, false);
    {
        plat::Thread thread;
        ASSERT_TRUE(thread.Start([release, ended] {
            release->Wait(plat::kInfinite);
            ended->Set();
            return 0u;
        }));
    }
    EXPECT_FALSE(ended->IsSet());
    release->Set();
    EXPECT_TRUE(ended->Wait(10000));
    // Let the thread be gone before the test program ends (the leak checker at exit
    // must not meet a thread half-way out).
    for (int i = 0; i < 1000 && std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                              std::filesystem::directory_iterator()) > threadsBefore;
         ++i)
        plat::Sleep(5);
}
