#include "platform/sync.h"

#include <chrono>
#include <condition_variable>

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

bool Event::Wait(uint32_t timeoutMs) { return WaitForAny({this}, timeoutMs) == 0; }

uint32_t WaitForAny(const std::vector<Event*>& events, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(EventMutex());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (size_t i = 0; i < events.size(); ++i) {
            Event* e = events[i];
            if (e && e->signalled_) {
                if (!e->manualReset_) e->signalled_ = false;
                return static_cast<uint32_t>(i);
            }
        }
        if (timeoutMs == 0) return kWaitTimeout;
        if (timeoutMs == kInfinite) {
            EventCondition().wait(lock);
        } else if (EventCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: an event set just at the deadline still counts.
            for (size_t i = 0; i < events.size(); ++i) {
                Event* e = events[i];
                if (e && e->signalled_) {
                    if (!e->manualReset_) e->signalled_ = false;
                    return static_cast<uint32_t>(i);
                }
            }
            return kWaitTimeout;
        }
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

void Sleep(uint32_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void MarkMainThread() { g_mainThread = std::this_thread::get_id(); }

bool IsMainThread() {
    return g_mainThread == std::thread::id() || g_mainThread == std::this_thread::get_id();
}

}  // namespace plat
