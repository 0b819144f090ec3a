#include "frame/api_keyboard.h"

#include "core/key_table.h"
#include "platform/input_state.h"
#include "platform/win_defs.h"

intptr_t CApiKeyboard::OnMessage(HWND, uint32_t message, uintptr_t wParam, intptr_t) {
    if (!m_Enabled) return 0;
    uint8_t key = static_cast<uint8_t>(wParam & 0xFF);
    if (message == WM_KEYDOWN) {
        m_State[key] = 1;
    } else if (message == WM_KEYUP) {
        if (key == VK_SHIFT) {
            // A key pressed with Shift may be released under another code; so the release
            // of Shift lets go of everything but Control.
            for (unsigned i = 0; i < m_State.size(); ++i)
                if (i != VK_CONTROL && i != VK_LCONTROL && i != VK_RCONTROL) m_State[i] = 0;
        } else {
            m_State[key] = 0;
        }
    }
    return 0;
}

int CApiKeyboard::IsDown(int keyCode) {
    if (!m_Enabled) return 0;
    uint8_t vk = KeyCodeToVirtualKey(static_cast<uint8_t>(keyCode & 0xFF));
    if (vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_LCONTROL || vk == VK_RCONTROL)
        m_State[vk] = plat::IsKeyDown(vk) ? 1 : 0;
    return m_State[vk];
}

void CApiKeyboard::Disable() {
    m_State.fill(0);
    m_Enabled = false;
}
