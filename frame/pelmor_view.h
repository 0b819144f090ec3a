// The main window: the view with its status word, its menu bar, the full-screen menu
// band and the menu handler.
#pragma once

#include <memory>

#include "frame/window.h"
#include "platform/accelerator.h"

class CDisplay;
class CPopUpMenu;
class CPelmorMenuEvent;

class CPelmorView : public CWindow {
public:
    enum : unsigned {
        kActive = 1,
        kClosing = 2,
        kShowPopUp = 4,  // request
        kHidePopUp = 8,  // request
    };

    ~CPelmorView() override;

    // Throws CExecException when a part of the window cannot be made.
    void Create();
    // Destroys the window and its parts.
    void Release();

    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // In full screen the band's menu, otherwise the window's own.
    plat::Menu* GetMenu() override;
    bool RegisterClass(const CREATESTRUCT& record) override;

    void Minimize();
    void Maximize();
    void Restore();
    void HidePopupMenu();

    unsigned* GetStatus() { return m_Status; }
    // 1 window, 2 full screen, 3 minimised.
    int GetDisplayMode();
    CPopUpMenu* GetPopUpMenu() { return m_PopUp; }
    CDisplay* GetDisplay() { return m_Display; }
    // The close item of the window's system menu (greyed while the exit confirmation
    // shows); the exit command follows it.
    bool IsCloseEnabled() const { return !GetHandle() || GetHandle()->IsCloseEnabled(); }
    const plat::AcceleratorTable* GetAccelerators() const { return m_Accelerators; }
    plat::Menu* GetOwnMenu() { return m_Menu.get(); }

private:
    unsigned* m_Status = nullptr;
    CDisplay* m_Display = nullptr;
    CPopUpMenu* m_PopUp = nullptr;
    CPelmorMenuEvent* m_MenuEvent = nullptr;
    const plat::AcceleratorTable* m_Accelerators = nullptr;
    std::unique_ptr<plat::Menu> m_Menu;
};

// Throws CExecException when the view cannot be made.
CPelmorView* GetView();
// Null while there is none.
CPelmorView* FindView();
// Deletes the view (after Release).
void DeleteView();
