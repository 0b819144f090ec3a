/*
 * Ties a window handle to a dialog object and routes messages between them. DoModal and
 * CreateModeless pass `this` as the creation parameter; ApiDialogProc stores it in the window's
 * user data at WM_INITDIALOG, then looks it up there for each message and calls the virtual
 * DialogProc. WM_DESTROY cuts the link on both sides. SetPos and MoveTo send WM_SIZE themselves
 * when the size differs.
 */
#include "frame/api_dialog.h"

#include "platform/win_defs.h"
#include "res/dialog_resources.h"

CApiDialog::~CApiDialog() {
    // A window left behind must not reach this object any more.
    if (plat::Window::IsWindow(m_hWnd)) m_hWnd->SetUserData(0);
}

void CApiDialog::OnOK() { EndDialog(IDOK); }
void CApiDialog::OnCancel() { EndDialog(0); }

void CApiDialog::EndDialog(intptr_t result) { plat::EndDialog(m_hWnd, result); }

intptr_t CApiDialog::DialogProc(HWND, uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return 1;
        }
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off: 0xF063
        // becomes 0xF060, SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            OnCancel();
            return 1;
        }
        return 0;
    default: return 0;
    }
}

intptr_t CApiDialog::ApiDialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_INITDIALOG && hwnd) {
        hwnd->SetUserData(lParam);
        if (auto* dialog = reinterpret_cast<CApiDialog*>(lParam)) dialog->SetHandle(hwnd);
    }
    auto* dialog = reinterpret_cast<CApiDialog*>(hwnd ? hwnd->UserData() : 0);
    // Messages that arrive before WM_INITDIALOG find no object yet and are answered 0, not
    // handled.
    if (!dialog) return 0;
    intptr_t answer = dialog->DialogProc(hwnd, message, wParam, lParam);
    // Unlinked only after DialogProc has run, so an override can still use its handle during
    // WM_DESTROY. The object must outlive that call, as it is used again here.
    if (message == WM_DESTROY) {
        hwnd->SetUserData(0);
        dialog->SetHandle(nullptr);
    }
    return answer;
}

intptr_t CApiDialog::DoModal(HWND owner) {
    const plat::DialogTemplate* dialog = res::LoadDialog(m_TemplateId);
    // An owner that is no window gives -1 too, the same answer as a missing template.
    if (!dialog || !plat::Window::IsWindow(owner)) return -1;
    intptr_t result = plat::DialogBoxIndirectParam(owner, *dialog, ApiDialogProc, reinterpret_cast<intptr_t>(this));
    m_hWnd = nullptr;
    return result;
}

HWND CApiDialog::CreateModeless(HWND parent) {
    const plat::DialogTemplate* dialog = res::LoadDialog(m_TemplateId);
    if (!dialog) return nullptr;
    return plat::CreateDialogIndirectParam(parent, *dialog, ApiDialogProc, reinterpret_cast<intptr_t>(this));
}

bool CApiDialog::Show(int command) {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    bool wasVisible = m_hWnd->IsVisible();
    plat::ShowDialog(m_hWnd, command);
    return wasVisible;
}

bool CApiDialog::SetPos(HWND insertAfter, int x, int y, int width, int height, unsigned flags) {
    plat::Rect before;
    bool had = GetClientRect(&before);
    bool ok = CWindow::SetPos(insertAfter, x, y, width, height, flags);
    plat::Rect after;
    // Measures the client area before and after, so a call that only moves or reorders the dialog
    // sends no WM_SIZE.
    if (ok && had && GetClientRect(&after) && (after.Width() != before.Width() || after.Height() != before.Height()))
        plat::SendMessage(m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.Width(), after.Height()));
    return ok;
}

void CApiDialog::MoveTo(const plat::Rect& rect) {
    if (!plat::Window::IsWindow(m_hWnd)) return;
    plat::Rect before = m_hWnd->ChildRect();
    plat::MoveWindow(m_hWnd, rect);
    if (rect.Width() != before.Width() || rect.Height() != before.Height())
        plat::SendMessage(m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
}

HWND CreateDialogToolTips(HWND owner) {
    HWND tips = plat::CreateToolTips(owner, TTS_ALWAYSTIP);
    plat::ToolTipsSetMaxTipWidth(tips, 400);
    plat::ToolTipsSetAutoPop(tips, 10000);
    return tips;
}

void AddDialogToolTip(HWND toolTips, HWND control, const char* text) {
    plat::ToolTipsAddTool(toolTips, control, text, TTF_SUBCLASS);
}
