#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>

#include "platform/clock.h"
#include "platform/display_connection.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/sjis.h"
#include "platform/sync.h"
#include "platform/translate_event.h"
#include "platform/win_defs.h"

namespace plat {

class WindowAccess {
public:
    static Window* New() { return new Window(); }
    static void Delete(Window* w) { delete w; }
    static void SetSdl(Window* w, SDL_Window* s) { w->sdl_ = s; }
    static void SetParent(Window* w, Window* p) { w->parent_ = p; }
    static void SetVisible(Window* w, bool v) { w->visible_ = v; }
};

namespace {

std::mutex g_postMutex;
std::deque<Message> g_posted;
std::atomic<size_t> g_postedCount{0};  // g_posted's size, written under g_postMutex
std::deque<Message> g_translated;  // main thread only
std::vector<const Window*> g_windows;  // main thread only, in creation order
std::set<Window*> g_needsPaint;      // main thread only
Window* g_main = nullptr;
Uint32 g_wakeEvent = 0;
bool g_lossAnswered = false;  // main thread only

// The drivers that draw nowhere (tests, headless runs).
bool IsHeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
}

void Wake() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e{};
    e.type = g_wakeEvent ? g_wakeEvent : static_cast<Uint32>(SDL_USEREVENT);
    SDL_PushEvent(&e);
}

bool TakePosted(Message* out) {
    // Most pumps find nothing posted: they look without the lock.
    if (g_postedCount.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lock(g_postMutex);
    if (g_posted.empty()) return false;
    *out = g_posted.front();
    g_posted.pop_front();
    g_postedCount.store(g_posted.size(), std::memory_order_release);
    return true;
}

}  // namespace

bool InitVideo(std::string* error) {
    MarkMainThread();
    g_lossAnswered = false;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Touches arrive as touch messages only; the game tells taps from clicks itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && SDL_strcmp(driver, "x11") == 0) WatchDisplayConnection();
    if (!g_wakeEvent) {
        Uint32 id = SDL_RegisterEvents(1);
        g_wakeEvent = id == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : id;
    }
    return true;
}

void QuitVideo() {
    CancelQueuedMessageBoxes();
    // Without a display there is nothing to close; closing SDL's own connections to it
    // would only meet the loss again.
    if (DisplayLost()) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The thread's own data of SDL goes too: video run on a thread that then ends (as
    // the tests' game harness runs it) would leave it behind.
    SDL_TLSCleanup();
}

Window* Window::CreateMain(const std::string& sjisTitle, int clientWidth, int clientHeight, WindowProcedure procedure,
                           std::string* error) {
    SDL_Window* sdl = SDL_CreateWindow(SjisToUtf8(sjisTitle).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(1, clientWidth), std::max(1, clientHeight), SDL_WINDOW_HIDDEN);
    if (!sdl) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    Window* w = WindowAccess::New();
    WindowAccess::SetSdl(w, sdl);
    w->procedure_ = std::move(procedure);
    g_windows.push_back(w);
    if (!g_main) {
        g_main = w;
        WatchWindowConnection(sdl);
    }
    w->Call(WM_CREATE, 0, 0);
    return w;
}

Window* Window::CreateChild(Window* parent, WindowProcedure procedure) {
    Window* w = WindowAccess::New();
    WindowAccess::SetParent(w, parent);
    w->procedure_ = std::move(procedure);
    g_windows.push_back(w);
    w->Call(WM_CREATE, 0, 0);
    return w;
}

void Window::Destroy(Window* window) {
    if (!IsWindow(window)) return;
    // Children go first, as Windows destroys them with their parent.
    for (Window* c : Children(window)) Destroy(c);
    window->Call(WM_DESTROY, 0, 0);
    g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
    g_needsPaint.erase(window);
    if (window->sdl_) SDL_DestroyWindow(window->sdl_);
    if (g_main == window) g_main = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        for (Message& m : g_posted)
            if (m.window == window) m.window = nullptr, m.message = WM_NULL;
    }
    for (Message& m : g_translated)
        if (m.window == window) m.window = nullptr, m.message = WM_NULL;
    WindowAccess::Delete(window);
}

bool Window::IsWindow(const Window* window) {
    return window && std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

std::vector<Window*> Window::Children(const Window* parent) {
    std::vector<Window*> out;
    for (const Window* w : g_windows)
        if (w->parent_ == parent) out.push_back(const_cast<Window*>(w));
    return out;
}

Window* Window::Main() { return g_main; }

void Window::Show(int command) {
    if (!sdl_) {
        visible_ = command != SW_HIDE;
        if (Screen* screen = Screen::Get()) screen->RequestPresent();
        return;
    }
    switch (command) {
    case SW_HIDE: SDL_HideWindow(sdl_); visible_ = false; break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        SDL_MinimizeWindow(sdl_);
        visible_ = true;
        // Headless drivers cannot minimise; the window keeps the state, as a desktop would.
        headlessMinimized_ = IsHeadlessDriver();
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(sdl_);
        // A window already covering the display stays as it is.
        if (!IsFullScreen()) SDL_MaximizeWindow(sdl_);
        visible_ = true;
        break;
    case SW_RESTORE:
        SDL_RestoreWindow(sdl_);
        SDL_ShowWindow(sdl_);
        visible_ = true;
        headlessMinimized_ = false;
        break;
    default: SDL_ShowWindow(sdl_); visible_ = true; break;
    }
    if (command == SW_SHOWMAXIMIZED) headlessMinimized_ = false;
}

bool Window::IsMinimized() const {
    return sdl_ && (headlessMinimized_ || (SDL_GetWindowFlags(sdl_) & SDL_WINDOW_MINIMIZED));
}
bool Window::IsMaximized() const { return sdl_ && (SDL_GetWindowFlags(sdl_) & SDL_WINDOW_MAXIMIZED); }

void Window::SetTitle(const std::string& sjisTitle) {
    if (sdl_) SDL_SetWindowTitle(sdl_, SjisToUtf8(sjisTitle).c_str());
}

int MenuBandHeight() { return 20; }

int Window::MenuBandHeight() const { return sdl_ && menu_ ? plat::MenuBandHeight() : 0; }

Window::Window() {
    MenuItem close;
    close.id = SC_CLOSE;
    close.text = "閉じる(&C)\tAlt+F4";
    systemMenu_.items.push_back(close);
}

bool Window::IsCloseEnabled() const {
    const unsigned state = GetMenuState(&systemMenu_, SC_CLOSE);
    return state == kMenuItemMissing || (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

Menu* GetSystemMenu(Window* window) { return window ? window->SystemMenu() : nullptr; }

// The menu band is drawn with every present: one more present shows the new states.
void DrawMenuBar(Window* window) {
    if (!window) return;
    if (Screen* screen = Screen::Get()) screen->RequestPresent();
}

bool Window::IsFullScreen() const { return sdl_ && (SDL_GetWindowFlags(sdl_) & SDL_WINDOW_FULLSCREEN); }

void Window::SetMenu(Menu* menu) {
    if (menu == menu_) return;
    if (!sdl_) {
        menu_ = menu;
        return;
    }
    Rect client = ClientRect();
    menu_ = menu;
    // Keep the client area's size: the band lies outside it.
    if (!IsFullScreen()) SDL_SetWindowSize(sdl_, std::max(1, client.Width()), std::max(1, client.Height() + MenuBandHeight()));
    InvalidateWindow(this);
}

Rect Window::ClientRect() const {
    Rect r;
    if (sdl_) {
        SDL_GetWindowSize(sdl_, &r.right, &r.bottom);
        r.bottom = std::max(0, r.bottom - MenuBandHeight());
    } else {
        r.right = childRect_.Width();
        r.bottom = childRect_.Height();
    }
    return r;
}

Rect Window::WindowRect() const {
    Rect r;
    if (sdl_) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(sdl_, &x, &y);
        SDL_GetWindowSize(sdl_, &w, &h);
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(sdl_, &top, &left, &bottom, &right);
        r = {x - left, y - top, x + w + right, y + h + bottom};
    } else if (parent_) {
        Point origin = parent_->ClientToScreen({childRect_.left, childRect_.top});
        r = {origin.x, origin.y, origin.x + childRect_.Width(), origin.y + childRect_.Height()};
    }
    return r;
}

void Window::SetClientSize(int width, int height) {
    if (sdl_)
        SDL_SetWindowSize(sdl_, std::max(1, width), std::max(1, height + MenuBandHeight()));
    else
        childRect_.right = childRect_.left + width, childRect_.bottom = childRect_.top + height;
}

void Window::SetPosition(int x, int y) {
    if (sdl_) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(sdl_, &top, &left, &bottom, &right);
        SDL_SetWindowPosition(sdl_, x + left, y + top);
    } else {
        Point p = parent_ ? parent_->ScreenToClient({x, y}) : Point{x, y};
        int w = childRect_.Width(), h = childRect_.Height();
        childRect_ = {p.x, p.y, p.x + w, p.y + h};
        if (Screen* screen = Screen::Get()) screen->RequestPresent();
    }
}

Point Window::ClientToScreen(Point p) const {
    if (sdl_) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdl_, &x, &y);
        return {p.x + x, p.y + y + MenuBandHeight()};
    }
    Point q{p.x + childRect_.left, p.y + childRect_.top};
    return parent_ ? parent_->ClientToScreen(q) : q;
}

Point Window::ScreenToClient(Point p) const {
    Point origin = ClientToScreen({0, 0});
    return {p.x - origin.x, p.y - origin.y};
}

void Window::Raise() {
    if (sdl_) SDL_RaiseWindow(sdl_);
}

void Window::SetInputFocus() {
    if (sdl_) SDL_SetWindowInputFocus(sdl_);
}

void Window::SetAlwaysOnTop(bool onTop) {
    if (sdl_) SDL_SetWindowAlwaysOnTop(sdl_, onTop ? SDL_TRUE : SDL_FALSE);
}

void Window::SetIcon(const uint32_t* pixels, int width, int height) {
    if (!sdl_ || !pixels) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(sdl_, s);
    SDL_FreeSurface(s);
}

void Window::FrameSizes(int* left, int* top, int* right, int* bottom) const {
    int t = 0, l = 0, b = 0, r = 0;
    if (sdl_ && SDL_GetWindowBordersSize(sdl_, &t, &l, &b, &r) != 0) t = l = b = r = 0;
    *left = l, *top = t, *right = r, *bottom = b;
}

intptr_t Window::Call(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (procedure_) return procedure_(this, message, wParam, lParam);
    return DefWindowProc(this, message, wParam, lParam);
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    (void)lParam;
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // A greyed close item stops the command, as it stops the close box.
            if (window && !window->IsCloseEnabled()) return 0;
            SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE: if (window) window->Show(SW_MINIMIZE); return 0;
        case SC_RESTORE: if (window) window->Show(SW_RESTORE); return 0;
        case SC_MAXIMIZE: if (window) window->Show(SW_SHOWMAXIMIZED); return 0;
        default: return 0;
        }
    case WM_CLOSE: Window::Destroy(window); return 0;
    default: return 0;
    }
}

void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        g_posted.push_back({window, message, wParam, lParam, TickCount()});
        g_postedCount.store(g_posted.size(), std::memory_order_release);
    }
    Wake();
}

intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!Window::IsWindow(window)) return 0;
    return window->Call(message, wParam, lParam);
}

namespace {

// Asking the window system for its events is a call into it (on X11 a flush and a look
// at the connection), and the main loop pumps twenty times for each millisecond it
// sleeps. So the window system is asked at most once a millisecond; the pumps between
// take what is already queued, where the events that other threads post arrive at once.
bool WindowSystemDue() {
    static std::atomic<int64_t> last{0};
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const int64_t now = static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    if (now - last.load(std::memory_order_relaxed) < 1000) return false;
    last.store(now, std::memory_order_relaxed);
    return true;
}

}  // namespace

bool PeekMessage(Message* out) {
    // The display went away: the main window is closed as when the session ends, once,
    // and the program ends by its usual way.
    if (DisplayLost() && !g_lossAnswered && g_main) {
        g_lossAnswered = true;
        *out = {g_main, WM_CLOSE, 0, 0, TickCount()};
        return true;
    }
    ServeQueuedMessageBoxes();
    if (TakePosted(out)) return true;
    if (!g_translated.empty()) {
        *out = g_translated.front();
        g_translated.pop_front();
        return true;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        // Once the display has gone nothing more is asked of it.
        if (WindowSystemDue() && !DisplayLost()) {
            OutlivableDisplayLoss outlivable;
            SDL_PumpEvents();
        }
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (e.type == g_wakeEvent || e.type == SDL_USEREVENT) {
                if (TakePosted(out)) return true;
                continue;
            }
            TranslateSdlEvent(e, g_translated);
            if (!g_translated.empty()) {
                *out = g_translated.front();
                g_translated.pop_front();
                return true;
            }
        }
    }
    if (TakePosted(out)) return true;
    // The queue is empty: show what waits to be shown before painting.
    if (Screen* screen = Screen::Get()) screen->PresentIfNeeded();
    if (!g_needsPaint.empty()) {
        Window* w = *g_needsPaint.begin();
        g_needsPaint.erase(g_needsPaint.begin());
        *out = {w, WM_PAINT, 0, 0, TickCount()};
        return true;
    }
    return false;
}

void WaitMessage(uint32_t timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        if (!g_posted.empty()) return;
    }
    if (!g_translated.empty() || !g_needsPaint.empty()) return;
    if (SDL_WasInit(SDL_INIT_EVENTS) && !DisplayLost()) {
        SDL_Event e;
        OutlivableDisplayLoss outlivable;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)))) {
            if (e.type != g_wakeEvent && e.type != SDL_USEREVENT) TranslateSdlEvent(e, g_translated);
        }
    } else {
        Sleep(timeoutMs);
    }
}

void WaitForEvent(uint32_t timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        if (!g_posted.empty()) return;
    }
    if (!g_translated.empty() || !g_needsPaint.empty()) return;
    if (SDL_WasInit(SDL_INIT_EVENTS) && !DisplayLost()) {
        OutlivableDisplayLoss outlivable;
        // Without an event to fill, SDL only looks: the event stays queued.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)));
    } else {
        Sleep(timeoutMs);
    }
}

intptr_t DispatchMessage(const Message& message) {
    if (message.message == WM_NULL || !message.window) return 0;
    return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

void InvalidateWindow(Window* window) {
    if (Window::IsWindow(window)) g_needsPaint.insert(window);
}

}  // namespace plat
