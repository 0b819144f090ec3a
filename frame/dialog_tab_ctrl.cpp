/*
 * Hides the page last chosen before showing the next; an index out of range shows none.
 */
#include "frame/dialog_tab_ctrl.h"

#include "platform/win_defs.h"

void CTabCtrl::Select(int index) {
    if (m_Shown >= 0 && m_Shown < static_cast<int>(m_Pages.size())) m_Pages[m_Shown]->Show(SW_HIDE);
    if (index >= 0 && index < static_cast<int>(m_Pages.size())) m_Pages[index]->Show(SW_SHOW);
    m_Shown = index;
}
