// The display modes of the main window (window, full screen, minimised) and the
// switches between them. A hook of the view: it answers the window's sizing and
// system-command messages, and records the mode so that the next start can resume
// in full screen.
#pragma once

#include "frame/win_hook.h"
#include "platform/window.h"

class CPelmorView;

class CDisplay : public IWinHook {
public:
    enum Mode { kWindow = 1, kFullScreen = 2, kMinimized = 3 };

    // Adds itself to the view's hooks (after the view itself).
    explicit CDisplay(CPelmorView* view);
    ~CDisplay() override;

    // Throws CExecException when the desktop shows fewer than 24 bits per pixel.
    void Init(HWND hwnd);
    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void Minimize();
    void FullScreen();
    void Window();
    void Restore();

    int GetMode() const { return m_Mode; }
    bool IsBusy() const { return m_Busy; }
    void SetBusy(bool busy) { m_Busy = busy; }
    bool WasMinimizedFromFullScreen() const { return m_MinimizedFromFullScreen; }
    const plat::Rect& GetLargestTrackRect() const { return m_LargestTrack; }
    const plat::Rect& GetSmallestTrackRect() const { return m_SmallestTrack; }

private:
    void HidePopUp();
    // Runs an entry point unless a switch is running already.
    template <typename F>
    void Guarded(F action);

    CPelmorView* m_View;
    plat::Rect m_LargestTrack;
    plat::Rect m_SmallestTrack;
    int m_Mode = kWindow;
    bool m_Busy = false;
    bool m_MinimizedFromFullScreen = false;
};

// Translates and dispatches queued messages until the queue is empty or 1000 were handled.
void PumpMessagesBounded();
