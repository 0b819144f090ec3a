// A dialog of the program: a window built from a dialog template of the resources, with
// a dialog procedure of its own. Dialogs do not use the hook chain: every message goes
// to CApiDialog::DialogProc, which each dialog overrides and falls back on.
#pragma once

#include "frame/window.h"
#include "platform/dialog.h"

class CApiDialog : public CWindow {
public:
    explicit CApiDialog(unsigned templateId) : m_TemplateId(templateId) {}
    ~CApiDialog() override;

    virtual void OnOK();      // ends the dialog with IDOK
    virtual void OnCancel();  // ends the dialog with 0
    virtual intptr_t OnInitDialog() { return 1; }
    // Answers WM_INITDIALOG, IDOK, IDCANCEL and the close box; nothing else.
    virtual intptr_t DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Runs the dialog modally over `owner`; answers the value it ended with (-1 when its
    // template is missing).
    intptr_t DoModal(HWND owner);
    // Builds the dialog as a modeless child of `parent` (a page inside a tab control);
    // null when that fails.
    HWND CreateModeless(HWND parent);

    // Showing and hiding tell the dialog (WM_SHOWWINDOW).
    bool Show(int command) override;
    // A change of size reaches the dialog as WM_SIZE.
    bool SetPos(HWND insertAfter, int x, int y, int width, int height, unsigned flags) override;

    // Places the dialog in its parent's client coordinates (a page inside its tab);
    // a change of size reaches it as WM_SIZE.
    void MoveTo(const plat::Rect& rectInParent);

    unsigned GetTemplateId() const { return m_TemplateId; }

    // The one procedure of all program dialogs: finds the object (given with
    // WM_INITDIALOG) and passes it every message.
    static intptr_t ApiDialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

protected:
    void EndDialog(intptr_t result);
    HWND Item(int id) const { return plat::GetDlgItem(m_hWnd, id); }

private:
    unsigned m_TemplateId;
};

// A tooltip window of a dialog as the display dialogs use it: always shown, tips up to
// 400 pixels wide, shown for 10 seconds.
HWND CreateDialogToolTips(HWND owner);
void AddDialogToolTip(HWND toolTips, HWND control, const char* text);
