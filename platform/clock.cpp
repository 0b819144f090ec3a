#include "platform/clock.h"

#include <atomic>
#include <ctime>

namespace plat {
namespace {
std::atomic<bool> g_testClock{false};
std::atomic<uint32_t> g_testNow{0};
std::atomic<test_clock::SleepHook> g_sleepHook{nullptr};
}  // namespace

uint32_t TickCount() {
    if (g_testClock.load(std::memory_order_acquire)) return g_testNow.load(std::memory_order_acquire);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

uint32_t MinimumTimerPeriod() {
    timespec res{};
    if (clock_getres(CLOCK_MONOTONIC, &res) != 0) return 1;
    uint64_t ms = static_cast<uint64_t>(res.tv_sec) * 1000u + static_cast<uint64_t>(res.tv_nsec) / 1000000u;
    return ms < 1 ? 1 : static_cast<uint32_t>(ms);
}

namespace test_clock {
void Enable(uint32_t startMs) {
    g_testNow.store(startMs);
    g_testClock.store(true, std::memory_order_release);
}
void Disable() { g_testClock.store(false, std::memory_order_release); }
void Advance(uint32_t ms) { g_testNow.fetch_add(ms); }
void Set(uint32_t ms) { g_testNow.store(ms); }
bool Enabled() { return g_testClock.load(); }
void SetSleepHook(SleepHook hook) { g_sleepHook.store(hook); }
SleepHook GetSleepHook() { return g_sleepHook.load(); }
}  // namespace test_clock

}  // namespace plat
