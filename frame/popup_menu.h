// The menu band of full screen: a borderless window that carries the menu over the top
// edge of the picture, where the main window has no menu bar of its own.
#pragma once

#include <memory>

#include "frame/window.h"

class CPopUpMenu : public CWindow {
public:
    ~CPopUpMenu() override;

    // Makes the (hidden) window over the view's client area, one menu band high.
    void CreateWindow(HWND view);
    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Shows the band at the picture's top edge; nothing when it shows already.
    void Show();
    void Hide();

private:
    std::unique_ptr<plat::Menu> m_Menu;
};
