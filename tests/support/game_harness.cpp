/*
 * Runs the sample game on a second thread and passes control back and forth between it and the
 * test's thread. The game's sleeps arrive at a hook, which turns them into one-millisecond ticks;
 * a tick moves the test clock, runs due input, pauses if a run has reached its end, then runs the
 * tasks and mixes the sound. While the game is paused its thread waits inside the tick and runs
 * the jobs the test queues, so input and calls happen on the game's own thread. One mutex and one
 * condition variable guard the phase, jobs, frames and sound that both threads touch. Start must
 * come before any run or input.
 */
#include "tests/support/game_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/app_task.h"
#include "app/config_accessors.h"
#include "app/exceptions.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "media/media_stream.h"
#include "media/movie_pair.h"
#include "media/wave_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/clock.h"
#include "platform/ime.h"
#include "platform/input_state.h"
#include "platform/screen.h"
#include "platform/movie/filter_graph.h"
#include "platform/sync.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "scene/area_map.h"
#include "script/pelmor_doc.h"
#include "tests/support/sample_game_start.h"
#include "tests/support/sound_threads.h"
#include "tools/mestool/mes_assembler.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// The clock's reading when the game starts; any value away from 0 and the wrap does.
constexpr uint32_t kClockBase = 1000000;
// A Sleep(0) is a busy wait's turn: a hundred of them make a millisecond.
constexpr int kSpinsPerMillisecond = 100;
// The sound device mixes at 44.1 kHz, in periods after each of which the streams'
// threads catch up, as they would in real time.
constexpr uint32_t kSampleRate = 44100;
// At 44.1 frames a millisecond a period lasts about 23.2 ms, so a tick usually only adds to the
// frames owed and every 23rd or 24th one mixes.
constexpr uint32_t kMixPeriod = 1024;
// The game's folder as the sample game's build made it.
fs::path SampleGameFolder() {
    // Read in the constructor, before Start changes the working directory, so the relative
    // fallback "." means the directory current at that time.
    const char* build = std::getenv("VESS_BINARY_DIR");
    return fs::path(build ? build : ".") / "game";
}

}  // namespace

// What the game's thread and the test's thread share. The test waits on m_Changed until the phase
// leaves Running; the game waits on it while paused, until it is told to run or given a job.
class GameHarness::State {
public:
    // Paused means the game's thread sits in PauseHere and takes jobs. Ended is final: GameMain
    // sets it as its last step, and no job is taken afterwards.
    enum class Phase { Running, Paused, Ended };

    explicit State(const TempDir& folder) : m_Folder(folder) {}

    void GameMain();
    void OnSleep(uint32_t ms);
    void Tick();
    void PauseHere();
    void CollectFrames();
    void RunScheduled();
    void RunTasks();
    void MixSound();

    // At `at` (elapsed ms) on the game's thread.
    void Schedule(uint32_t at, std::function<void()> action) {
        // Locks m_Lock itself, so the caller must not hold it. PauseHere releases the lock around
        // a job for this reason, among others.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Scheduled.push_back({at, std::move(action)});
    }
    // Wraps with the 32-bit clock, which is why times are compared by the sign of their difference
    // and not with a plain less-than.
    uint32_t Elapsed() const { return plat::TickCount() - kClockBase; }

    // A reference to the harness's own member, which is declared before m_State and so is built
    // before this object and destroyed after it.
    const TempDir& m_Folder;
    std::vector<std::pair<std::string, int32_t>> m_Config;
    std::thread m_Thread;
    // Written by the game's thread before it sets Ended under the lock; Start reads it only after
    // it has seen that phase.
    std::string m_Failure;

    // Mutable so that the harness's const readers can lock it. It is not recursive: jobs,
    // scheduled actions and conditions are called with it released, since they may lock it
    // themselves.
    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    Phase m_Phase = Phase::Running;
    // The initial 0 lies behind any tick's time, so the first tick after m_Started is set pauses
    // the game. That is the pause Start waits for.
    uint32_t m_PauseAt = 0;
    // A RunUntil's condition, tried at every millisecond's pause point before m_PauseAt,
    // and whether it held.
    const std::function<bool()>* m_PauseWhen = nullptr;
    bool m_PauseWhenHeld = false;
    // Set once InitInstance has succeeded. Sleeps during start-up tick the clock as usual but
    // cannot pause the game before this.
    bool m_Started = false;
    std::deque<std::function<void()>> m_Jobs;
    // Counts the jobs finished since the start and never goes back; OnGameThread waits for it to
    // reach its ticket.
    uint64_t m_JobsDone = 0;
    struct Action {
        uint32_t at;
        std::function<void()> action;
    };
    std::vector<Action> m_Scheduled;

    Frame m_LastFrame;
    uint32_t m_LastFrameTime = 0;
    uint64_t m_Frames = 0;

    std::vector<int16_t> m_Sound;
    // The part of a sound frame left over from earlier milliseconds, in thousandths, so that the
    // fraction of 44.1 is not lost.
    uint32_t m_SampleRemainder = 0;
    uint32_t m_FramesOwed = 0;

    // Game thread only.
    bool m_InHook = false;
    // Sleep(0) calls counted towards the next millisecond. A longer sleep in between leaves the
    // count as it is.
    int m_Spins = 0;
};

namespace {

// The sleep hook is a plain function and carries no object, so the running game is found here.
// Start sets it before the thread begins, and the destructor clears it only after the join.
GameHarness::State* g_State = nullptr;

void SleepHook(uint32_t ms) {
    if (g_State) g_State->OnSleep(ms);
}

plat::Window* MainWindow();

// The pointer onto a point of the game's screen: where it is in the main window's client
// area.
plat::Point PointAt(int x, int y) {
    const plat::Point client = GameToClient(x, y);
    if (plat::Window* window = MainWindow()) {
        const plat::Point screen = window->ClientToScreen(client);
        // Sets the cursor position as well as returning the message's point, so code that asks for
        // the cursor and code that reads the message agree.
        plat::SetCursorPos(screen.x, screen.y);
    }
    return client;
}

plat::Window* MainWindow() {
    CPelmorView* view = FindView();
    return view ? view->GetHandle() : nullptr;
}

// To the main window as it is when the message goes (a release may come after the
// window has gone).
void Post(uint32_t message, uintptr_t wParam, const plat::Point& client) {
    if (plat::Window* window = MainWindow()) plat::PostMessage(window, message, wParam, MAKELPARAM(client.x, client.y));
}

}  // namespace

// The body of the game's thread, from start-up to exit. Every path, a failed start or an exception
// included, comes to the end that sets Ended; otherwise a test waiting on m_Changed would never
// wake.
void GameHarness::State::GameMain() {
    plat::MarkMainThread();
    plat::test_clock::SetSleepHook(&SleepHook);
    std::string error;
    if (!plat::InitVideo(&error)) {
        m_Failure = "no video: " + error;
    } else {
        g_App.SetProgramPath(m_Folder.WindowsPath() + "vessrane");
        g_App.SetCommandLine("NO_UPDATE");
        g_App.InitPaths();
        // Applied in the order SetConfig was called, so the later of two values for one path is
        // the one left.
        for (const auto& [path, value] : m_Config) SetConfigInt(path, value);
        // Tick runs the task list itself. A task thread beside it would run tasks at moments that
        // depend on real time.
        g_App.SetTaskThreadEnabled(false);
        try {
            if (g_App.InitInstance() == 1) {
                {
                    std::lock_guard<std::mutex> lock(m_Lock);
                    m_Started = true;
                }
                g_App.Run();
            } else {
                m_Failure = "the game's start-up failed";
            }
        } catch (const CExecException& e) {
            m_Failure = "the game stopped: " + e.GetText();
        } catch (...) {
            m_Failure = "the game stopped with an exception";
        }
        // The sleep hook is still set here, so waits during the exit tick the clock too and the
        // game can be paused in the middle of it.
        g_App.ExitInstance();
        // As the program's main does: the settings are written once, at the end.
        g_App.SaveConfig();
        g_App.SetTaskThreadEnabled(true);
        g_App.SetCommandLine("");
        plat::QuitVideo();
    }
    plat::test_clock::SetSleepHook(nullptr);
    // Takes in frames presented after the last tick, so that LastFrame and FramesPresented are
    // complete once the game has ended.
    CollectFrames();
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Phase = Phase::Ended;
    m_Changed.notify_all();
}

// Turns one Sleep into ticks: Sleep(16) makes 16 of them, while 99 calls of Sleep(0) make none and
// the hundredth makes one.
void GameHarness::State::OnSleep(uint32_t ms) {
    // A task that waits while it runs: time passes, nothing else happens meanwhile.
    if (m_InHook) {
        // Reached by a Sleep inside a task, a job or a scheduled action. The clock can therefore
        // jump past a pause time or a due time, and the tests for both accept a time already
        // passed.
        plat::test_clock::Advance(ms);
        return;
    }
    if (ms == 0) {
        if (++m_Spins < kSpinsPerMillisecond) return;
        m_Spins = 0;
        ms = 1;
    }
    m_InHook = true;
    for (uint32_t i = 0; i < ms; ++i) Tick();
    m_InHook = false;
}

// One millisecond of the game's time. Scheduled input comes before the pause and tasks after it:
// with a click at 2000 held for 80 ms, RunUntil(2080) returns with the release already posted, but
// the tasks of 2080 run only when the game goes on.
void GameHarness::State::Tick() {
    // Before the clock moves, so that a frame presented since the last tick is stamped with the
    // time at which it was presented.
    CollectFrames();
    plat::test_clock::Advance(1);
    RunScheduled();
    bool pause;
    const std::function<bool()>* when;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // The signed difference holds across the clock's wrap and also when the time was overshot:
        // for a pause at 2000, 1999 gives -1 and runs on, while 2000 or 2040 pauses.
        pause = m_Started && static_cast<int32_t>(Elapsed() - m_PauseAt) >= 0;
        when = m_Started ? m_PauseWhen : nullptr;
    }
    if (when) {
        // Here, on the game's thread, as the test's thread would try it once paused.
        CollectFrames();
        // Called without the lock, since a condition may well ask for LastFrame, which takes it.
        // It is also tried in the tick that reaches the limit, so one that first holds there still
        // counts.
        if ((*when)()) {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_PauseWhenHeld = pause = true;
        }
    }
    if (pause) PauseHere();
    RunTasks();
    MixSound();
}

// Holds the game's thread until RunUntil sets the phase back to Running, running queued jobs
// meanwhile. No time passes here unless a job itself sleeps.
void GameHarness::State::PauseHere() {
    CollectFrames();
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Phase = Phase::Paused;
    m_Changed.notify_all();
    for (;;) {
        m_Changed.wait(lock, [this] { return m_Phase == Phase::Running || !m_Jobs.empty(); });
        // Jobs go first: the loop is left only with an empty queue, which after the wait means
        // that the phase is Running.
        if (m_Jobs.empty()) break;
        std::function<void()> job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        lock.unlock();
        job();
        CollectFrames();
        lock.lock();
        // Counted only after the job's frames are collected, so the waiting test finds whatever
        // the job presented in LastFrame.
        ++m_JobsDone;
        m_Changed.notify_all();
    }
}

// Moves the presented frames out of the sink. All are counted, but only the newest stays; the swap
// puts the previous last frame among those recycled.
void GameHarness::State::CollectFrames() {
    std::vector<Frame> frames = plat::gfx::frame_sink::Take();
    if (frames.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Frames += frames.size();
        std::swap(m_LastFrame, frames.back());
        m_LastFrameTime = Elapsed();
    }
    // Only the newest is kept; the buffers of the others hold the frames to come.
    for (Frame& frame : frames) plat::gfx::frame_sink::Recycle(std::move(frame));
}

// Takes the due actions out under the lock and runs them after releasing it, so an action may
// schedule another, which waits for a later tick. Actions due in the same tick run in the order
// they were scheduled, not by their times.
void GameHarness::State::RunScheduled() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        const uint32_t now = Elapsed();
        for (auto it = m_Scheduled.begin(); it != m_Scheduled.end();) {
            if (static_cast<int32_t>(now - it->at) >= 0) {
                due.push_back(std::move(it->action));
                it = m_Scheduled.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& action : due) action();
}

void GameHarness::State::RunTasks() {
    if (CAppTask* list = g_App.GetTaskList()) list->Run();
}

// Adds one millisecond's worth of sound and mixes whenever a whole period is owed. Milliseconds
// with the device closed or manual mixing off add nothing.
void GameHarness::State::MixSound() {
    if (!plat::audio::manual_mixing::Enabled() || !plat::audio::IsDeviceOpen()) return;
    // Each tick yields 44 frames and a remainder of 100; in the tenth the remainder reaches 1000
    // and gives 45, so ten milliseconds make exactly 441.
    m_SampleRemainder += kSampleRate;
    m_FramesOwed += m_SampleRemainder / 1000;
    m_SampleRemainder %= 1000;
    while (m_FramesOwed >= kMixPeriod) {
        m_FramesOwed -= kMixPeriod;
        // Two samples a frame, left and right, so 2048 for a period.
        std::vector<int16_t> period(2 * kMixPeriod);
        plat::audio::manual_mixing::Mix(period.data(), kMixPeriod);
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Sound.insert(m_Sound.end(), period.begin(), period.end());
        }
        // The streams' threads handle what the period signalled before the next one.
        CPelmorDoc* doc = FindDocument();
        if (!doc) continue;
        // Real time, since the game's clock stands still here. One deadline serves all channels of
        // the period, and when it passes the game simply goes on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int list = 0; list < CPelmorDoc::kChannelListCount; ++list)
            for (auto& channel : doc->GetSoundChannels(static_cast<CPelmorDoc::SoundChannelList>(list)))
                while (!StreamThreadIdle(channel->GetStream()) && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
        // A movie's clock is its sound, mixed just now: its streaming thread delivers the
        // frames that became due and posts its end before the game goes on, as it would
        // in real time.
        if (CMoviePair* movies = doc->GetMoviePair())
            for (int i = 0; i < 2; ++i)
                if (CMediaStream* player = movies->GetPlayer(i))
                    if (plat::movie::FilterGraph* graph = player->GetMediaControl()) graph->WaitSettled(2000);
    }
}

GameHarness::GameHarness() : m_State(std::make_unique<State>(m_Folder)) { MakeGameFolder(); }

GameHarness::GameHarness(const std::string& folder) : m_Folder(folder), m_State(std::make_unique<State>(m_Folder)) {
    MakeGameFolder();
}

void GameHarness::MakeGameFolder() {
    const fs::path game = SampleGameFolder();
    // A constructor has no result to return, so the missing build is reported as a test failure
    // and the folder is left unfilled.
    if (!fs::exists(game / "FileInfo.xml")) {
        ADD_FAILURE() << "the sample game is not built in " << game;
        return;
    }
    // A kept folder has the archives already; they are large, and copied only when not.
    auto bring = [this](const fs::path& from) {
        const fs::path to = m_Folder.File(from.filename().string());
        // Equal size counts as the same file; the contents are not compared.
        if (!fs::exists(to) || fs::file_size(to) != fs::file_size(from))
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    };
    bring(game / "FileInfo.xml");
    for (const auto& entry : fs::directory_iterator(game))
        if (entry.path().extension() == ".arc") bring(entry.path());
    // The installation record names this folder, so the game takes itself as installed.
    const std::string install = m_Folder.WindowsPath();
    // Written on every construction, so a kept folder's record always names the place where the
    // folder is now.
    m_Folder.Write("savedata/savedata_inst.xml",
                   "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<InstallSetting>\r\n\t<InstallPath>" + install +
                       "</InstallPath>\r\n\t<RunExe>" + install + "vessrane</RunExe>\r\n</InstallSetting>\r\n");
    fs::create_directories(m_Folder.File("run"));
    StartAtStory(m_Folder);
}

GameHarness::~GameHarness() {
    // Without a thread Start never got as far as changing the process, so there is nothing to put
    // back.
    if (!m_State->m_Thread.joinable()) return;
    if (!Ended() && !Quit()) ADD_FAILURE() << "the game did not end when its window was closed";
    // The hook reads g_State and the game's thread uses the test clock, the sink and the
    // environment, so all of them are put back only after the join.
    m_State->m_Thread.join();
    g_State = nullptr;
    plat::MarkMainThread();
    plat::test_clock::Disable();
    plat::audio::manual_mixing::Disable();
    plat::gfx::frame_sink::Disable();
    plat::ClearKeys();
    if (!m_PreviousFolder.empty()) fs::current_path(m_PreviousFolder);
    // Newest first, so a variable that was set twice ends with the value it had before the first
    // change.
    for (auto it = m_PreviousEnvironment.rbegin(); it != m_PreviousEnvironment.rend(); ++it) {
        if (it->second.has_value())
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void GameHarness::SetEnvironment(const char* name, const std::string& value) {
    const char* previous = std::getenv(name);
    // Copies the old value before setenv, which may invalidate the pointer from getenv. An empty
    // optional means the variable was not set, as distinct from set to nothing.
    m_PreviousEnvironment.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
    setenv(name, value.c_str(), 1);
}

void GameHarness::UseRealWindow(const std::string& display, bool realSound) {
    m_Display = display;
    m_RealSound = realSound;
}

// Takes no lock: the game's thread reads the list during its start-up, so it must be complete
// before Start.
void GameHarness::SetConfig(const std::string& path, int32_t value) { m_State->m_Config.emplace_back(path, value); }

void GameHarness::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) { m_Folder.Write(name, bytes); }

void GameHarness::StartAtTitle() { testing_support::StartAtTitle(m_Folder); }

void GameHarness::StartAtScript(const std::string& name) { StartAt(m_Folder, name); }

void GameHarness::SetStartScript(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!mestool::Assemble(source, bytes, &error)) ADD_FAILURE() << "the start-up script does not assemble: " << error;
    WriteFile("start.mes", bytes);
}

// Prepares the process-wide state first and launches the thread last, since the game reads the
// folder, environment and clock from its first steps. Then it waits for the first pause or the
// end.
bool GameHarness::Start() {
    if (g_State) {
        ADD_FAILURE() << "another game runs in this process";
        return false;
    }
    g_State = m_State.get();
    // The game names its archives and loose files from its own folder, as it runs there,
    // and keeps its single-instance lock in a folder of its own.
    m_PreviousFolder = fs::current_path().string();
    fs::current_path(m_Folder.Path());
    SetEnvironment("XDG_RUNTIME_DIR", m_Folder.File("run"));
    if (!m_Display.empty()) {
        SetEnvironment("DISPLAY", m_Display);
        SetEnvironment("SDL_VIDEODRIVER", "x11");
        // The software renderer: no GL driver is loaded (and left behind) by the test.
        SetEnvironment("SDL_RENDER_DRIVER", "software");
    }
    // Discards boxes recorded before this game, so TakeMessageBoxes reports only its own.
    plat::message_box_recorder::Take();
    if (!m_RealSound) plat::audio::manual_mixing::Enable();
    plat::gfx::frame_sink::Enable();
    plat::test_clock::Enable(kClockBase);
    m_State->m_Thread = std::thread([state = m_State.get()] { state->GameMain(); });
    std::unique_lock<std::mutex> lock(m_State->m_Lock);
    m_State->m_Changed.wait(lock, [this] { return m_State->m_Phase != State::Phase::Running; });
    // Ended with m_Started set is a game that ran and finished before its first wait, which counts
    // as started. Only Ended without it is a failed start.
    if (m_State->m_Phase == State::Phase::Paused || m_State->m_Started) return true;
    ADD_FAILURE() << m_State->m_Failure;
    return false;
}

// Does nothing when the time is not ahead or the game has ended. The phase is set to Running under
// the lock before waiting, so the wait cannot take the old pause for the new one.
void GameHarness::RunUntil(uint32_t time) {
    std::unique_lock<std::mutex> lock(m_State->m_Lock);
    if (m_State->m_Phase != State::Phase::Paused || static_cast<int32_t>(time - m_State->Elapsed()) <= 0) return;
    m_State->m_PauseAt = time;
    m_State->m_Phase = State::Phase::Running;
    m_State->m_Changed.notify_all();
    m_State->m_Changed.wait(lock, [this] { return m_State->m_Phase != State::Phase::Running; });
}

bool GameHarness::RunUntil(const std::function<bool()>& condition, uint32_t limitMs) {
    // Checked first, because OnGameThread reports a test failure when the game is not paused.
    if (Ended()) return false;
    bool holds = false;
    // A condition that holds already returns at once, without any game time passing.
    OnGameThread([&] { holds = condition(); });
    if (holds || limitMs == 0) return holds;
    // The game's thread tries the condition at each millisecond itself and pauses where
    // it holds: no round trip between the threads every millisecond.
    {
        std::lock_guard<std::mutex> lock(m_State->m_Lock);
        // Points at the caller's function, which outlives this call; it is cleared below, before
        // returning, while the game is paused or ended.
        m_State->m_PauseWhen = &condition;
        m_State->m_PauseWhenHeld = false;
    }
    RunUntil(Now() + limitMs);
    std::lock_guard<std::mutex> lock(m_State->m_Lock);
    m_State->m_PauseWhen = nullptr;
    return m_State->m_PauseWhenHeld && m_State->m_Phase != State::Phase::Ended;
}

uint32_t GameHarness::Now() const { return m_State->Elapsed(); }

bool GameHarness::Ended() const {
    std::lock_guard<std::mutex> lock(m_State->m_Lock);
    return m_State->m_Phase == State::Phase::Ended;
}

const GameHarness::Frame& GameHarness::LastFrame() const {
    std::lock_guard<std::mutex> lock(m_State->m_Lock);
    return m_State->m_LastFrame;
}

uint32_t GameHarness::LastFrameTime() const {
    std::lock_guard<std::mutex> lock(m_State->m_Lock);
    return m_State->m_LastFrameTime;
}

uint64_t GameHarness::FramesPresented() const {
    std::lock_guard<std::mutex> lock(m_State->m_Lock);
    return m_State->m_Frames;
}

// Queues the call and sleeps until PauseHere has run it, so the call may capture the caller's
// locals by reference. A job must not use it itself: the game's thread would wait for a job that
// only it can run.
void GameHarness::OnGameThread(const std::function<void()>& call) {
    std::unique_lock<std::mutex> lock(m_State->m_Lock);
    if (m_State->m_Phase != State::Phase::Paused) {
        ADD_FAILURE() << "the game is not paused";
        return;
    }
    m_State->m_Jobs.push_back(call);
    // With 5 jobs done and this one alone in the queue the ticket is 6, and the wait ends when the
    // sixth is finished.
    const uint64_t ticket = m_State->m_JobsDone + m_State->m_Jobs.size();
    m_State->m_Changed.notify_all();
    m_State->m_Changed.wait(lock, [&] { return m_State->m_JobsDone >= ticket; });
}

plat::Point GameHarness::ShowNewestFrame() {
    // Stays at its default when the game has no window.
    plat::Point origin;
    OnGameThread([&origin] {
        if (plat::Screen* screen = plat::Screen::Get()) screen->Present();
        if (plat::Window* window = MainWindow()) origin = window->ClientToScreen({0, 0});
    });
    return origin;
}

void GameHarness::MoveMouse(int x, int y) {
    OnGameThread([x, y] { Post(WM_MOUSEMOVE, 0, PointAt(x, y)); });
}

void GameHarness::Click(int x, int y, uint32_t holdMs) { Press(x, y, holdMs, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON); }

void GameHarness::RightClick(int x, int y, uint32_t holdMs) {
    Press(x, y, holdMs, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
}

void GameHarness::Wheel(int x, int y, bool up) {
    // The notch is the signed upper half of wParam: -120 becomes 0xFF88 as 16 bits, giving
    // 0xFF880000 after the shift, and 120 gives 0x00780000.
    const uintptr_t delta = static_cast<uint16_t>(up ? 120 : -120);
    OnGameThread([=] {
        const plat::Point client = PointAt(x, y);
        Post(WM_MOUSEMOVE, 0, client);
        Post(WM_MOUSEWHEEL, delta << 16, client);
    });
}

// Moves the pointer first, so the game sees it over the target before the button goes down, and
// leaves the release to a later tick. The release goes to the same point even if the pointer has
// moved since.
void GameHarness::Press(int x, int y, uint32_t holdMs, uint32_t down, uint32_t up, uintptr_t buttons) {
    State* state = m_State.get();
    OnGameThread([=] {
        const plat::Point client = PointAt(x, y);
        Post(WM_MOUSEMOVE, 0, client);
        Post(down, buttons, client);
        state->Schedule(state->Elapsed() + holdMs, [client, up] { Post(up, 0, client); });
    });
}

// All three messages are queued within one job, so no tick and no message pump can come between
// press and release.
void GameHarness::ClickWithinOnePump(int x, int y) {
    OnGameThread([=] {
        const plat::Point client = PointAt(x, y);
        Post(WM_MOUSEMOVE, 0, client);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, client);
        Post(WM_LBUTTONUP, 0, client);
    });
}

void GameHarness::HoldKey(unsigned virtualKey) {
    OnGameThread([virtualKey] {
        // Sets the polled key state as well as posting the message, since the two are separate
        // ways to see a key. It stays down until ReleaseKey or the harness's end.
        plat::SetKeyDown(virtualKey, true);
        if (plat::Window* window = MainWindow()) plat::PostMessage(window, WM_KEYDOWN, virtualKey, 0);
    });
}

void GameHarness::ReleaseKey(unsigned virtualKey) {
    OnGameThread([virtualKey] {
        plat::SetKeyDown(virtualKey, false);
        if (plat::Window* window = MainWindow()) plat::PostMessage(window, WM_KEYUP, virtualKey, 0);
    });
}

void GameHarness::TypeText(const std::string& utf8) {
    // As the window's event translation passes on text typed without a composition.
    OnGameThread([utf8] {
        plat::Window* window = MainWindow();
        if (!window) return;
        plat::ImeSetComposing(true);
        plat::PostMessage(window, WM_IME_STARTCOMPOSITION, 0, 0);
        // Set before the composition message is posted, so the text is there when the game handles
        // it.
        plat::ImeSetResult(utf8);
        plat::PostMessage(window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_RESULTCLAUSE);
        plat::PostMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
        plat::ImeSetComposing(false);
    });
}

void GameHarness::PressKey(unsigned virtualKey, uint32_t holdMs) {
    HoldKey(virtualKey);
    State* state = m_State.get();
    OnGameThread([=] {
        // Repeats ReleaseKey's steps instead of calling it: the action runs on the game's thread
        // during a tick, when the phase is Running and OnGameThread would report a failure.
        state->Schedule(state->Elapsed() + holdMs, [virtualKey] {
            plat::SetKeyDown(virtualKey, false);
            if (plat::Window* window = MainWindow()) plat::PostMessage(window, WM_KEYUP, virtualKey, 0);
        });
    });
}

std::vector<plat::message_box_recorder::Record> GameHarness::TakeMessageBoxes() {
    return plat::message_box_recorder::Take();
}

// Sound comes in whole periods. If the device is open for the first 100 ms, 4410 frames are due,
// of which 4096 are returned and 314 stay owed.
std::vector<int16_t> GameHarness::TakeSound() {
    std::lock_guard<std::mutex> lock(m_State->m_Lock);
    std::vector<int16_t> out;
    out.swap(m_State->m_Sound);
    return out;
}

void GameHarness::CloseBox() {
    // The click brings the window to the front (no window manager does that here), then
    // the close box's event comes as the window system's translation gives it.
    OnGameThread([] {
        if (plat::Window* window = MainWindow()) {
            plat::PostMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
            plat::PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    });
}

bool GameHarness::Quit(uint32_t limitMs) {
    if (Ended()) return true;
    OnGameThread([] {
        if (plat::Window* window = MainWindow()) plat::PostMessage(window, WM_CLOSE, 0, 0);
    });
    // The message is only posted, so the game must run to handle it; it does so in steps of 10 ms
    // until it ends or the limit is reached.
    const uint32_t end = Now() + limitMs;
    while (!Ended() && static_cast<int32_t>(Now() - end) < 0) RunFor(10);
    return Ended();
}

}  // namespace testing_support
