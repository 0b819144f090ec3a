// The window-settings dialog: a tab control with the full-screen page and the
// window-size page, a button that restores every default, OK and Cancel.
#pragma once

#include <memory>

#include "frame/api_dialog.h"
#include "frame/dialog_tab_ctrl.h"
#include "frame/fullscreen_dialog.h"
#include "frame/window_size_dialog.h"

class CWindowModeDLG : public CApiDialog {
public:
    CWindowModeDLG() : CApiDialog(111) {}

    intptr_t OnInitDialog() override;
    intptr_t DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // OK: only when the full-screen page accepts its settings.
    void OnOK() override;
    void OnCancel() override;

    CFullScreenDLG* GetFullScreenPage() { return m_FullScreen.get(); }
    CWindowSizeDLG* GetWindowSizePage() { return m_WindowSize.get(); }
    CTabCtrl& GetTab() { return m_Tab; }

private:
    void Layout(int width, int height);
    void OnSelChange();
    void DrawTab(const DRAWITEMSTRUCT* item);
    void RestoreAllDefaults();

    plat::Rect m_Client;
    plat::Rect m_TabRect;
    plat::Rect m_DefaultsRect;
    plat::Rect m_OkRect;
    plat::Rect m_CancelRect;
    CTabCtrl m_Tab;
    HWND m_ToolTips = nullptr;
    std::unique_ptr<CFullScreenDLG> m_FullScreen;
    std::unique_ptr<CWindowSizeDLG> m_WindowSize;
};

// Opens the window-settings dialog over the view and runs it; answers IDOK or 0 (-1
// without a view). The system hub calls it when it serves the request for it.
intptr_t RunWindowModeDialog();
