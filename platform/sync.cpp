#include "platform/sync.h"

#include <chrono>
#include <condition_variable>

#include "platform/clock.h"

namespace plat {
namespace {

// One lock and one condition for all events: waits on several events at once stay
// simple and correct, and the game has only a handful of waiting threads.
std::mutex& EventMutex() {
    static std::mutex m;
    return m;
}
std::condition_variable& EventCondition() {
    static std::condition_variable c;
    return c;
}

std::thread::id g_mainThread;

}  // namespace

Event::Event(bool manualReset, bool initiallySet) : manualReset_(manualReset), signalled_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        signalled_ = true;
    }
    EventCondition().notify_all();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(EventMutex());
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(EventMutex());
    return signalled_;
}

// A wait that only looks (timeout 0) is what polling loops do thousands of times a
// second: it takes no vector and no clock.
bool Event::Wait(uint32_t timeoutMs) {
    Event* self = this;
    return WaitForAnyOf(&self, 1, timeoutMs) == 0;
}

uint32_t WaitForAny(const std::vector<Event*>& events, uint32_t timeoutMs) {
    return Event::WaitForAnyOf(events.data(), events.size(), timeoutMs);
}

uint32_t Event::TakeSignalled(Event* const* events, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Event* e = events[i];
        if (e && e->signalled_) {
            if (!e->manualReset_) e->signalled_ = false;
            return static_cast<uint32_t>(i);
        }
    }
    return kWaitTimeout;
}

uint32_t Event::WaitForAnyOf(Event* const* events, size_t count, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(EventMutex());
    if (const uint32_t i = TakeSignalled(events, count); i != kWaitTimeout || timeoutMs == 0) return i;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (timeoutMs == kInfinite) {
            EventCondition().wait(lock);
        } else if (EventCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: an event set just at the deadline still counts.
            return TakeSignalled(events, count);
        }
        if (const uint32_t i = TakeSignalled(events, count); i != kWaitTimeout) return i;
    }
}

Thread::~Thread() {
    if (thread_.joinable()) thread_.detach();
}

bool Thread::Start(std::function<unsigned()> body) {
    if (thread_.joinable()) return false;
    // The result goes to a place of its own, which outlives this object when the thread
    // is left to end by itself.
    auto result = std::make_shared<unsigned>(0);
    try {
        thread_ = std::thread([result, body = std::move(body)] { *result = body(); });
    } catch (const std::system_error&) {
        return false;
    }
    result_ = std::move(result);
    return true;
}

unsigned Thread::Join() {
    if (thread_.joinable()) thread_.join();
    return result_ ? *result_ : 0;
}

namespace {
// When the calling thread last gave way: slept or yielded.
thread_local std::chrono::steady_clock::time_point t_gaveWay;
}  // namespace

// Sleep(0) gives way to other threads that are ready to run. Wait loops call it thousands
// of times a second, and each yield is a trip into the kernel, while the scheduler
// preempts a thread that keeps running within its time slice anyway. So a thread gives
// way at most once a millisecond: a loop that sleeps that often (the idle main loop)
// never needs to, and a busy one still does every millisecond.
void Sleep(uint32_t ms) {
    if (test_clock::SleepHook hook = test_clock::GetSleepHook(); hook && IsMainThread()) {
        hook(ms);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (ms == 0) {
        if (now - t_gaveWay < std::chrono::milliseconds(1)) return;
        std::this_thread::yield();
        t_gaveWay = now;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    t_gaveWay = std::chrono::steady_clock::now();
}

void MarkMainThread() { g_mainThread = std::this_thread::get_id(); }

bool IsMainThread() {
    return g_mainThread == std::thread::id() || g_mainThread == std::this_thread::get_id();
}

}  // namespace plat
