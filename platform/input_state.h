// The platform's view of keyboard, pointer and touch: the key state that
// GetAsyncKeyState-style queries read, the pointer position (kept virtually where the
// system refuses to move the pointer), mouse capture, cursor shapes and touch inputs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace plat {

// Windows virtual-key code of an SDL scancode (0 when the key has none).
unsigned VirtualKeyFromScancode(int sdlScancode);

// Held state by virtual key, kept from the key events the platform has seen. Generic
// Shift, Control and Alt (0x10-0x12) are down while either sided key is.
bool IsKeyDown(unsigned virtualKey);
void SetKeyDown(unsigned virtualKey, bool down);
void ClearKeys();

// Pointer position in screen coordinates.
Point GetCursorPos();
void SetCursorPos(int x, int y);
// The system reported a real pointer position (from a motion or button event).
void NotePointerPosition(int screenX, int screenY);

// Mouse capture: the window that gets the mouse until it releases it.
Window* SetCapture(Window* window);
void ReleaseCapture();
Window* GetCapture();

// Cursor display count, as ShowCursor keeps it: shown while >= 0.
int ShowCursor(bool show);

enum class CursorShape { Arrow, Hand, SizeWE, SizeNS, SizeNWSE, SizeNESW };
void SetCursorShape(CursorShape shape);
CursorShape GetCursorShape();

// Touch inputs of one WM_TOUCH message, in hundredths of a screen pixel.
struct TouchInput {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t id = 0;
    uint32_t flags = 0;  // TOUCHEVENTF_DOWN, _UP, _MOVE
};
// Stores the inputs and answers the handle that WM_TOUCH carries in lParam.
intptr_t StoreTouchInputs(const std::vector<TouchInput>& inputs);
bool GetTouchInputInfo(intptr_t handle, unsigned count, TouchInput* out);
void CloseTouchInputHandle(intptr_t handle);

}  // namespace plat
