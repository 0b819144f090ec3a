// Threads, locks and events in the shape the game code expects of its platform:
// re-entrant critical sections, manual and auto-reset events with wait-for-any,
// and joinable threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

// Re-entrant: the same thread may lock it again, as the game's code relies on.
class CriticalSection {
public:
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    bool TryLock() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

constexpr uint32_t kInfinite = 0xFFFFFFFFu;
constexpr uint32_t kWaitTimeout = 0x102;

// An event is signalled by Set; a manual-reset event stays signalled until Reset,
// an auto-reset event is cleared by the one wait that it releases.
class Event {
public:
    Event(bool manualReset, bool initiallySet);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // true when signalled, false on time-out.
    bool Wait(uint32_t timeoutMs);

private:
    friend uint32_t WaitForAny(const std::vector<Event*>&, uint32_t);
    // The index of the first of `count` events that is signalled (clearing an
    // auto-reset one), waiting up to the time-out for one; or kWaitTimeout.
    static uint32_t WaitForAnyOf(Event* const* events, size_t count, uint32_t timeoutMs);
    static uint32_t TakeSignalled(Event* const* events, size_t count);
    bool manualReset_;
    bool signalled_;
};

// Waits until one of the events is signalled; answers the index of the signalled event
// with the lowest index, or kWaitTimeout. An auto-reset event that wins is cleared.
uint32_t WaitForAny(const std::vector<Event*>& events, uint32_t timeoutMs);

// A joinable thread that runs one function and keeps its result.
class Thread {
public:
    Thread() = default;
    // Never waits: a thread still running is left to end on its own. Its owner joins it
    // when it may wait; a destructor that runs while the process ends (after exit(),
    // with the thread waiting for something that will never come) must not.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the function on a new thread; false when a thread already runs or none could be made.
    bool Start(std::function<unsigned()> body);
    // Waits for the thread to end; answers its result (0 when none ran).
    unsigned Join();
    bool Joinable() const { return thread_.joinable(); }
    std::thread::id Id() const { return thread_.get_id(); }

private:
    std::thread thread_;
    std::shared_ptr<unsigned> result_;
};

void Sleep(uint32_t ms);

// The thread that initialised the platform (the main thread).
void MarkMainThread();
bool IsMainThread();

}  // namespace plat
