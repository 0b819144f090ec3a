// The timing skeleton of the game's idle main loop, with nothing else: a main thread
// that waits for the window system's next event or the next 15 ms task tick, and a task
// thread that waits for its next due tick, until told to end. What the idle game costs
// beyond this is its own work.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
std::atomic<bool> g_end{false};
void End(int) { g_end = true; }
constexpr auto kTick = std::chrono::milliseconds(15);
}  // namespace

int main() {
    signal(SIGTERM, End);
    std::mutex lock;
    std::condition_variable added;
    std::thread tasks([&] {
        auto due = std::chrono::steady_clock::now() + kTick;
        std::unique_lock<std::mutex> held(lock);
        while (!g_end) {
            added.wait_until(held, due);
            if (std::chrono::steady_clock::now() >= due) due += kTick;
        }
    });
    // No event ever comes: each wait lasts to the next tick.
    while (!g_end) std::this_thread::sleep_for(kTick);
    added.notify_all();
    tasks.join();
    return 0;
}
