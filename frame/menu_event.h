// The menu handler of the main window: keeps the menu's item states up to date and
// turns menu commands into requests of the application event word.
#pragma once

#include "frame/win_hook.h"
#include "platform/menu.h"

class CMenuEvent : public IWinHook {};

class CPelmorMenuEvent : public CMenuEvent {
public:
    using UpdateOperation = void (*)(unsigned itemId, plat::Menu* menu);
    struct MenuCommand {
        unsigned itemId;
        UpdateOperation update;  // null ends the table
    };

    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    virtual const MenuCommand* GetUpdateTable();
    virtual void OnCommand(HWND hwnd, unsigned commandId, intptr_t lParam, unsigned notifyCode);
    virtual void OnMeasureItem() {}
    virtual void OnDrawItem() {}

    // Calls every update operation on the view's current menu.
    void UpdateMenu();
};
