// A tab control of a dialog with the pages it shows: choosing a tab hides the page
// shown and shows the chosen one.
#pragma once

#include <vector>

#include "frame/window.h"

class CTabCtrl : public CWindow {
public:
    // Wraps the dialog's tab control.
    void Attach(HWND tab) { SetHandle(tab); }
    // Appends a page (not owned).
    void AddPage(CWindow* page) { m_Pages.push_back(page); }
    // Hides the page shown and shows the page of the index.
    void Select(int index);
    int GetShown() const { return m_Shown; }
    const std::vector<CWindow*>& GetPages() const { return m_Pages; }

private:
    std::vector<CWindow*> m_Pages;
    int m_Shown = -1;
};
