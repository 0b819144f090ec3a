/*
 * Turns trackbar movement into an immediate resize of the view's window. The handler converts the
 * position to a factor, and Resize stores the resulting size in m_Settings, shows it on the label
 * and then moves the window. Cancel and the defaults button go through the same Resize, so label,
 * settings and window change together. The size stays provisional until the dialog's OK commits
 * it.
 */
#include "frame/window_size_dialog.h"

#include <algorithm>

#include "core/critical_section.h"
#include "core/redraw.h"
#include "core/render_control.h"
#include "frame/display.h"
#include "frame/display_dialog_texts.h"
#include "frame/pelmor_view.h"
#include "platform/display_info.h"
#include "platform/win_defs.h"

namespace {

constexpr int kTrackbar = 1015;

bool ViewIsFullScreen() {
    CPelmorView* view = FindView();
    return view && view->GetDisplayMode() == CDisplay::kFullScreen;
}

plat::Rect Shifted(plat::Rect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

intptr_t CWindowSizeDLG::OnInitDialog() {
    GetClientRect(&m_Client);
    if (HWND trackbar = Item(kTrackbar)) m_TrackbarRect = trackbar->ChildRect();
    if (HWND label = Item(1017)) m_MaxLabelRect = label->ChildRect();
    if (HWND button = Item(1011)) m_DefaultsRect = button->ChildRect();
    // Begin comes before the trackbar and label are filled, since both show values from
    // m_Settings.
    m_Settings.Begin();
    plat::TrackbarSetRange(Item(kTrackbar), 50, 200);
    plat::TrackbarSetPos(Item(kTrackbar), m_Settings.Position());
    plat::SetDlgItemText(m_hWnd, 1019, m_Settings.SizeText());
    m_ToolTips = CreateDialogToolTips(m_hWnd);
    AddDialogToolTip(m_ToolTips, Item(kTrackbar), display_texts::kTipTrackbar);
    AddDialogToolTip(m_ToolTips, Item(1011), display_texts::kTipSizeDefaults);
    return 1;
}

intptr_t CWindowSizeDLG::DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == Item(kTrackbar)) {
            // Dividing by 100.0 keeps the fraction: position 75 gives 0.75, where an integer
            // division would give 0.
            Resize(plat::TrackbarGetPos(Item(kTrackbar)) / 100.0);
            return 1;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1011 && HIWORD(wParam) == BN_CLICKED) {
            SetDefaults();
            return 1;
        }
        break;
    case WM_SIZE: Layout(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))); return 1;
    default: break;
    }
    return CApiDialog::DialogProc(hwnd, message, wParam, lParam);
}

// The trackbar only stretches in width; the label and the button keep their distance from the
// bottom right corner. Positions come from the rectangles saved at initialisation, so rounding or
// repeated calls cannot make them drift.
void CWindowSizeDLG::Layout(int width, int height) {
    int dx = width - m_Client.Width(), dy = height - m_Client.Height();
    plat::Rect trackbar = m_TrackbarRect;
    trackbar.right += dx;
    plat::MoveWindow(Item(kTrackbar), trackbar);
    plat::MoveWindow(Item(1017), Shifted(m_MaxLabelRect, dx, dy));
    plat::MoveWindow(Item(1011), Shifted(m_DefaultsRect, dx, dy));
}

void CWindowSizeDLG::Resize(double factor) {
    m_Settings.SetEdited(m_Settings.SizeForFactor(factor));
    plat::SetDlgItemText(m_hWnd, 1019, m_Settings.SizeText());
    CPelmorView* view = FindView();
    // Without a view the new size is still stored and shown; only the window stays as it is.
    if (!view || !view->GetHandle()) return;
    ScreenSize size = m_Settings.Edited();
    // The edited size is that of the picture, while SetPos takes the whole window, so frame and
    // menu band are added here.
    plat::Rect window = AdjustWindowRect({0, 0, size.width, size.height}, view->GetStyle(), view->GetOwnMenu() != nullptr);
    plat::Rect current;
    view->GetWindowRect(&current);
    // The window's present centre picks the monitor, so a window lying across two stays on the one
    // nearest to its middle.
    int centreX = (current.left + current.right) / 2, centreY = (current.top + current.bottom) / 2;
    IRenderControl* render = GetRenderControl();
    plat::Rect monitor = render ? render->GetNearestMonitorRect(centreX, centreY) : plat::DesktopRect(view->GetHandle());
    // Centred on the monitor, but never left of or above its corner.
    int x = std::max(monitor.left, monitor.left + (monitor.Width() - window.Width()) / 2);
    int y = std::max(monitor.top, monitor.top + (monitor.Height() - window.Height()) / 2);
    HWND notTopmost = reinterpret_cast<HWND>(-2);
    if (render) {
        // The task thread must not present while the window and the device change size.
        CCriticalSectionLock lock(render->GetRenderLock());
        view->SetPos(notTopmost, x, y, window.Width(), window.Height(), 0);
        // Inside the same lock as the move, so the render side never sees the new window with the
        // old device size. The lock ends with this block, before the redraw.
        render->OnResize();
    } else {
        view->SetPos(notTopmost, x, y, window.Width(), window.Height(), 0);
    }
    RedrawIfReady();
}

// The settings are reverted in either mode, but the window is resized only outside full screen,
// where its size is its own.
void CWindowSizeDLG::OnCancel() {
    double factor = m_Settings.Revert();
    if (!ViewIsFullScreen()) Resize(factor);
}

void CWindowSizeDLG::SetDefaults() {
    Resize(1.0);
    // Read after Resize has stored the new size, so the thumb matches it; the other order would
    // show the old position.
    plat::TrackbarSetPos(Item(kTrackbar), m_Settings.Position());
}
