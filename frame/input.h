// The input singleton: answers every input question of the game by a numeric code.
#pragma once

#include <cstdint>

#include "frame/api_keyboard.h"
#include "frame/api_mouse.h"

class CInput {
public:
    enum : int {
        kDecide = 256,
        kCancel = 257,
        kShift = 258,
        kCtrl = 259,
        kSkipping = 260,
        kForcedSkip = 264,
        kLeftButton = 512,
        kRightButton = 513,
        kMiddleButton = 514,
        kDragging = 1024,
    };

    // Makes the mouse and keyboard and adds them to the window's hooks.
    int Create(HWND hwnd);
    // Removes both devices from the window's hooks and deletes them and the singleton.
    static void Release();

    // latch 0 asks for held state, any other value for click latches.
    int Query(int code, int latch);

    CApiMouse* GetMouse() { return m_Mouse; }
    CApiKeyboard* GetKeyboard() { return m_Keyboard; }
    void SetSkip(int value) { m_Skip = value; }
    int GetSkip() const { return m_Skip; }
    void SetReadSkip(int value) { m_ReadSkip = value; }
    int GetReadSkip() const { return m_ReadSkip; }

private:
    bool InputLocked();

    CApiMouse* m_Mouse = nullptr;
    CApiKeyboard* m_Keyboard = nullptr;
    HWND m_hWnd = nullptr;
    int m_Skip = 0;
    int m_ReadSkip = 0;
};

// Throws CExecException when the singleton cannot be made.
CInput* GetInput();
// Null until GetInput made it.
CInput* FindInput();
