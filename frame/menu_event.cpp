/*
 * Keeps the menu in step with the program and turns menu commands into actions. OnMessage
 * refreshes the item states through a table of update functions before it handles a message, so a
 * command sees current states. Some commands call the view directly, two flip a stored setting,
 * and others, such as exit, only set a bit in the application's event word. In full screen, mouse
 * movement asks for the menu band through the view's status word.
 */
#include "frame/menu_event.h"

#include <algorithm>

#include "core/config_accessors.h"
#include "core/render_control.h"
#include "core/str_util.h"
#include "core/upper_layers.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "frame/popup_menu.h"
#include "frame/version_dialog.h"
#include "platform/display_info.h"
#include "platform/path.h"
#include "platform/shell.h"
#include "platform/win_defs.h"

namespace {

void SetEnabled(plat::Menu* menu, unsigned id, bool enabled) {
    plat::EnableMenuItem(menu, id, enabled ? MF_ENABLED : MF_GRAYED);
}

void SetChecked(plat::Menu* menu, unsigned id, bool checked) {
    plat::CheckMenuItem(menu, id, checked ? MF_CHECKED : MF_UNCHECKED);
}

int DisplayMode() {
    CPelmorView* view = FindView();
    return view ? view->GetDisplayMode() : 1;
}

void UpdateReturnToTitle(unsigned id, plat::Menu* menu) {
    uint32_t status = 0;
    IUpperLayers* upper = GetUpperLayers();
    if (!upper || !upper->GetStatusWord(&status)) return;  // untouched without a flag set
    SetEnabled(menu, id, (status & 4) != 0);
}

void UpdateExit(unsigned id, plat::Menu* menu) {
    uint32_t lock = 0;
    IUpperLayers* upper = GetUpperLayers();
    // Bit 8 of the hub lock greys the exit item before the close box is looked at; without the
    // upper layers the lock is skipped.
    if (upper && upper->GetHubLock(&lock) && (lock & 8)) {
        SetEnabled(menu, id, false);
        return;
    }
    // Otherwise the item follows the close box, which the program never disables.
    CPelmorView* view = FindView();
    SetEnabled(menu, id, !view || view->IsCloseEnabled());
}

// The view is in one mode at a time, so of these three items only the one for the current mode
// carries the check mark.
void UpdateMinimize(unsigned id, plat::Menu* menu) { SetChecked(menu, id, DisplayMode() == 3); }
void UpdateFullScreen(unsigned id, plat::Menu* menu) { SetChecked(menu, id, DisplayMode() == 2); }
void UpdateWindow(unsigned id, plat::Menu* menu) { SetChecked(menu, id, DisplayMode() == 1); }
void UpdateReadSkip(unsigned id, plat::Menu* menu) { SetChecked(menu, id, GetConfigInt("/Config/OneMes", 0) == 1); }
void UpdateAutoRead(unsigned id, plat::Menu* menu) { SetChecked(menu, id, GetConfigInt("/Config/AutoRead", 0) == 1); }

void UpdateConfiguration(unsigned id, plat::Menu* menu) {
    uint32_t status = 0;
    IUpperLayers* upper = GetUpperLayers();
    // Unlike the return item, this one turns grey when the upper layers or the status word cannot
    // be had.
    SetEnabled(menu, id, upper && upper->GetStatusWord(&status) && (status & 8));
}

void UpdateWindowSettings(unsigned id, plat::Menu* menu) {
    uint32_t lock = 0;
    IUpperLayers* upper = GetUpperLayers();
    SetEnabled(menu, id, !(upper && upper->GetHubLock(&lock) && (lock & 8)));
}

const CPelmorMenuEvent::MenuCommand kMenuCommandTable[] = {
    {40002, UpdateReturnToTitle}, {40001, UpdateExit},     {40003, UpdateMinimize},
    {40004, UpdateFullScreen},    {40005, UpdateWindow},   {40007, UpdateReadSkip},
    {40008, UpdateAutoRead},      {40009, UpdateConfiguration}, {40006, UpdateWindowSettings},
    {0, nullptr},
};

// A request is dropped while the document has no event word yet.
void Request(unsigned bit) {
    IUpperLayers* upper = GetUpperLayers();
    if (CAppEvent* event = upper ? upper->GetAppEvent() : nullptr; event && event->Exists()) event->Set(bit);
}

}  // namespace

const CPelmorMenuEvent::MenuCommand* CPelmorMenuEvent::GetUpdateTable() { return kMenuCommandTable; }

void CPelmorMenuEvent::UpdateMenu() {
    CPelmorView* view = FindView();
    plat::Menu* menu = view ? view->GetMenu() : nullptr;
    if (!menu) return;
    for (const MenuCommand* c = GetUpdateTable(); c->update; ++c) c->update(c->itemId, menu);
}

intptr_t CPelmorMenuEvent::OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    UpdateMenu();
    switch (message) {
    case WM_COMMAND:
        OnCommand(hwnd, LOWORD(wParam), lParam, HIWORD(wParam));
        return 1;
    case WM_MOUSEMOVE: {
        CPelmorView* view = FindView();
        if (!view || view->GetDisplayMode() != 2 || !view->GetMenu()) return 0;
        // The coordinate is signed: 0xFFFE in the high word of lParam means 2 pixels above the
        // client area, not 65534.
        int y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
        IRenderControl* geometry = GetRenderControl();
        int top = geometry ? geometry->GetPictureRect().top : 0;
        CPopUpMenu* popup = view->GetPopUpMenu();
        bool visible = popup && popup->IsVisible();
        // Showing and hiding have different borders, so the band does not flicker around one line:
        // with top 60 and a menu height of 20 it is asked for at y <= 60 and dismissed from y 80
        // on. Only request bits are set here: 8 is kHidePopUp, 4 is kShowPopUp.
        if (visible && y >= top + plat::GetSystemMetrics(SM_CYMENU))
            *view->GetStatus() |= 8;
        else if (!visible && y <= std::max(top, 0))
            *view->GetStatus() |= 4;
        return 0;
    }
    case 0x002C:  // WM_MEASUREITEM
        OnMeasureItem();
        return 0;
    case 0x002B:  // WM_DRAWITEM
        OnDrawItem();
        return 0;
    default: return 0;
    }
}

void CPelmorMenuEvent::OnCommand(HWND hwnd, unsigned commandId, intptr_t lParam, unsigned notifyCode) {
    (void)hwnd, (void)lParam, (void)notifyCode;
    CPelmorView* view = FindView();
    switch (commandId) {
    case 40001:
        // The close box reaches this command too, through the view's WM_SYSCOMMAND handler, so the
        // greyed state has to be checked here as well. UpdateMenu has refreshed it at the start of
        // OnMessage.
        if (view && plat::GetMenuState(view->GetMenu(), 40001) == MF_GRAYED) return;
        Request(CAppEvent::kExit);
        break;
    case 40002: Request(CAppEvent::kReturn); break;
    case 40003: if (view) view->Minimize(); break;
    case 40004: if (view) view->Maximize(); break;
    case 40005: if (view) view->Restore(); break;
    case 40006:
        if (view) view->HidePopupMenu();
        Request(CAppEvent::kWindowMode);
        break;
    // The check mark follows with the next message, when UpdateMenu reads the same key again.
    case 40007: SetConfigInt("/Config/OneMes", IsOneMes() ? 0 : 1); break;
    case 40008: SetConfigInt("/Config/AutoRead", IsAutoRead() ? 0 : 1); break;
    case 40009:
        if (view) view->HidePopupMenu();
        Request(CAppEvent::kConfig);
        break;
    case 40011:
        if (!view) break;
        // Switches between window and full screen. A minimised view (mode 3) stays as it is, yet
        // the keyboard is enabled in each case.
        switch (view->GetDisplayMode()) {
        case 1: view->Maximize(); break;
        case 2: view->Restore(); break;
        default: break;
        }
        if (CInput* input = FindInput(); input && input->GetKeyboard()) input->GetKeyboard()->Enable();
        break;
    case 40029: ShowVersionDialog(); break;
    case 40035: {
        // The manual lies in the folder "manual" of the program's folder.
        std::string folder = App().GetProgramDirectory();
        AppendBackslash(folder);
        folder += "manual\\";
        std::string page = folder + LoadStringResource(109);
        plat::OpenWithDesktop(plat::NativePath(page));
        break;
    }
    default: break;
    }
}
