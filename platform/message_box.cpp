#include "platform/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/display_connection.h"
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

int SafeAnswer(unsigned type) {
    switch (type & MB_BUTTON_MASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

// SDL wants UTF-8, while plain literals are compiled to Shift-JIS.
const char* U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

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

    std::vector<SDL_MessageBoxButtonData> buttons;
    auto add = [&](int id, const char* label) { buttons.push_back({0, id, label}); };
    switch (type & MB_BUTTON_MASK) {
    case MB_OKCANCEL: add(IDOK, U8(u8"OK")); add(IDCANCEL, U8(u8"キャンセル")); break;
    case MB_ABORTRETRYIGNORE: add(IDABORT, U8(u8"中止")); add(IDRETRY, U8(u8"再試行")); add(IDIGNORE, U8(u8"無視")); break;
    case MB_YESNOCANCEL: add(IDYES, U8(u8"はい")); add(IDNO, U8(u8"いいえ")); add(IDCANCEL, U8(u8"キャンセル")); break;
    case MB_YESNO: add(IDYES, U8(u8"はい")); add(IDNO, U8(u8"いいえ")); break;
    case MB_RETRYCANCEL: add(IDRETRY, U8(u8"再試行")); add(IDCANCEL, U8(u8"キャンセル")); break;
    default: add(IDOK, U8(u8"OK")); break;
    }
    buttons.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    int safe = SafeAnswer(type);
    for (auto& b : buttons)
        if (b.buttonid == safe) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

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
    const char* driver = SDL_GetCurrentVideoDriver();
    bool headless = driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
    if (!headless && SDL_ShowMessageBox(&data, &pressed) == 0 && pressed > 0) return pressed;
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    return safe;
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
