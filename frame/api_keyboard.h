// The keyboard: a hook that keeps held keys by virtual key from the window's key messages.
#pragma once

#include <array>

#include "frame/win_hook.h"

class IKeyboard : public IWinHook {
public:
    // Held state of a DirectInput key code: 0 or 1.
    virtual int IsDown(int keyCode) = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

class CApiKeyboard : public IKeyboard {
public:
    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int IsDown(int keyCode) override;
    void Enable() override { m_Enabled = true; }
    // Clears every key as well.
    void Disable() override;
    bool IsEnabled() const { return m_Enabled; }

private:
    std::array<uint8_t, 256> m_State{};
    bool m_Enabled = false;
};
