/*
 * Answers the tick count and the local time from the system, or from values a test has set. The
 * two test overrides are independent: an atomic flag switches the tick count, while a locked
 * optional value replaces the local time. The sleep hook is merely stored and handed back here.
 */
#include "platform/clock.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>

namespace plat {
namespace {
std::atomic<bool> g_testClock{false};
std::atomic<uint32_t> g_testNow{0};
std::mutex g_localTimeLock;
std::optional<LocalTime> g_testLocalTime;
std::atomic<test_clock::SleepHook> g_sleepHook{nullptr};
}  // namespace

uint32_t TickCount() {
    if (g_testClock.load(std::memory_order_acquire)) return g_testNow.load(std::memory_order_acquire);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // The cast keeps the low 32 bits, so 4294968000 ms reads as 704; compare ticks by unsigned
    // subtraction.
    return static_cast<uint32_t>(ms);
}

uint32_t MinimumTimerPeriod() {
    timespec res{};
    if (clock_getres(CLOCK_MONOTONIC, &res) != 0) return 1;
    uint64_t ms = static_cast<uint64_t>(res.tv_sec) * 1000u + static_cast<uint64_t>(res.tv_nsec) / 1000000u;
    // A resolution finer than a millisecond divides down to 0, which is raised to 1.
    return ms < 1 ? 1 : static_cast<uint32_t>(ms);
}

LocalTime GetLocalTime() {
    {
        // The lock covers the test value alone and is released before the system is asked.
        std::lock_guard<std::mutex> lock(g_localTimeLock);
        if (g_testLocalTime) return *g_testLocalTime;
    }
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    LocalTime t;
    t.year = static_cast<uint16_t>(local.tm_year + 1900);
    t.month = static_cast<uint16_t>(local.tm_mon + 1);
    t.day = static_cast<uint16_t>(local.tm_mday);
    t.hour = static_cast<uint16_t>(local.tm_hour);
    t.minute = static_cast<uint16_t>(local.tm_min);
    // A leap second is shown as the last second of its minute.
    t.second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    return t;
}

namespace test_clock {
void Enable(uint32_t startMs) {
    g_testNow.store(startMs);
    // The flag is set after the start value, with release order, so a reader that sees the flag
    // also sees that value.
    g_testClock.store(true, std::memory_order_release);
}
void Disable() { g_testClock.store(false, std::memory_order_release); }
void Advance(uint32_t ms) { g_testNow.fetch_add(ms); }
void Set(uint32_t ms) { g_testNow.store(ms); }
bool Enabled() { return g_testClock.load(); }
void SetLocalTime(const LocalTime& time) {
    std::lock_guard<std::mutex> lock(g_localTimeLock);
    g_testLocalTime = time;
}
void ClearLocalTime() {
    std::lock_guard<std::mutex> lock(g_localTimeLock);
    g_testLocalTime.reset();
}
void SetSleepHook(SleepHook hook) { g_sleepHook.store(hook); }
SleepHook GetSleepHook() { return g_sleepHook.load(); }
}  // namespace test_clock

}  // namespace plat
