#include "frame/display.h"

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "core/render_control.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "frame/popup_menu.h"
#include "platform/display_info.h"
#include "platform/sync.h"
#include "platform/win_defs.h"

void PumpMessagesBounded() {
    plat::Message msg;
    for (int handled = 0; handled < 1000 && plat::PeekMessage(&msg); ++handled) plat::DispatchMessage(msg);
}

CDisplay::CDisplay(CPelmorView* view) : m_View(view) {
    if (m_View) m_View->GetHookList().Add(this);
}

CDisplay::~CDisplay() {
    if (m_View) m_View->GetHookList().Remove(this);
}

void CDisplay::Init(HWND hwnd) {
    if (plat::DesktopBitsPerPixel(hwnd) < 24)
        throw CExecException(
            "このゲームは 、Full Color 及び True Color での画像のクオリティーが最も高くなるように設計されています。"
            "\t\t\t\t\t\t\t\t\t\n"
            "True Color 表示が可能な場合は画面のプロパティの設定を Full Color 及び True Color に変更してください。");
    ScreenSize logical = GetOriginalSize();
    uint32_t style = m_View ? m_View->GetStyle() : 0;
    bool menu = m_View && m_View->GetOwnMenu();
    m_LargestTrack = AdjustWindowRect({0, 0, logical.width * 2, logical.height * 2}, style, menu);
    m_SmallestTrack = AdjustWindowRect({0, 0, logical.width / 2, logical.height / 2}, style, menu);
    // A game last left in full screen comes back in full screen once messages flow.
    if (GetConfigInt("/Screen/Status", 0) == 2) plat::PostMessage(hwnd, WM_COMMAND, 40004, 0);
}

void CDisplay::HidePopUp() {
    if (!m_View) return;
    if (m_View->GetStatus()) *m_View->GetStatus() &= ~CPelmorView::kHidePopUp;
    CPopUpMenu* popup = m_View->GetPopUpMenu();
    if (popup && popup->IsVisible()) {
        popup->Hide();
        RedrawIfReady();
    }
}

void CDisplay::Minimize() {
    HidePopUp();
    if (m_Mode == kMinimized) return;
    if (m_Mode == kFullScreen) {
        Window();
        m_MinimizedFromFullScreen = true;
    }
    m_Mode = kMinimized;
    if (m_View) m_View->Show(SW_MINIMIZE);
    SetConfigInt("/Screen/Status", 3);
}

void CDisplay::FullScreen() {
    HidePopUp();
    if (m_Mode == kFullScreen) return;
    const int before = m_Mode;
    const bool beforeFromFullScreen = m_MinimizedFromFullScreen;
    m_Mode = kFullScreen;
    m_MinimizedFromFullScreen = false;
    IRenderControl* render = GetRenderControl();
    if (!render || render->ToggleFullScreen() < 0) {
        // The mode follows what the renderer kept (it goes back on most failures), so
        // that the next switch goes the right way.
        if (!render || !render->IsFullScreenMode()) {
            m_Mode = before;
            m_MinimizedFromFullScreen = beforeFromFullScreen;
        }
        return;
    }
    if (render->IsExclusiveFullScreen()) {
        // The display changes its mode; give it time before the window takes it over.
        plat::Sleep(1000);
        if (m_View) m_View->Show(SW_MAXIMIZE);
        PumpMessagesBounded();
    } else if (m_View) {
        m_View->Show(SW_MAXIMIZE);
    }
    RedrawIfReady();
    SetConfigInt("/Screen/Status", 2);
}

void CDisplay::Window() {
    HidePopUp();
    if (m_Mode == kFullScreen) {
        m_Mode = kWindow;
        IRenderControl* render = GetRenderControl();
        if (!render || render->ToggleFullScreen() < 0) {
            if (!render || render->IsFullScreenMode()) m_Mode = kFullScreen;
            return;
        }
    } else if (m_View) {
        m_View->Show(SW_RESTORE);
    }
    m_Mode = kWindow;
    SetConfigInt("/Screen/Status", 1);
    PumpMessagesBounded();
    RedrawIfReady();
}

template <typename F>
void CDisplay::Guarded(F action) {
    if (m_Busy) return;
    m_Busy = true;
    action();
    m_Busy = false;
}

void CDisplay::Restore() {
    Guarded([this] {
        if ((m_MinimizedFromFullScreen && m_Mode == kMinimized) || m_Mode == kFullScreen) {
            Window();
            FullScreen();
        } else if (m_Mode != kWindow) {
            Window();
        }
    });
}

intptr_t CDisplay::OnMessage(HWND, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto minimize = [this] {
        Guarded([this] { Minimize(); });
        if (CInput* input = FindInput(); input && input->GetKeyboard()) input->GetKeyboard()->Disable();
    };
    auto fullScreen = [this] { Guarded([this] { FullScreen(); }); };
    if (message == WM_SIZE) {
        switch (wParam) {
        case SIZE_RESTORED:
            // Windows restores a window from the taskbar with SC_RESTORE before this;
            // here the system reports only the new size, so a minimised game that
            // comes back takes up its mode again (a window, or the full screen it was
            // minimised from).
            if (m_Mode == kMinimized) Restore();
            return 1;
        case SIZE_MINIMIZED: minimize(); return 1;
        case SIZE_MAXIMIZED: fullScreen(); return 1;
        default: return 0;
        }
    }
    if (message == WM_GETMINMAXINFO) {
        // The window may be sized between half and twice the picture; not answered, so
        // the default handling still runs.
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
            info->ptMinTrackSize = {m_SmallestTrack.Width(), m_SmallestTrack.Height()};
            info->ptMaxTrackSize = {m_LargestTrack.Width(), m_LargestTrack.Height()};
        }
        return 0;
    }
    if (message == WM_SYSCOMMAND) {
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: minimize(); return 1;
        case SC_MAXIMIZE: fullScreen(); return 1;
        case SC_RESTORE: Restore(); return 1;
        default: return 0;
        }
    }
    return 0;
}
