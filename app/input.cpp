/*
 * Keeps the one input object, which owns the mouse and keyboard devices and answers questions that
 * combine them. GetInput makes the object without devices; Create makes those and hooks them into
 * a window's message list, from where they gather the state that Query reads. Release undoes both.
 */
#include "app/input.h"

#include <new>

#include "app/exceptions.h"
#include "app/upper_layers.h"
#include "app/window.h"

namespace {
CInput* g_Input = nullptr;

}  // namespace

CInput* GetInput() {
    if (!g_Input) {
        g_Input = new (std::nothrow) CInput();
        if (!g_Input) throw CExecException("View Class の作成に失敗しました");
    }
    return g_Input;
}

CInput* FindInput() { return g_Input; }

// May be called again: the same window keeps its devices, another one takes them over. They leave
// the old list before m_hWnd changes, because that list is found through it.
int CInput::Create(HWND hwnd) {
    CWinHookList* hooks = CWindow::HookListOf(hwnd);
    if (hwnd != m_hWnd) {
        // Devices that outlived their window follow the one they are now made for: a
        // mouse left on a destroyed window would measure the pointer through it.
        if (CWinHookList* previous = CWindow::HookListOf(m_hWnd)) {
            if (m_Mouse) previous->Remove(m_Mouse);
            if (m_Keyboard) previous->Remove(m_Keyboard);
        }
        m_hWnd = hwnd;
        if (m_Mouse) {
            m_Mouse->Init(hwnd);
            if (hooks) hooks->Add(m_Mouse);
        }
        if (m_Keyboard && hooks) hooks->Add(m_Keyboard);
    }
    if (!m_Mouse) {
        m_Mouse = new CApiMouse();
        m_Mouse->Init(hwnd);
        if (hooks) hooks->Add(m_Mouse);
    }
    if (!m_Keyboard) {
        m_Keyboard = new CApiKeyboard();
        m_Keyboard->Enable();
        if (hooks) hooks->Add(m_Keyboard);
    }
    return 1;
}

void CInput::Release() {
    if (!g_Input) return;
    // Unhooked before they are deleted, so the window's list keeps no pointer to a dead device.
    if (CWinHookList* hooks = CWindow::HookListOf(g_Input->m_hWnd)) {
        hooks->Remove(g_Input->m_Mouse);
        hooks->Remove(g_Input->m_Keyboard);
    }
    delete g_Input->m_Mouse;
    delete g_Input->m_Keyboard;
    delete g_Input;
    g_Input = nullptr;
}

// Without upper layers, or when the status word cannot be read, input counts as unlocked.
bool CInput::InputLocked() {
    uint32_t word = 0;
    IUpperLayers* upper = GetUpperLayers();
    return upper && upper->GetStatusWord(&word) && (word & 0x4000);
}

int CInput::Query(int code, int latch) {
    if (code < 255) return m_Keyboard ? m_Keyboard->IsDown(code) : 0;
    if (!m_Mouse || !m_Keyboard) return 0;
    switch (code) {
    case kDecide:
        // The order matters: a key that is down ends the test before IsLeftDown, which would use
        // up an unseen press. The tap is only read here, not cleared.
        return (m_Keyboard->IsDown(0x1C) || m_Keyboard->IsDown(0x9C) || m_Mouse->IsLeftDown() ||
                (latch && m_Mouse->GetLeftClick()) || m_Mouse->GetTap())
                   ? 1
                   : 0;
    case kCancel:
        return (m_Keyboard->IsDown(0x01) || m_Keyboard->IsDown(0xD3) || m_Mouse->IsRightDown() ||
                (latch && m_Mouse->GetRightClick()) || m_Mouse->GetLongPress())
                   ? 1
                   : 0;
    case kShift:
        if (InputLocked()) return 0;
        return (m_Keyboard->IsDown(0x2A) || m_Keyboard->IsDown(0x36)) ? 1 : 0;
    case kCtrl:
        if (InputLocked()) return 0;
        return (m_Keyboard->IsDown(0x1D) || m_Keyboard->IsDown(0x9D)) ? 1 : 0;
    case kSkipping:
        if (InputLocked()) return 0;
        return (m_Skip || m_ReadSkip) ? 1 : 0;
    case kForcedSkip:
        if (InputLocked()) return 0;
        return m_Skip;
    case kLeftButton: {
        // Here latch replaces the held state instead of adding to it. The tap is cleared after the
        // read, so one tap answers one such question, even when the button had already answered
        // it.
        int r = (latch ? m_Mouse->GetLeftClick() : m_Mouse->IsLeftDown()) || m_Mouse->GetTap();
        m_Mouse->ClearTouch(0);
        return r;
    }
    case kRightButton: {
        int r = (latch ? m_Mouse->GetRightClick() : m_Mouse->IsRightDown()) || m_Mouse->GetLongPress();
        m_Mouse->ClearTouch(1);
        return r;
    }
    case kMiddleButton: return m_Mouse->IsMiddleDown();
    case kDragging: return m_Mouse->IsDragging();
    default: return 0;
    }
}
