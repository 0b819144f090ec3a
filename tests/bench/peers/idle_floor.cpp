// The timing skeleton of the game's idle main loop, with nothing else: a main thread
// that sleeps 1 ms after every twenty turns and a second thread that sleeps 1 ms a pass,
// until it is told to end. What the idle game costs beyond this is its own work.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<bool> g_end{false};
void End(int) { g_end = true; }
}  // namespace

int main() {
    signal(SIGTERM, End);
    std::thread tasks([] {
        while (!g_end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!g_end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tasks.join();
    return 0;
}
