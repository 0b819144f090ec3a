// The full-screen page of the window-settings dialog: the method (virtual or real full
// screen), the display mode of the real one, the draw mode, a test of the choice and
// the defaults. Its values and rules live in CFullScreenSettings.
#pragma once

#include "frame/api_dialog.h"
#include "frame/display_fullscreen_settings.h"

class CWindowModeDLG;

class CFullScreenDLG : public CApiDialog {
public:
    explicit CFullScreenDLG(CWindowModeDLG* owner) : CApiDialog(113), m_Owner(owner) {}

    intptr_t OnInitDialog() override;
    intptr_t DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Refills the mode list; answers the index it selected (-1 for none).
    int FillModeList();
    // From the dialog's OK: false (with a message) when the real full screen has no mode
    // chosen; otherwise the settings are written and, when they changed, take effect.
    bool Apply();
    // A page never ends the dialog itself.
    void OnOK() override {}
    // Cancel: the settings from before the dialog come back.
    void OnCancel() override { m_Settings.Restore(); }
    void SetDefaults();
    // Shows the edited settings for 15 seconds, then the previous ones again.
    void Test();

    const CFullScreenSettings& Settings() const { return m_Settings; }

private:
    void EnableModeControls(bool enable);
    void CheckMethod();
    void CheckDrawMode();
    void OnCommand(unsigned id);

    CWindowModeDLG* m_Owner;
    CFullScreenSettings m_Settings;
    HWND m_ToolTips = nullptr;
};
