// The mouse and touch: a hook that keeps held buttons, click latches valid for one second
// after a release, the wheel counter, touch taps, long presses and drags.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/win_hook.h"
#include "platform/window.h"

class IMouse : public IWinHook {
public:
    virtual void GetPos(plat::Point* point) = 0;
    virtual void SetPos(int x, int y) = 0;
    virtual void ClearClicks() = 0;
    virtual int IsLeftDown() = 0;
    virtual int IsRightDown() = 0;
    virtual int IsMiddleDown() = 0;
    virtual int GetTap() = 0;
    virtual int GetLongPress() = 0;
    virtual int IsDragging() = 0;
    virtual int GetLeftClick() = 0;
    virtual int GetRightClick() = 0;
    virtual int GetMiddleClick() = 0;
    virtual int GetWheel() = 0;
    virtual void SetWheel(int value) = 0;
    virtual int IsCursorShown() = 0;
    virtual void ShowCursor(int show) = 0;
    virtual int GetCursorId() = 0;
    virtual void SetCursorId(int id) = 0;
    virtual void ClearTouch(int which) = 0;
    virtual void Init(HWND hwnd) = 0;
};

class CApiMouse : public IMouse {
public:
    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void GetPos(plat::Point* point) override;
    void SetPos(int x, int y) override;
    void ClearClicks() override;
    // Held, or pressed and released before any such question saw it down (the press
    // and its release came in one pump): that press answers one question as down, so
    // that the click is not lost to whoever asks for the held state.
    int IsLeftDown() override { return HeldOrUnseen(kLeft); }
    int IsRightDown() override { return HeldOrUnseen(kRight); }
    int IsMiddleDown() override { return HeldOrUnseen(kMiddle); }
    int GetTap() override;
    int GetLongPress() override;
    int IsDragging() override { return m_Dragging; }
    int GetLeftClick() override { return Latch(kLeft); }
    int GetRightClick() override { return Latch(kRight); }
    int GetMiddleClick() override { return Latch(kMiddle); }
    int GetWheel() override { return m_Wheel; }
    void SetWheel(int value) override { m_Wheel = value; }
    int IsCursorShown() override { return m_CursorShown; }
    void ShowCursor(int show) override;
    int GetCursorId() override { return m_CursorId; }
    void SetCursorId(int id) override;
    void ClearTouch(int which) override;
    void Init(HWND hwnd) override;

private:
    enum { kLeft, kRight, kMiddle };
    struct Button {
        int held = 0;
        int click = 0;
        uint32_t releaseTime = 0;
        // Asked for on the task thread too (an effect's skip test).
        std::atomic<int> seen{0};    // a held-state question saw this press down
        std::atomic<int> unseen{0};  // released before any did: one question counts it
    };
    int HeldOrUnseen(int button);
    int Latch(int button);
    bool AnyOtherHeld(int button) const;
    void ApplyCursor();
    void OnTouch(HWND hwnd, uintptr_t wParam, intptr_t lParam);

    HWND m_hWnd = nullptr;
    Button m_Button[3];
    int m_Touching = 0;
    int m_Tap = 0;
    int m_LongPress = 0;
    uint32_t m_TouchReleaseTime = 0;
    uint32_t m_TouchDownTime = 0;
    plat::Point m_TouchDownPoint;
    int m_Dragging = 0;
    int m_CursorShown = 1;
    int m_Wheel = 0;
    int m_CursorId = -1;
};
