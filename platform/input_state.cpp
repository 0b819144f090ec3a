/*
 * Holds the keyboard, pointer, capture, cursor and touch state that a Win32 program would ask the
 * system for. The state lives in globals behind one mutex, and the queries answer from it without
 * asking SDL, so key and pointer events have to be reported through SetKeyDown and
 * NotePointerPosition. Functions that also change something in SDL record the change first,
 * release the lock, and call SDL only when its video part is running.
 */
#include "platform/input_state.h"

#include <SDL.h>

#include <array>
#include <map>
#include <mutex>

#include "platform/win_defs.h"

namespace plat {
namespace {

std::mutex g_lock;
// Indexed by virtual-key code; the left and right modifiers have entries of their own.
std::array<bool, 256> g_keys{};
Point g_cursor;
bool g_cursorWarped = false;
// Not owned. The window may be destroyed while it is still named here, which GetCapture checks
// for.
Window* g_capture = nullptr;
// The pointer is visible while this is 0 or more.
int g_cursorCount = 0;
CursorShape g_shape = CursorShape::Arrow;
std::map<intptr_t, std::vector<TouchInput>> g_touch;
// Starts at 1, so 0 is not handed out as a handle.
intptr_t g_nextTouch = 1;

// Each shape's cursor is created on first use and kept, since SDL goes on using a cursor after
// SDL_SetCursor and it must not be freed while it is the current one.
SDL_Cursor* SystemCursor(CursorShape shape) {
    static std::map<CursorShape, SDL_Cursor*> cursors;
    auto it = cursors.find(shape);
    if (it != cursors.end()) return it->second;
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (shape) {
    case CursorShape::Hand: id = SDL_SYSTEM_CURSOR_HAND; break;
    case CursorShape::SizeWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case CursorShape::SizeNS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
    case CursorShape::SizeNWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
    case CursorShape::SizeNESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
    // Arrow, and a shape without a case, keep the arrow chosen above.
    default: break;
    }
    SDL_Cursor* c = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_CreateSystemCursor(id) : nullptr;
    cursors[shape] = c;
    return c;
}

}  // namespace

// Scancodes name physical keys, so the result does not follow the user's keyboard layout. The
// range tests rely on both numberings running in step: SDL_SCANCODE_C is two past A and gives 'A'
// + 2 = 'C'. A key without a counterpart gives 0.
unsigned VirtualKeyFromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    // SDL numbers 0 after 9, so it falls outside the range above; the keypad's 0 has its own case
    // for the same reason.
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    // Both Enter keys give one code, so the code alone cannot tell them apart.
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    // The punctuation keys give the codes that a US layout has at these positions.
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    // Shares its code with the extra backslash key above, as yen does with the ordinary backslash;
    // g_keys cannot tell such pairs apart.
    case SDL_SCANCODE_INTERNATIONAL1: return 0xE2;  // the Japanese "ro" key
    case SDL_SCANCODE_INTERNATIONAL2: return 0x15;  // katakana / hiragana
    case SDL_SCANCODE_INTERNATIONAL3: return 0xDC;  // yen
    case SDL_SCANCODE_INTERNATIONAL4: return 0x1C;  // henkan
    case SDL_SCANCODE_INTERNATIONAL5: return 0x1D;  // muhenkan
    case SDL_SCANCODE_LANG1: return 0x15;
    case SDL_SCANCODE_LANG2: return 0x19;
    // Modifiers are reported by side; IsKeyDown joins the sides for the general codes.
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_RGUI: return 0x5C;
    default: return 0;
    }
}

// A general modifier is down while either side is, or while its own entry is set. With both Shift
// keys held, releasing the left one leaves VK_SHIFT down. Codes of 256 and above read as up.
bool IsKeyDown(unsigned vk) {
    std::lock_guard<std::mutex> lock(g_lock);
    switch (vk) {
    case VK_SHIFT: return g_keys[VK_LSHIFT] || g_keys[VK_RSHIFT] || g_keys[VK_SHIFT];
    case VK_CONTROL: return g_keys[VK_LCONTROL] || g_keys[VK_RCONTROL] || g_keys[VK_CONTROL];
    case VK_MENU: return g_keys[VK_LMENU] || g_keys[VK_RMENU] || g_keys[VK_MENU];
    default: return vk < 256 && g_keys[vk];
    }
}

void SetKeyDown(unsigned vk, bool down) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (vk < 256) g_keys[vk] = down;
}

// A key still physically held reads as up from here until SetKeyDown reports it again.
void ClearKeys() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_keys.fill(false);
}

Point GetCursorPos() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_cursor;
}

void SetCursorPos(int x, int y) {
    {
        // The lock ends with this block: the mutex is not recursive, so a call below that came
        // back to GetCursorPos while it was held would deadlock.
        std::lock_guard<std::mutex> lock(g_lock);
        g_cursor = {x, y};
        g_cursorWarped = true;
    }
    // Where the system refuses to move the pointer (Wayland, no display), the position
    // set here stays the answer until the pointer really moves.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        Window* main = Window::Main();
        if (main && main->Sdl()) {
            // SDL's window coordinates include the menu band above the client area.
            Point client = main->ScreenToClient({x, y});
            // With a menu band 24 pixels high, client position (10, 20) is warped to (10, 44) in
            // SDL's window.
            SDL_WarpMouseInWindow(main->Sdl(), client.x, client.y + main->MenuBandHeight());
        } else {
            // Without a window there is nothing to convert against, so the screen position is used
            // as it is.
            SDL_WarpMouseGlobal(x, y);
        }
    }
}

// Takes screen coordinates, as SetCursorPos does, and replaces a position set there: the last of
// the two calls decides what GetCursorPos answers.
void NotePointerPosition(int screenX, int screenY) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_cursor = {screenX, screenY};
    g_cursorWarped = false;
}

Window* SetCapture(Window* window) {
    Window* previous;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        previous = g_capture;
        g_capture = window;
    }
    // SDL is told only on or off; which window holds the capture is known from g_capture alone.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(window ? SDL_TRUE : SDL_FALSE);
    return previous;
}

void ReleaseCapture() { SetCapture(nullptr); }

// A captured window that no longer exists is forgotten here and null is returned. IsWindow runs
// under g_lock, so it must not call back into the functions of this file that take the lock.
Window* GetCapture() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_capture && !Window::IsWindow(g_capture)) g_capture = nullptr;
    return g_capture;
}

// Calls add up as in Win32: after two hides from 0 the count is -2, the first show gives -1 and
// the pointer stays hidden, and the second gives 0 and shows it.
int ShowCursor(bool show) {
    int count;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_cursorCount += show ? 1 : -1;
        count = g_cursorCount;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return count;
}

void SetCursorShape(CursorShape shape) {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Asking again for the current shape ends here and does not reach SDL.
        if (g_shape == shape) return;
        g_shape = shape;
    }
    if (SDL_Cursor* c = SystemCursor(shape)) SDL_SetCursor(c);
}

CursorShape GetCursorShape() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_shape;
}

// Keeps a copy of the points under a new handle; the entry stays until CloseTouchInputHandle
// removes it.
intptr_t StoreTouchInputs(const std::vector<TouchInput>& inputs) {
    std::lock_guard<std::mutex> lock(g_lock);
    intptr_t h = g_nextTouch++;
    g_touch[h] = inputs;
    return h;
}

// Copies the first `count` points and leaves the entry in place, so it can be read again. With
// three points stored, a count of 2 gives the first two, while 4 returns false and writes nothing.
// `out` needs room for `count` entries.
bool GetTouchInputInfo(intptr_t handle, unsigned count, TouchInput* out) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_touch.find(handle);
    if (it == g_touch.end() || count > it->second.size()) return false;
    for (unsigned i = 0; i < count; ++i) out[i] = it->second[i];
    return true;
}

// An unknown or already closed handle is ignored.
void CloseTouchInputHandle(intptr_t handle) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_touch.erase(handle);
}

}  // namespace plat
