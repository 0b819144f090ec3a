#include "platform/message_box.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/display_connection.h"
#include "platform/message_box_buttons.h"
#include "platform/message_box_window.h"
#include "platform/sjis.h"
#include "platform/sync.h"
#include "platform/win_defs.h"

namespace plat {
namespace {

struct Recorder {
    std::mutex mutex;
    bool enabled = false;
    std::deque<int> answers;
    std::vector<message_box_recorder::Record> records;
};
Recorder& TheRecorder() {
    static Recorder r;
    return r;
}

struct QueuedBox {
    std::string text;
    std::string caption;
    unsigned type;
    SDL_Window* owner;
    int answer = 0;
    Event done{true, false};
    bool posted = false;  // nobody waits: the queue owns the box
};
std::mutex g_queueMutex;
std::deque<QueuedBox*> g_queue;
std::atomic<bool> g_queued{false};  // g_queue is not empty; written under g_queueMutex

int SafeAnswer(unsigned type) { return message_box_buttons::SafeAnswer(type); }

// Wakes the main thread's pump, which serves the queue.
void WakeMainThread() {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

// Queues a box for the main thread and wakes its pump.
void Enqueue(QueuedBox* box) {
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        g_queue.push_back(box);
        g_queued.store(true, std::memory_order_release);
    }
    WakeMainThread();
}

// A child forked while the system's box is up (the box's own drawing process) dies with
// the game and answers the termination signals as any process does: it must not live
// on after the game, nor ignore the signal that ends it because it inherited the game's
// handler.
std::atomic<bool> g_systemBoxUp{false};
pid_t g_boxParent = 0;

void AtForkInChild() {
    if (!g_systemBoxUp.load(std::memory_order_relaxed)) return;
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The game may have gone before the line above.
    if (getppid() != g_boxParent) _exit(1);
}

// The system's box (SDL's own dialog, drawn by the desktop). False when it cannot be
// shown, as on an X server without core fonts.
bool ShowSystemBox(const std::string& text, const std::string& caption, unsigned type, SDL_Window* owner, int* answer) {
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, AtForkInChild); });
    const std::vector<message_box_buttons::Button> choices = message_box_buttons::For(type);
    const int safe = SafeAnswer(type);
    std::vector<std::string> labels;  // SDL wants UTF-8
    for (const auto& b : choices) labels.push_back(SjisToUtf8(b.sjisLabel));
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < choices.size(); ++i) {
        Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (choices[i].id == safe) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, choices[i].id, labels[i].c_str()});
    }
    Uint32 flags = 0;
    switch (type & MB_ICON_MASK) {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
    case MB_ICONINFORMATION:
    case MB_ICONQUESTION: flags = SDL_MESSAGEBOX_INFORMATION; break;
    default: break;
    }
    std::string utf8Text = SjisToUtf8(text);
    std::string utf8Caption = SjisToUtf8(caption);
    SDL_MessageBoxData data{flags, owner, utf8Caption.c_str(), utf8Text.c_str(), static_cast<int>(buttons.size()),
                            buttons.data(), nullptr};
    int pressed = 0;
    g_boxParent = getpid();
    g_systemBoxUp = true;
    const bool shown = SDL_ShowMessageBox(&data, &pressed) == 0 && pressed > 0;
    g_systemBoxUp = false;
    if (shown) *answer = pressed;
    return shown;
}

bool HeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
}

int ShowNow(const std::string& text, const std::string& caption, unsigned type, SDL_Window* owner) {
    {
        Recorder& r = TheRecorder();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.enabled) {
            r.records.push_back({text, caption, type});
            if (r.answers.empty()) return SafeAnswer(type);
            int a = r.answers.front();
            r.answers.pop_front();
            return a;
        }
    }
    // In the game's window when there is one to draw it in; else the desktop's box.
    if (!HeadlessDriver()) {
        if (message_box_window::Available()) return message_box_window::Show(text, caption, type);
        int answer = 0;
        if (ShowSystemBox(text, caption, type, owner, &answer)) return answer;
    }
    std::fprintf(stderr, "%s: %s\n", SjisToUtf8(caption).c_str(), SjisToUtf8(text).c_str());
    return SafeAnswer(type);
}

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type, SDL_Window* owner) {
    // Without a display no box can be shown, and the main thread may not pump again.
    if (DisplayLost() && !message_box_recorder::Enabled()) {
        std::fprintf(stderr, "%s: %s\n", SjisToUtf8(caption).c_str(), SjisToUtf8(text).c_str());
        return SafeAnswer(type);
    }
    if (IsMainThread()) return ShowNow(text, caption, type, owner);
    QueuedBox box;
    box.text = text;
    box.caption = caption;
    box.type = type;
    box.owner = owner;
    Enqueue(&box);
    box.done.Wait(kInfinite);
    return box.answer;
}

void PostMessageBox(const std::string& text, const std::string& caption, unsigned type) {
    if (IsMainThread() || message_box_recorder::Enabled()) {
        ShowNow(text, caption, type, nullptr);
        return;
    }
    auto* box = new QueuedBox;
    box->text = text;
    box->caption = caption;
    box->type = type;
    box->owner = nullptr;
    box->posted = true;
    Enqueue(box);
}

void ServeQueuedMessageBoxes() {
    // Every pump asks; almost always nothing waits, and then no lock is taken.
    if (!g_queued.load(std::memory_order_acquire)) return;
    for (;;) {
        QueuedBox* box = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_queueMutex);
            if (g_queue.empty()) return;
            box = g_queue.front();
            g_queue.pop_front();
            g_queued.store(!g_queue.empty(), std::memory_order_release);
        }
        box->answer = ShowNow(box->text, box->caption, box->type, box->owner);
        if (box->posted)
            delete box;
        else
            box->done.Set();
    }
}

void CancelQueuedMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    while (!g_queue.empty()) {
        QueuedBox* box = g_queue.front();
        g_queue.pop_front();
        g_queued.store(!g_queue.empty(), std::memory_order_release);
        std::fprintf(stderr, "%s\n", SjisToUtf8(box->text).c_str());
        if (box->posted) {
            delete box;
            continue;
        }
        box->answer = SafeAnswer(box->type);
        box->done.Set();
    }
}

namespace message_box_recorder {
void Enable() {
    std::lock_guard<std::mutex> lock(TheRecorder().mutex);
    TheRecorder().enabled = true;
}
void Disable() {
    std::lock_guard<std::mutex> lock(TheRecorder().mutex);
    TheRecorder().enabled = false;
    TheRecorder().answers.clear();
}
bool Enabled() {
    std::lock_guard<std::mutex> lock(TheRecorder().mutex);
    return TheRecorder().enabled;
}
void PushAnswer(int id) {
    std::lock_guard<std::mutex> lock(TheRecorder().mutex);
    TheRecorder().answers.push_back(id);
}
std::vector<Record> Take() {
    std::lock_guard<std::mutex> lock(TheRecorder().mutex);
    std::vector<Record> out;
    out.swap(TheRecorder().records);
    return out;
}
}  // namespace message_box_recorder

}  // namespace plat
