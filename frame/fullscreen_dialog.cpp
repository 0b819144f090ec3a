/*
 * Connects the controls of the full-screen page with the edited settings object and applies or
 * tests the result. OnInitDialog starts the settings first and then sets the controls from them;
 * later, clicks and list notifications come through DialogProc and pass into the settings object.
 * Apply and Test write the edited values and make the view leave and enter full screen so that
 * they are picked up. Test puts the earlier settings back afterwards, while Apply keeps the new
 * ones.
 */
#include "frame/fullscreen_dialog.h"

#include "core/win_app.h"
#include "core/windows_version.h"
#include "frame/display.h"
#include "frame/display_dialog_texts.h"
#include "frame/pelmor_view.h"
#include "frame/timeout_dialog.h"
#include "frame/window_mode_dialog.h"
#include "platform/win_defs.h"

namespace {

constexpr int kList = 1006;
constexpr int kDrawModeIds[5] = {1003, 1007, 1008, 1009, 1012};

// Also false while there is no view, so a caller that got true may use FindView() without a null
// check, as Apply does.
bool ViewIsFullScreen() {
    CPelmorView* view = FindView();
    return view && view->GetDisplayMode() == CDisplay::kFullScreen;
}

}  // namespace

intptr_t CFullScreenDLG::OnInitDialog() {
    // From Windows 8 on only the virtual full screen is offered; here also where the
    // display's mode cannot be changed at all.
    bool windows8 = IsWindowsVersionAtLeast(2);
    bool canChange = GetDisplayModeSource()->CanChangeMode();
    // Real full screen needs both an older Windows and a display that can change its mode. Begin
    // runs before the radio buttons, check boxes and list are set, because they are filled from
    // m_Settings.
    m_Settings.Begin(!windows8 && canChange);

    m_ToolTips = CreateDialogToolTips(m_hWnd);
    const char* drawTips[5] = {display_texts::kTipDrawMode0, display_texts::kTipDrawMode1, display_texts::kTipDrawMode2,
                               display_texts::kTipDrawMode3, display_texts::kTipDrawMode4};
    for (int i = 0; i < 5; ++i) AddDialogToolTip(m_ToolTips, Item(kDrawModeIds[i]), drawTips[i]);
    AddDialogToolTip(m_ToolTips, Item(1004), display_texts::kTipVirtual);
    AddDialogToolTip(m_ToolTips, Item(1005), display_texts::kTipReal);
    AddDialogToolTip(m_ToolTips, Item(1020), display_texts::kTipShowAll);
    AddDialogToolTip(m_ToolTips, Item(1011), display_texts::kTipDefaults);
    AddDialogToolTip(m_ToolTips, Item(1010), display_texts::kTipTest);

    HWND list = Item(kList);
    int listWidth = list ? list->ChildRect().Width() : 0;
    plat::ListViewInsertColumn(list, 0, display_texts::kModeColumn, listWidth - 20);

    CheckMethod();
    CheckDrawMode();
    plat::CheckDlgButton(m_hWnd, 1020, m_Settings.ShowAll() ? BST_CHECKED : BST_UNCHECKED);
    if (m_Settings.Edited().method == 1)
        FillModeList();
    else
        EnableModeControls(false);
    // EnableModeControls leaves the radio button 1005 alone, so it is greyed here. The mode
    // controls are named again because the branch above does not disable them when the method is
    // 1.
    if (!m_Settings.RealFullScreenOffered()) {
        plat::EnableWindow(Item(1020), false);
        plat::EnableWindow(Item(1005), false);
        plat::EnableWindow(Item(kList), false);
        plat::EnableWindow(Item(1019), false);
    }
    if (!canChange) {
        // Say why the real full screen cannot be chosen, rather than offering nothing.
        plat::SetDlgItemText(m_hWnd, 1005, plat::GetDlgItemText(m_hWnd, 1005) + display_texts::kNoModeChange);
        plat::ListViewSetEmptyText(list, display_texts::kNoModeChangeList);
    }
    plat::SetFocus(list);
    return 0;
}

void CFullScreenDLG::CheckMethod() { plat::CheckRadioButton(m_hWnd, 1004, 1005, m_Settings.Edited().method == 1 ? 1005 : 1004); }

void CFullScreenDLG::CheckDrawMode() {
    for (int i = 0; i < 5; ++i)
        plat::CheckDlgButton(m_hWnd, kDrawModeIds[i], m_Settings.Edited().drawMode == i ? BST_CHECKED : BST_UNCHECKED);
}

void CFullScreenDLG::EnableModeControls(bool enable) {
    plat::EnableWindow(Item(kList), enable);
    plat::EnableWindow(Item(1020), enable);
    plat::EnableWindow(Item(1019), enable);
}

int CFullScreenDLG::FillModeList() {
    HWND list = Item(kList);
    plat::ListViewDeleteAllItems(list);
    // The settings object decides which modes are listed and which one is preselected. Rows go in
    // with the same index as in modes.items, so a row number of the list can go straight to
    // Select.
    const DisplayModeList& modes = m_Settings.FillModeList(*GetDisplayModeSource());
    for (size_t i = 0; i < modes.items.size(); ++i)
        plat::ListViewInsertItem(list, static_cast<int>(i), modes.items[i].text, static_cast<intptr_t>(i));
    if (modes.select >= 0) {
        plat::ListViewSetSelection(list, modes.select);
        plat::ListViewEnsureVisible(list, modes.select);
    }
    return modes.select;
}

void CFullScreenDLG::OnCommand(unsigned id) {
    for (int i = 0; i < 5; ++i)
        if (static_cast<int>(id) == kDrawModeIds[i]) {
            m_Settings.SetDrawMode(i);
            return;
        }
    switch (id) {
    // The virtual method has no use for the mode list, so its rows go and its controls turn grey;
    // choosing 1005 fills it anew.
    case 1004:
        m_Settings.SetMethod(0);
        plat::ListViewDeleteAllItems(Item(kList));
        EnableModeControls(false);
        break;
    case 1005:
        m_Settings.SetMethod(1);
        EnableModeControls(true);
        FillModeList();
        plat::SetFocus(Item(kList));
        break;
    case 1020:
        m_Settings.ToggleShowAll();
        FillModeList();
        break;
    case 1010: Test(); break;
    case 1011: SetDefaults(); break;
    default: break;
    }
}

intptr_t CFullScreenDLG::DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // OK and Cancel clicks fall through to CApiDialog; other button clicks are consumed here.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) {
        OnCommand(LOWORD(wParam));
        return 1;
    }
    if (message == WM_NOTIFY && lParam) {
        auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == kList && header->code == LVN_ITEMCHANGED) {
            auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // A row change is also reported when a row loses its selection. Only a gained
            // selection counts, so the choice is not overwritten with a row that is no longer
            // selected.
            if (change->uNewState & LVIS_SELECTED) m_Settings.Select(change->iItem);
        }
        return 0;
    }
    return CApiDialog::DialogProc(hwnd, message, wParam, lParam);
}

bool CFullScreenDLG::Apply() {
    // The row selected at this moment is what counts, so it is handed over again before Write
    // checks it. Unchanged settings end in success quietly, without a mode switch or a message.
    if (m_Settings.Edited().method == 1) m_Settings.Select(plat::ListViewGetSelection(Item(kList)));
    switch (m_Settings.Write()) {
    case CFullScreenSettings::WriteResult::kNoModeChosen: App().MessageBox(display_texts::kChooseMode, MB_OK); return false;
    case CFullScreenSettings::WriteResult::kUnchanged: return true;
    case CFullScreenSettings::WriteResult::kChanged: break;
    }
    if (ViewIsFullScreen()) {
        // The new settings take effect by leaving the full screen and entering it again.
        FindView()->Restore();
        FindView()->Maximize();
    }
    App().MessageBox(m_Settings.AppliedMessage(), MB_ICONINFORMATION);
    return true;
}

void CFullScreenDLG::SetDefaults() {
    plat::ListViewSetSelection(Item(kList), -1);
    m_Settings.SetDefaults();
    CheckMethod();
    CheckDrawMode();
    plat::ListViewDeleteAllItems(Item(kList));
    plat::EnableWindow(Item(kList), false);
    plat::EnableWindow(Item(1020), false);
}

void CFullScreenDLG::Test() {
    if (m_Settings.Edited().method == 1) m_Settings.Select(plat::ListViewGetSelection(Item(kList)));
    if (m_Settings.Write() == CFullScreenSettings::WriteResult::kNoModeChosen) {
        App().MessageBox(display_texts::kChooseMode, MB_OK);
        return;
    }
    if (m_Settings.TestShowsNothingNew()) return;
    CPelmorView* view = FindView();
    bool wasFullScreen = ViewIsFullScreen();
    if (m_Owner) m_Owner->Show(SW_HIDE);
    if (view) {
        if (wasFullScreen) view->Restore();
        view->Maximize();
    }
    // Its answer does not matter: a test never keeps its settings, OK of the dialog does.
    CTimeOut countDown;
    countDown.DoModal(view ? view->GetHandle() : nullptr);
    // The old settings must be back before the Maximize below, or a view that was in full screen
    // would enter it again with the tested values.
    m_Settings.Restore();
    if (view) {
        view->Restore();
        if (wasFullScreen) view->Maximize();
    }
    if (m_Owner) m_Owner->Show(SW_SHOW);
}
