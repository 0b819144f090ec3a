// Windows and their message queue in the Win32 shape the game's window code expects:
// a window has a procedure, messages keep their Win32 numbers, posted messages are
// queued from any thread and pulled by the main thread's pump.
//
// The game has one real window (an SDL window). Child windows such as the full-screen
// menu band and the dialogs are drawn into it by the platform and only exist here as
// window objects with their own procedures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/menu.h"

struct SDL_Window;

namespace plat {

class Window;

struct Message {
    Window* window = nullptr;  // null: a thread message
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;
};

using WindowProcedure = std::function<intptr_t(Window*, uint32_t, uintptr_t, intptr_t)>;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Point {
    int x = 0, y = 0;
};

class Window {
public:
    // Creates the program's main window with a client area of the given size, hidden.
    // Title is Shift-JIS. Answers null (with SDL's reason in *error) on failure.
    static Window* CreateMain(const std::string& sjisTitle, int clientWidth, int clientHeight, WindowProcedure procedure,
                              std::string* error);
    // Creates a window drawn inside `parent` by the platform (menu band, dialog).
    static Window* CreateChild(Window* parent, WindowProcedure procedure);
    // Sends WM_DESTROY to the procedure, then frees the window.
    static void Destroy(Window* window);
    // True while the window object exists (handles may outlive their windows).
    static bool IsWindow(const Window* window);

    static Window* Main();
    // The child windows of a window, in creation order.
    static std::vector<Window*> Children(const Window* parent);

    SDL_Window* Sdl() const { return sdl_; }
    Window* Parent() const { return parent_; }
    intptr_t UserData() const { return userData_; }
    void SetUserData(intptr_t value) { userData_ = value; }
    void SetProcedure(WindowProcedure procedure) { procedure_ = std::move(procedure); }

    void Show(int command);
    bool IsVisible() const { return visible_; }
    bool IsMinimized() const;
    bool IsMaximized() const;
    void SetTitle(const std::string& sjisTitle);

    // Client rectangle in client coordinates (origin 0, 0).
    Rect ClientRect() const;
    // Window rectangle in screen coordinates.
    Rect WindowRect() const;
    void SetClientSize(int width, int height);
    void SetPosition(int x, int y);
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    void Raise();
    void SetInputFocus();
    void SetAlwaysOnTop(bool onTop);
    // Sets the window's icon from 0xAARRGGBB pixels, top row first.
    void SetIcon(const uint32_t* pixels, int width, int height);
    // Sizes of the system's frame around the client area (0 where the system has none).
    void FrameSizes(int* left, int* top, int* right, int* bottom) const;

    intptr_t Call(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // A window with a menu shows it as a band: above the client area for the main window
    // (the SDL window grows by the band, as a Win32 menu bar lies outside the client
    // area), over the window's own rectangle for a child. The window does not own it.
    void SetMenu(Menu* menu);
    Menu* GetMenu() const { return menu_; }
    // Height of the band above the client area (0 without a menu).
    int MenuBandHeight() const;
    // Whether the SDL window is in a full-screen state (desktop or exclusive).
    bool IsFullScreen() const;
    // The title bar's commands. While its close item (SC_CLOSE) is greyed or disabled the
    // window cannot be closed by the user: the close box and a close command are dropped.
    Menu* SystemMenu() { return &systemMenu_; }
    bool IsCloseEnabled() const;

    // Child windows only: placement in the parent's client coordinates.
    Rect ChildRect() const { return childRect_; }
    void SetChildRect(const Rect& r) { childRect_ = r; }

private:
    Window();
    ~Window() = default;

    SDL_Window* sdl_ = nullptr;
    Window* parent_ = nullptr;
    WindowProcedure procedure_;
    intptr_t userData_ = 0;
    bool visible_ = false;
    Rect childRect_;  // for child windows, in the parent's client coordinates
    bool headlessMinimized_ = false;  // minimised on a driver that has no minimising
    Menu* menu_ = nullptr;
    Menu systemMenu_;

    friend class WindowAccess;
};

// The default handling of a message that no procedure answered.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Thread-safe: queues a message for the main thread and wakes its pump.
void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Main thread: calls the window's procedure at once.
intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Main thread: takes the next message (posted ones first, then input from the system).
// WM_PAINT is produced only when nothing else waits, as Windows does. False when empty.
bool PeekMessage(Message* out);
// Main thread: waits until a message may be there or the time-out passes.
void WaitMessage(uint32_t timeoutMs);
// Main thread: as WaitMessage, but takes nothing from the window system's queue: the
// next pump finds every event where it would have found it without the wait.
void WaitForEvent(uint32_t timeoutMs);
intptr_t DispatchMessage(const Message& message);
// Marks the window for a WM_PAINT once the queue is empty.
void InvalidateWindow(Window* window);

// Height of a menu band in pixels (the system metric of a menu bar).
int MenuBandHeight();

// The window's system menu (null without a window) and the redraw of its menus after
// their states changed.
Menu* GetSystemMenu(Window* window);
void DrawMenuBar(Window* window);

// Starts SDL's video and event services on the main thread. False (with SDL's reason)
// when no video driver can be started.
bool InitVideo(std::string* error);
void QuitVideo();

}  // namespace plat
