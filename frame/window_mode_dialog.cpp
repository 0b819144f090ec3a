/*
 * Hosts two modeless pages inside a tab control and passes the dialog's decisions on to them.
 * Initialisation records the template's control positions, creates the pages, grows the dialog to
 * fit the full-screen page and then lays everything out from the recorded positions. OK, Cancel
 * and the restore button call both pages in turn, so this class keeps no settings of its own.
 * While the view is full screen the second tab is drawn grey and cannot be chosen.
 */
#include "frame/window_mode_dialog.h"

#include <algorithm>

#include "frame/display.h"
#include "frame/display_dialog_texts.h"
#include "frame/pelmor_view.h"
#include "platform/win_defs.h"

namespace {

constexpr int kTab = 1001;

bool ViewIsFullScreen() {
    CPelmorView* view = FindView();
    return view && view->GetDisplayMode() == CDisplay::kFullScreen;
}

plat::Rect ChildRectOf(HWND control) { return control ? control->ChildRect() : plat::Rect{}; }
plat::Rect Shifted(plat::Rect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// Blocks until the dialog ends. The -1 is distinct from the 0 of Cancel, so a caller can tell that
// nothing was opened.
intptr_t RunWindowModeDialog() {
    CPelmorView* view = FindView();
    if (!view || !view->GetHandle()) return -1;
    CWindowModeDLG dialog;
    return dialog.DoModal(view->GetHandle());
}

intptr_t CWindowModeDLG::OnInitDialog() {
    // These rectangles are the template's layout and must be read before anything moves, because
    // Layout computes each position from them.
    GetClientRect(&m_Client);
    HWND tab = Item(kTab);
    m_Tab.Attach(tab);
    m_TabRect = ChildRectOf(tab);
    m_DefaultsRect = ChildRectOf(Item(1011));
    m_OkRect = ChildRectOf(Item(IDOK));
    m_CancelRect = ChildRectOf(Item(IDCANCEL));
    plat::TabInsertItem(tab, 0, display_texts::kTabFullScreen);
    plat::TabInsertItem(tab, 1, display_texts::kTabWindowSize);

    m_FullScreen = std::make_unique<CFullScreenDLG>(this);
    m_WindowSize = std::make_unique<CWindowSizeDLG>();
    m_FullScreen->CreateModeless(tab);
    m_WindowSize->CreateModeless(tab);
    // Pages are added in the order of the tab items, so index 0 is the full-screen page and 1 the
    // window size.
    m_Tab.AddPage(m_FullScreen.get());
    m_Tab.AddPage(m_WindowSize.get());

    // Grow so that the full-screen page fits the tab's display area.
    plat::Rect display = m_TabRect;
    plat::TabAdjustRect(tab, false, &display);
    plat::Rect page;
    m_FullScreen->GetClientRect(&page);
    // Grows by the shortfall only and never shrinks: a page 420 wide in a display area of 400 adds
    // 20, while a page of 380 adds nothing.
    int width = m_Client.Width() + std::max(0, page.Width() - display.Width());
    int height = m_Client.Height() + std::max(0, page.Height() - display.Height());
    // Centred over the owner's picture.
    HWND owner = m_hWnd->Parent();
    plat::Rect ownerClient = owner ? owner->ClientRect() : plat::Rect{};
    plat::Point origin = owner ? owner->ClientToScreen({0, 0}) : plat::Point{};
    // A dialog larger than the owner's picture starts at the picture's corner instead of outside
    // it.
    int x = origin.x + std::max(0, (ownerClient.Width() - width) / 2);
    int y = origin.y + std::max(0, (ownerClient.Height() - height) / 2);
    SetPos(nullptr, x, y, width, height, SWP_NOZORDER);
    Layout(width, height);

    m_Tab.Select(0);
    m_ToolTips = CreateDialogToolTips(m_hWnd);
    AddDialogToolTip(m_ToolTips, Item(1011), display_texts::kTipRestoreAll);
    return 1;
}

// Offsets are taken from the original size, not the last one, so repeated size messages do not add
// up. If the dialog is 20 wider and 10 higher, OK and Cancel move by (20, 10), the defaults button
// moves down 10 and the tab grows by both.
void CWindowModeDLG::Layout(int width, int height) {
    int dx = width - m_Client.Width(), dy = height - m_Client.Height();
    plat::MoveWindow(Item(1011), Shifted(m_DefaultsRect, 0, dy));
    plat::MoveWindow(Item(IDOK), Shifted(m_OkRect, dx, dy));
    plat::MoveWindow(Item(IDCANCEL), Shifted(m_CancelRect, dx, dy));
    plat::Rect tab = m_TabRect;
    tab.right += dx;
    tab.bottom += dy;
    plat::MoveWindow(Item(kTab), tab);
    plat::Rect display{0, 0, tab.Width(), tab.Height()};
    plat::TabAdjustRect(Item(kTab), false, &display);
    // The pages are tested because a size message can come before they are created.
    if (m_FullScreen) m_FullScreen->MoveTo(display);
    if (m_WindowSize) m_WindowSize->MoveTo(display);
}

void CWindowModeDLG::OnSelChange() {
    HWND tab = Item(kTab);
    int chosen = plat::TabGetCurSel(tab);
    // The window size means nothing while the game fills the screen.
    if (chosen == 1 && ViewIsFullScreen()) {
        // Puts only the tab's mark back. The page on show was never switched, so m_Tab needs no
        // call.
        plat::TabSetCurSel(tab, 0);
        return;
    }
    m_Tab.Select(chosen);
}

void CWindowModeDLG::DrawTab(const DRAWITEMSTRUCT* item) {
    std::string text = plat::TabGetItemText(item->hwndItem, static_cast<int>(item->itemID));
    bool grey = item->itemID == 1 && ViewIsFullScreen();
    plat::SetTextColor(item->hDC, plat::GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    plat::SetBkMode(item->hDC, TRANSPARENT);
    plat::TextOut(item->hDC, item->rcItem.left + 4, item->rcItem.top + 4, text);
}

void CWindowModeDLG::RestoreAllDefaults() {
    CPelmorView* view = FindView();
    bool wasFullScreen = ViewIsFullScreen();
    // The window-size page resizes the view's window when it restores its default, so full screen
    // is left first and entered again afterwards. The view needs no null check here: full screen
    // is reported only when there is one.
    if (wasFullScreen) view->Restore();
    m_FullScreen->SetDefaults();
    m_WindowSize->SetDefaults();
    if (wasFullScreen) view->Maximize();
}

intptr_t CWindowModeDLG::DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == kTab && header->code == TCN_SELCHANGE) OnSelChange();
        return 0;
    }
    case WM_DRAWITEM:
        if (wParam == kTab && lParam) {
            DrawTab(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        }
        return 0;
    // The low word is the new client width and the high word the height: 0x01E00280 means 640 by
    // 480.
    case WM_SIZE: Layout(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1011 && HIWORD(wParam) == BN_CLICKED) {
            RestoreAllDefaults();
            return 1;
        }
        break;
    default: break;
    }
    return CApiDialog::DialogProc(hwnd, message, wParam, lParam);
}

void CWindowModeDLG::OnOK() {
    // A refusal leaves the dialog open, and the window size is not committed yet.
    if (!m_FullScreen->Apply()) return;
    m_WindowSize->OnOK();
    EndDialog(IDOK);
}

void CWindowModeDLG::OnCancel() {
    // The pages undo their changes while their windows still exist; only then does the dialog end.
    m_FullScreen->OnCancel();
    m_WindowSize->OnCancel();
    EndDialog(0);
}
