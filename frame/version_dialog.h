// The version box: the program's name and version and a link to the maker's page.
#pragma once

#include "frame/api_dialog.h"
#include "platform/cursor.h"

class CVersion : public CApiDialog {
public:
    CVersion() : CApiDialog(120) {}
    ~CVersion() override;

    intptr_t OnInitDialog() override;
    intptr_t DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    plat::Cursor* m_Hand = nullptr;
    plat::Font* m_LinkFont = nullptr;
};

// Shows the version box over the view (menu command 40029).
void ShowVersionDialog();
