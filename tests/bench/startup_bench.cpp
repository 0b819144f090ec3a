// Whole processes, run as a player runs them (with the video driver of the environment
// the benchmark runs in): the game's start-up to its main loop and exit on the sample
// game, beside a bare SDL program doing the same initialisation; and the main
// loop idling with nothing on screen, as the share of a core it takes.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kBin = std::string(VESS_BENCH_BINARY_DIR) + "/bin/";

// The sample game as the build made it. (A copy elsewhere would be no installed game:
// the installation check would start the game at its recorded place instead.)
fs::path Game() { return fs::path(VESS_BENCH_BINARY_DIR) / "game"; }

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs a process to its end: wall seconds, peak resident memory in MiB, and, when the
// process prints a monotonic-clock reading, the seconds from its start to that reading;
// false when it failed.
bool RunWhole(const std::vector<std::string>& args, double* seconds, double* peakMiB, double* toMark) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int64_t start = MonotonicNs();
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t n; spawned && (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (!spawned) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    *seconds = static_cast<double>(MonotonicNs() - start) / 1e9;
    *peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    *toMark = printed.empty() ? 0 : static_cast<double>(std::stoll(printed) - start) / 1e9;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The manual time is the time to the process's mark when it prints one, else its whole
// run; the whole run and the peak memory are counters.
void Whole(benchmark::State& state, const std::vector<std::string>& args) {
    double peak = 0, whole = 0;
    for (auto _ : state) {
        double seconds = 0, peakMiB = 0, toMark = 0;
        if (!RunWhole(args, &seconds, &peakMiB, &toMark)) {
            state.SkipWithError(("the process failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(toMark > 0 ? toMark : seconds);
        peak = std::max(peak, peakMiB);
        whole += seconds;
    }
    state.counters["peak_MiB"] = peak;
    state.counters["whole_run_ms"] = 1000.0 * whole / static_cast<double>(state.iterations());
}

void BM_StartupToMainLoop(benchmark::State& state) {
    Whole(state, {kBin + "vess_startup_probe", Game().string()});
}

void BM_BareSdlStartup(benchmark::State& state) { Whole(state, {kBin + "vess_bare_sdl_start"}); }

// CPU seconds (user and system) the process has used so far.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A process left alone: its share of a core over two seconds once it is up. The manual
// time is the CPU time of those two seconds.
void Idle(benchmark::State& state, const std::vector<std::string>& args) {
    double share = 0;
    for (auto _ : state) {
        const pid_t pid = Spawn(args);
        if (pid < 0) return state.SkipWithError("the game did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        int early = 0;
        if (waitpid(pid, &early, WNOHANG) == pid)
            return state.SkipWithError("the process ended before it idled (a game whose script ends at once)");
        const double before = CpuSeconds(pid);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double used = CpuSeconds(pid) - before;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        if (before < 0 || used < 0) return state.SkipWithError("the game's times could not be read");
        state.SetIterationTime(used);
        share += 100.0 * used / wall;
    }
    state.counters["core_percent"] = share / static_cast<double>(state.iterations());
}

// The game on the sample game, with nothing on screen.
void BM_IdleMainLoop(benchmark::State& state) { Idle(state, {(Game() / "vessrane").string(), "NO_UPDATE"}); }
// Only the sleeps of the main loop and of the task thread.
void BM_IdleTimingFloor(benchmark::State& state) { Idle(state, {kBin + "vess_idle_floor"}); }

}  // namespace

BENCHMARK(BM_StartupToMainLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareSdlStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IdleMainLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IdleTimingFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
