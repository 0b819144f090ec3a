/*
 * Runs a modal box over the view and turns one of its static controls into a link. The font and
 * the hand cursor are made when the dialog starts, used by the message handler for the link
 * control only, and freed with the object. Messages for other controls go on to the base dialog.
 */
#include "frame/version_dialog.h"

#include "core/str_util.h"
#include "frame/pelmor_view.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"
#include "res/dialog_resources.h"

namespace {
constexpr int kLink = 1030;
}

void ShowVersionDialog() {
    CPelmorView* view = FindView();
    if (!view || !view->GetHandle()) return;
    CVersion version;
    version.DoModal(view->GetHandle());
}

CVersion::~CVersion() {
    plat::DestroyCursor(m_Hand);
    plat::DeleteFont(m_LinkFont);
}

// The null checks keep a cursor or font that already exists, so a repeated initialisation does not
// leak one. A cursor resource that fails to load leaves m_Hand null and the dialog still opens.
intptr_t CVersion::OnInitDialog() {
    res::CursorPicture hand;
    if (!m_Hand && res::LoadCursor(136, &hand))
        m_Hand = plat::CreateCursor(hand.pixels.data(), hand.width, hand.height, hand.hotX, hand.hotY);
    if (!m_LinkFont) {
        plat::LogFont font;
        font.height = 11;
        font.weight = FW_NORMAL;
        font.underline = true;
        font.charSet = SHIFTJIS_CHARSET;
        font.pitchAndFamily = 0x31;
        font.faceName = "MS Shell Dlg";
        m_LinkFont = plat::CreateFontIndirect(font);
    }
    return 1;
}

intptr_t CVersion::DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_SETCURSOR:
        if (plat::GetDlgCtrlID(reinterpret_cast<HWND>(wParam)) == kLink) {
            plat::SetCursor(m_Hand);
            // A dialog procedure's return value only says that the message was handled; the answer
            // itself goes through the message result. Without it the default handling could set
            // the arrow again.
            plat::SetDialogMsgResult(hwnd, 1);
            return 1;
        }
        break;
    case WM_CTLCOLORSTATIC:
        if (plat::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kLink) {
            auto* dc = reinterpret_cast<plat::DrawContext*>(wParam);
            plat::SelectFont(dc, m_LinkFont);
            plat::SetTextColor(dc, RGB(0, 0, 255));
            plat::SetBkMode(dc, TRANSPARENT);
            // This message is an exception: the brush is returned directly. The hollow brush and
            // the transparent mode let the dialog's background show behind the text.
            return NULL_BRUSH_HANDLE;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kLink) {
            // The maker's page, from the program's own string table.
            plat::OpenWithDesktop(plat::SjisToUtf8(LoadStringResource(103)));
            return 1;
        }
        break;
    default: break;
    }
    return CApiDialog::DialogProc(hwnd, message, wParam, lParam);
}
