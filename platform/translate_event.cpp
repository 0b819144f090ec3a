/*
 * Turns one SDL event at a time into zero or more window messages for the main window, appended to
 * the caller's queue in the order they are to be handled. The screen object sees the event first
 * and may consume it. Translation also updates shared input state (held keys, pointer position,
 * stored touches, composition text), so some messages carry only flags or a handle. That state
 * changes here, before the messages are dispatched. Messages from one call share one tick count.
 */
#include "platform/translate_event.h"

#include <SDL.h>

#include "platform/clock.h"
#include "platform/ime.h"
#include "platform/input_state.h"
#include "platform/screen.h"
#include "platform/win_defs.h"

namespace plat {
namespace {

// Reads the buttons and keys as they are at translation time, not as they were when the event was
// queued.
unsigned MouseKeyFlags() {
    unsigned flags = 0;
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (IsKeyDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

// Window coordinates (band included) to client coordinates, and to the screen.
Point ClientPoint(Window* main, int x, int y) { return {x, y - main->MenuBandHeight()}; }

// Keys without a virtual-key code are dropped. The rest update the key state under their sided
// code, while the message gets the sideless one.
void TranslateKey(const SDL_KeyboardEvent& k, Window* main, uint32_t now, std::deque<Message>& out) {
    unsigned vk = VirtualKeyFromScancode(k.keysym.scancode);
    if (vk == 0) return;
    bool down = k.type == SDL_KEYDOWN;
    // Must be read before SetKeyDown overwrites it; bit 30 below needs the earlier state.
    bool wasDown = IsKeyDown(vk);
    SetKeyDown(vk, down);
    // Messages name Shift, Control and Alt without their side, as Windows does.
    unsigned messageKey = vk;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) messageKey = VK_SHIFT;
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) messageKey = VK_CONTROL;
    if (vk == VK_LMENU || vk == VK_RMENU) messageKey = VK_MENU;
    bool alt = IsKeyDown(VK_MENU) || (k.keysym.mod & KMOD_ALT);
    // Keys pressed with Alt, Alt itself and F10 are system keys.
    bool system = alt || messageKey == VK_MENU || messageKey == VK_F10;
    // Bit 0 is a repeat count of 1 and bits 16 to 23 hold the low byte of SDL's scancode, which is
    // not a PC keyboard scan code. SDL's A is 4, so a first press without Alt gives 0x00040001 and
    // its release 0xC0040001.
    intptr_t l = 1 | (static_cast<intptr_t>(k.keysym.scancode & 0xFF) << 16);
    if (alt) l |= 1 << 29;
    // Bit 30 says the key was down before this message, which is true of a release by definition.
    if (!down || wasDown || k.repeat) l |= 1 << 30;
    if (!down) l |= static_cast<intptr_t>(1u << 31);
    uint32_t msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({main, msg, messageKey, l, now});
}

void TranslateButton(const SDL_MouseButtonEvent& b, Window* main, uint32_t now, std::deque<Message>& out) {
    // SDL can imitate a mouse from touches; those events are skipped because the finger events
    // already become WM_TOUCH.
    if (b.which == SDL_TOUCH_MOUSEID) return;
    Point c = ClientPoint(main, b.x, b.y);
    Point s = main->ClientToScreen(c);
    // Done before the button is examined, so even a button that yields no message updates the
    // pointer position.
    NotePointerPosition(s.x, s.y);
    bool down = b.type == SDL_MOUSEBUTTONDOWN;
    uint32_t msg = 0;
    switch (b.button) {
    case SDL_BUTTON_LEFT: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
    }
    // Client coordinates may be negative: with a 20 pixel menu band, a click at window row 5 is
    // sent as y = -15.
    out.push_back({main, msg, MouseKeyFlags(), MAKELPARAM(c.x, c.y), now});
}

// SDL gives finger positions as fractions of the window; the message wants hundredths of a screen
// pixel. A window at x = 100 and 640 wide, touched at 0.5, gives (100 + 320) * 100 = 42000.
void TranslateTouch(const SDL_TouchFingerEvent& f, Window* main, uint32_t now, std::deque<Message>& out) {
    if (!main->Sdl()) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(main->Sdl(), &x, &y);
    SDL_GetWindowSize(main->Sdl(), &w, &h);
    TouchInput input;
    input.x = static_cast<int32_t>((x + f.x * w) * 100.0f);
    input.y = static_cast<int32_t>((y + f.y * h) * 100.0f);
    input.id = static_cast<uint32_t>(f.fingerId);
    input.flags = f.type == SDL_FINGERDOWN ? TOUCHEVENTF_DOWN : f.type == SDL_FINGERUP ? TOUCHEVENTF_UP : TOUCHEVENTF_MOVE;
    intptr_t handle = StoreTouchInputs({input});
    // One finger per message, hence the count of 1 in wParam; lParam is the handle under which the
    // touch was stored.
    out.push_back({main, WM_TOUCH, 1, handle, now});
}

// Empty text ends a running composition and is ignored otherwise. The first non-empty text opens a
// composition, and later ones only update it, so each start message is paired with one end.
void TranslateTextEditing(const char* text, int start, int length, Window* main, uint32_t now, std::deque<Message>& out) {
    std::string utf8 = text ? text : "";
    if (utf8.empty()) {
        if (ImeComposing()) {
            ImeSetComposition("", 0, 0);
            // No GCS flags: the message announces that the composition changed but offers neither
            // a composition string nor a result.
            out.push_back({main, WM_IME_COMPOSITION, 0, 0, now});
            out.push_back({main, WM_IME_ENDCOMPOSITION, 0, 0, now});
            ImeSetComposing(false);
        }
        return;
    }
    if (!ImeComposing()) {
        ImeSetComposing(true);
        out.push_back({main, WM_IME_STARTCOMPOSITION, 0, 0, now});
    }
    ImeSetComposition(utf8, start, length);
    out.push_back({main, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPCLAUSE | GCS_CURSORPOS | GCS_DELTASTART, now});
}

void TranslateTextInput(const char* text, Window* main, uint32_t now, std::deque<Message>& out) {
    // Text typed without a composition still ends as a composition's result, which is
    // how the game's entry field receives text.
    if (!ImeComposing()) {
        ImeSetComposing(true);
        out.push_back({main, WM_IME_STARTCOMPOSITION, 0, 0, now});
    }
    // Stored before the message is queued, since the message carries only flags and not the text
    // itself.
    ImeSetResult(text ? text : "");
    out.push_back({main, WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_RESULTCLAUSE, now});
    out.push_back({main, WM_IME_ENDCOMPOSITION, 0, 0, now});
    ImeSetComposing(false);
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& e, std::deque<Message>& out) {
    // Long compositions come with text that the receiver must free, whoever takes them.
    struct FreeExtendedText {
        // A destructor does the freeing so that the early returns below, with no main window or an
        // event the screen consumed, release the text too.
        const SDL_Event& e;
        ~FreeExtendedText() {
            if (e.type == SDL_TEXTEDITING_EXT) SDL_free(e.editExt.text);
        }
    } freeText{e};
    Window* main = Window::Main();
    if (!main) return;
    if (Screen* screen = Screen::Get(); screen && screen->ProcessEvent(e)) return;
    uint32_t now = TickCount();
    auto emit = [&](uint32_t msg, uintptr_t w, intptr_t l) { out.push_back({main, msg, w, l, now}); };

    switch (e.type) {
    case SDL_QUIT:
        // The session asks the program to end (a signal, a logout): close as Windows
        // closes a window, which runs the normal exit.
        emit(WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // The close box does nothing while the window's close command is greyed.
            if (main->IsCloseEnabled()) emit(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (Screen* screen = Screen::Get()) screen->RequestPresent();
            InvalidateWindow(main);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            // A focus that arrives with a button held came from a click on the window.
            bool click = (SDL_GetMouseState(nullptr, nullptr) & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) != 0;
            // Activation is queued ahead of the focus message, and the loss of focus below follows
            // the same order.
            emit(WM_ACTIVATE, click ? WA_CLICKACTIVE : WA_ACTIVE, 0);
            emit(WM_SETFOCUS, 0, 0);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Releases made while another window has the focus do not arrive here, so held keys
            // would otherwise stay down.
            ClearKeys();
            emit(WM_ACTIVATE, WA_INACTIVE, 0);
            emit(WM_KILLFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: emit(WM_SIZE, SIZE_MINIMIZED, 0); break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The size reported is the client area's, without the menu band, so SDL's own window
            // size is not used.
            Rect c = main->ClientRect();
            unsigned kind = e.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED;
            emit(WM_SIZE, kind, MAKELPARAM(c.Width(), c.Height()));
            break;
        }
        case SDL_WINDOWEVENT_MOVED: emit(WM_MOVE, 0, MAKELPARAM(e.window.data1, e.window.data2)); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e.key, main, now, out); break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Point c = ClientPoint(main, e.motion.x, e.motion.y);
        Point s = main->ClientToScreen(c);
        NotePointerPosition(s.x, s.y);
        // No cursor request over the menu band (negative y) or while the mouse is captured. lParam
        // packs the hit-test code low and the mouse message high: 0x02000001.
        if (c.y >= 0 && !GetCapture()) emit(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        emit(WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(c.x, c.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(e.button, main, now, out); break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // Flipped ("natural") scrolling has its sign reversed by the system; negating restores the
        // wheel's own direction.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        Point p = GetCursorPos();
        // The cast to 16 bits keeps a negative turn within its word: one notch down is -120,
        // stored as 0xFF88, giving 0xFF880000 plus the key flags. The position is the screen's,
        // unlike the client coordinates of other mouse messages.
        emit(WM_MOUSEWHEEL, (static_cast<uintptr_t>(static_cast<uint16_t>(notches * WHEEL_DELTA)) << 16) | MouseKeyFlags(),
             MAKELPARAM(p.x, p.y));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: TranslateTouch(e.tfinger, main, now, out); break;
    case SDL_TEXTEDITING: TranslateTextEditing(e.edit.text, e.edit.start, e.edit.length, main, now, out); break;
    case SDL_TEXTEDITING_EXT:
        TranslateTextEditing(e.editExt.text, e.editExt.start, e.editExt.length, main, now, out);
        break;
    case SDL_TEXTINPUT: TranslateTextInput(e.text.text, main, now, out); break;
    default: break;
    }
}

}  // namespace plat
