// The window-size page of the window-settings dialog: a trackbar from 50 to 200 percent
// of the game's picture that resizes the window while it moves. Its values and rules
// live in CWindowSizeSettings.
#pragma once

#include "frame/api_dialog.h"
#include "frame/display_window_size_settings.h"

class CWindowSizeDLG : public CApiDialog {
public:
    CWindowSizeDLG() : CApiDialog(114) {}

    intptr_t OnInitDialog() override;
    intptr_t DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Sizes the window to the factor of the picture's size, centred on the nearest
    // monitor.
    void Resize(double factor);
    // OK of the dialog: the size goes to the settings (a page never ends the dialog).
    void OnOK() override { m_Settings.Commit(); }
    // Cancel of the dialog: the size from before comes back.
    void OnCancel() override;
    void SetDefaults();

    const CWindowSizeSettings& Settings() const { return m_Settings; }

private:
    void Layout(int width, int height);

    CWindowSizeSettings m_Settings;
    plat::Rect m_Client;
    plat::Rect m_TrackbarRect;
    plat::Rect m_MaxLabelRect;
    plat::Rect m_DefaultsRect;
    HWND m_ToolTips = nullptr;
};
