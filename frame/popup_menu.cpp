/*
 * Makes and places the menu band, a popup window of its own that lies over the picture. It loads
 * the same menu resource as the main window and posts the commands it receives to its parent, so
 * both menus share one handler.
 */
#include "frame/popup_menu.h"

#include <algorithm>

#include "core/render_control.h"
#include "platform/display_info.h"
#include "platform/win_defs.h"
#include "res/resources.h"

CPopUpMenu::~CPopUpMenu() { m_HookList.Remove(this); }

void CPopUpMenu::CreateWindow(HWND view) {
    m_Menu = res::LoadMenu(105);
    plat::Point origin = view->ClientToScreen({0, 0});
    CREATESTRUCT record;
    record.hwndParent = view;
    record.hMenu = m_Menu.get();
    record.style = WS_POPUP;
    record.lpszClass = "PopUpMenuWindow_CLASS";
    record.x = origin.x;
    record.y = origin.y;
    record.cx = view->ClientRect().Width();
    record.cy = plat::GetSystemMetrics(SM_CYMENU);
    Create(record);
}

intptr_t CPopUpMenu::OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    (void)hwnd;
    HWND parent = GetParent();
    // Posted commands run after this handler returns. A close of the band is not passed on, or the
    // main window would take it as its own exit command.
    if (message == WM_COMMAND || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_CLOSE)) {
        plat::PostMessage(parent, message, wParam, lParam);
        return 1;
    }
    return 0;
}

void CPopUpMenu::Show() {
    if (IsVisible()) return;
    HWND view = GetParent();
    if (!view) return;
    // The band lies over the picture, which the renderer may have placed inside the client
    // area with offsets (letterbox); negative offsets count as 0.
    plat::Rect picture = view->ClientRect();
    int left = 0, top = 0, width = picture.Width();
    if (IRenderControl* geometry = GetRenderControl()) {
        plat::Rect r = geometry->GetPictureRect();
        left = std::max(0, r.left);
        top = std::max(0, r.top);
        // A picture wider than the display is cut to the display's width: 2000 on 1920 gives a
        // band of 1920.
        width = std::min(r.Width(), geometry->GetDisplayWidth());
    }
    plat::Point origin = view->ClientToScreen({left, top});
    SetPos(reinterpret_cast<HWND>(-1), origin.x, origin.y, width, plat::GetSystemMetrics(SM_CYMENU), SWP_SHOWWINDOW);
    SetForeground();
}

void CPopUpMenu::Hide() { CWindow::Show(SW_HIDE); }
