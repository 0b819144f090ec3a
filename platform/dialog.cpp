// Dialog, control and tooltip state, and the calls that read and change it.
#include <algorithm>
#include <deque>

#include "platform/dialog_internal.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "platform/win_defs.h"

namespace plat {
namespace dialog_internal {
namespace {

// The three maps own the states and are searched by pointer value alone, so looking up the pointer
// of a destroyed window finds nothing and does not touch the window. A state lives until its
// window gets WM_DESTROY.
std::map<const Window*, std::unique_ptr<DialogState>> g_dialogs;
std::map<const Window*, std::unique_ptr<ControlState>> g_controls;
std::map<const Window*, std::unique_ptr<ToolTipState>> g_tooltips;
// Kept beside the map because the map sorts by address, which says nothing about the order in
// which dialogs were made.
std::vector<const Window*> g_dialogOrder;  // creation order
std::vector<const Window*> g_disabled;     // windows other than controls that are disabled
// Work queued by Defer, run first in, first out by RunDeferred.
std::deque<std::function<void()>> g_deferred;
Window* g_focus = nullptr;

// Window procedure shared by all dialogs built here. The dialog's own procedure sees each message
// first; this one then cleans up after WM_DESTROY or supplies the default for the close box. The
// state pointer is not used after the procedure has run, since that call may have removed the
// state.
intptr_t DialogWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    DialogState* state = FindDialog(window);
    if (!state) return 0;
    // Keep the procedure alive across its own call (it may end the dialog).
    DialogProcedure procedure = state->procedure;
    intptr_t answer = procedure ? procedure(window, message, wParam, lParam) : 0;
    // Cleanup comes after the dialog's procedure, which can therefore still look up its state
    // while handling WM_DESTROY. The answer of the procedure is dropped for this message.
    if (message == WM_DESTROY) {
        KillTimers(window);
        g_dialogs.erase(window);
        g_dialogOrder.erase(std::remove(g_dialogOrder.begin(), g_dialogOrder.end(), window), g_dialogOrder.end());
        // Focus survives if it belongs to a control that still has a state, for instance one in
        // another dialog.
        if (g_focus && !FindControl(g_focus)) g_focus = nullptr;
        DetachOverlayIfUnused();
        return 0;
    }
    // What the default dialog procedure does with the close box: Cancel.
    if (!answer && message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 1;
    }
    return answer;
}

// Tooltip windows use this procedure too. Erasing from both maps works for either kind, because
// erasing an absent key does nothing.
intptr_t ControlWindowProc(Window* window, uint32_t message, uintptr_t, intptr_t) {
    if (message == WM_DESTROY) {
        if (g_focus == window) g_focus = nullptr;
        g_controls.erase(window);
        g_tooltips.erase(window);
        g_disabled.erase(std::remove(g_disabled.begin(), g_disabled.end(), window), g_disabled.end());
    }
    return 0;
}

// Creates the dialog window, its state and one child window per control of the template, in
// template order. It does not send WM_INITDIALOG: CreateDialogIndirectParam does so afterwards,
// while BuildModalDialog leaves it to its caller. Null when the parent is not a window.
Window* BuildDialog(Window* parent, const DialogTemplate& tmpl, DialogProcedure procedure, bool modal) {
    if (!Window::IsWindow(parent)) return nullptr;
    Window* dialog = Window::CreateChild(parent, DialogWindowProc);
    dialog->SetChildRect({0, 0, tmpl.width, tmpl.height});
    auto state = std::make_unique<DialogState>();
    state->tmpl = tmpl;
    state->hwnd = dialog;
    state->procedure = std::move(procedure);
    state->modal = modal;
    // The raw pointer stays good after the move below, since the map takes over the same heap
    // object.
    DialogState* dialogState = state.get();
    g_dialogs[dialog] = std::move(state);
    g_dialogOrder.push_back(dialog);
    for (const ControlTemplate& t : tmpl.controls) {
        Window* control = Window::CreateChild(dialog, ControlWindowProc);
        control->SetChildRect(t.rect);
        control->Show(SW_SHOW);
        auto c = std::make_unique<ControlState>();
        c->tmpl = t;
        c->hwnd = control;
        c->dialog = dialog;
        c->enabled = !t.disabled;
        c->text = t.text;
        g_controls[control] = std::move(c);
        // This order is what GetDlgItem, FirstFocusable and RadioGroup go by.
        dialogState->controls.push_back(control);
    }
    AttachOverlay();
    return dialog;
}

// The first control that can take the focus.
Window* FirstFocusable(const DialogState* state) {
    // Labels and group boxes are passed over, as are disabled controls. Null when nothing is left.
    for (Window* control : state->controls) {
        ControlState* c = FindControl(control);
        if (c && c->enabled && c->tmpl.kind != ControlKind::Label && c->tmpl.kind != ControlKind::GroupBox) return control;
    }
    return nullptr;
}

}  // namespace

DialogState* FindDialog(const Window* window) {
    auto it = g_dialogs.find(window);
    return it == g_dialogs.end() ? nullptr : it->second.get();
}

ControlState* FindControl(const Window* window) {
    auto it = g_controls.find(window);
    return it == g_controls.end() ? nullptr : it->second.get();
}

// The pointers belong to the map and hold until the tooltip window is destroyed, so they should
// not be kept across calls that may run a dialog procedure.
std::vector<ToolTipState*> ToolTipsOf(const Window* owner) {
    std::vector<ToolTipState*> out;
    for (auto& [window, state] : g_tooltips)
        if (state->owner == owner) out.push_back(state.get());
    return out;
}

std::vector<DialogState*> TopLevelDialogs() {
    std::vector<DialogState*> out;
    for (const Window* w : g_dialogOrder) {
        DialogState* d = FindDialog(w);
        // A dialog whose parent is another dialog or a control, such as a tab page, is left out;
        // the rest come in creation order.
        if (d && !FindDialog(w->Parent()) && !FindControl(w->Parent())) out.push_back(d);
    }
    return out;
}

// Pages are dialogs created with the control as their direct parent; deeper descendants are not
// included.
std::vector<DialogState*> PagesOf(const Window* control) {
    std::vector<DialogState*> out;
    for (const Window* w : g_dialogOrder)
        if (w->Parent() == control)
            if (DialogState* d = FindDialog(w)) out.push_back(d);
    return out;
}

// Puts work off until RunDeferred, so that a click does not call the dialog procedure from inside
// the function that handled it. The work should capture handles and values rather than state
// pointers, which may be gone by the time it runs.
void Defer(std::function<void()> work) {
    g_deferred.push_back(std::move(work));
    Redraw();
}

bool RunDeferred() {
    if (g_deferred.empty()) return false;
    // The work is moved out and popped before it runs. It may then queue more work, or reach
    // RunDeferred again, without being run twice. One call runs one item, and true means that an
    // item ran, not that more are waiting.
    std::function<void()> work = std::move(g_deferred.front());
    g_deferred.pop_front();
    work();
    return true;
}

// Queues a WM_COMMAND for the control's dialog. The values are copied out now, because the
// control's state may not exist any more when the work runs; a control destroyed in between sends
// nothing.
void NotifyCommand(ControlState* control, unsigned code) {
    Window* dialog = control->dialog;
    Window* hwnd = control->hwnd;
    int id = control->tmpl.id;
    Defer([dialog, hwnd, id, code] {
        if (Window::IsWindow(hwnd)) SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), code), reinterpret_cast<intptr_t>(hwnd));
    });
}

void Redraw() {
    if (Screen* screen = Screen::Get()) screen->RequestPresent();
}

}  // namespace dialog_internal

using namespace dialog_internal;

Window* CreateDialogIndirectParam(Window* parent, const DialogTemplate& dialog, DialogProcedure procedure,
                                  intptr_t initParam) {
    Window* window = BuildDialog(parent, dialog, std::move(procedure), false);
    if (!window) return nullptr;
    DialogState* state = FindDialog(window);
    // The control that could take the focus goes in wParam, null if there is none. The state is
    // looked up before the message, since the procedure may end or destroy the dialog while
    // handling it.
    SendMessage(window, WM_INITDIALOG, reinterpret_cast<uintptr_t>(FirstFocusable(state)), initParam);
    return window;
}

Window* BuildModalDialog(Window* owner, const DialogTemplate& dialog, DialogProcedure procedure) {
    return BuildDialog(owner, dialog, std::move(procedure), true);
}

bool EndDialog(Window* dialog, intptr_t result) {
    DialogState* state = FindDialog(dialog);
    if (!state) return false;
    // Records the result and marks the dialog as ended, but destroys nothing. The procedure can
    // therefore call this and carry on with the dialog's state intact.
    state->ended = true;
    state->result = result;
    return true;
}

bool IsDialog(const Window* window) { return FindDialog(window) != nullptr; }

unsigned GetDialogTemplateId(const Window* dialog) {
    DialogState* state = FindDialog(dialog);
    return state ? state->tmpl.id : 0;
}

// A second answer beside the procedure's return value. TabClickItem clears it before it asks
// whether the selection may change and reads it afterwards.
void SetDialogMsgResult(Window* dialog, intptr_t result) {
    if (DialogState* state = FindDialog(dialog)) state->msgResult = result;
}

intptr_t GetDialogMsgResult(const Window* dialog) {
    DialogState* state = FindDialog(dialog);
    return state ? state->msgResult : 0;
}

void ShowDialog(Window* dialog, int command) {
    if (!Window::IsWindow(dialog)) return;
    bool wasVisible = dialog->IsVisible();
    dialog->Show(command);
    bool visible = dialog->IsVisible();
    // WM_SHOWWINDOW goes out when the visibility really changed, so showing a visible dialog again
    // sends nothing. Controls can be shown this way too, but get no message.
    if (visible != wasVisible && IsDialog(dialog)) SendMessage(dialog, WM_SHOWWINDOW, visible ? 1 : 0, 0);
    Redraw();
}

// Searches the dialog's own controls, not those of dialogs nested in it. When several share an id,
// the first in template order is found.
Window* GetDlgItem(const Window* dialog, int id) {
    DialogState* state = FindDialog(dialog);
    if (!state) return nullptr;
    for (Window* control : state->controls)
        if (ControlState* c = FindControl(control); c && c->tmpl.id == id) return control;
    return nullptr;
}

int GetDlgCtrlID(const Window* control) {
    ControlState* c = FindControl(control);
    return c ? c->tmpl.id : 0;
}

// A control keeps its flag in its own state; other windows are listed in g_disabled. The search
// before adding keeps each window in the list once, so one erase is enough to enable it again.
void EnableWindow(Window* window, bool enable) {
    if (ControlState* c = FindControl(window)) {
        c->enabled = enable;
    } else if (window) {
        auto it = std::find(g_disabled.begin(), g_disabled.end(), window);
        if (!enable && it == g_disabled.end()) g_disabled.push_back(window);
        if (enable && it != g_disabled.end()) g_disabled.erase(it);
    }
    Redraw();
}

bool IsWindowEnabled(const Window* window) {
    if (ControlState* c = FindControl(window)) return c->enabled;
    // A pointer that is neither a control nor a live window counts as disabled.
    return Window::IsWindow(window) && std::find(g_disabled.begin(), g_disabled.end(), window) == g_disabled.end();
}

void MoveWindow(Window* window, const Rect& rect) {
    // Windows backed by an SDL window of their own are not moved here, as the rectangle is that of
    // a child window.
    if (!Window::IsWindow(window) || window->Sdl()) return;
    window->SetChildRect(rect);
    Redraw();
}

void SetWindowText(Window* control, const std::string& sjisText) {
    if (ControlState* c = FindControl(control)) {
        c->text = sjisText;
        Redraw();
    } else if (DialogState* d = FindDialog(control)) {
        // The caption is changed in the dialog's own copy of the template, so the caller's
        // template keeps its text.
        d->tmpl.caption = sjisText;
        Redraw();
    }
}

std::string GetWindowText(const Window* control) {
    if (ControlState* c = FindControl(control)) return c->text;
    if (DialogState* d = FindDialog(control)) return d->tmpl.caption;
    return "";
}

bool SetDlgItemText(Window* dialog, int id, const std::string& sjisText) {
    Window* control = GetDlgItem(dialog, id);
    if (!control) return false;
    SetWindowText(control, sjisText);
    return true;
}

std::string GetDlgItemText(const Window* dialog, int id) { return GetWindowText(GetDlgItem(dialog, id)); }

// Stores the check value without a notification and without touching other buttons. Use
// CheckRadioButton or ClickDlgItem where the rest of a radio group has to be cleared.
void CheckDlgButton(Window* dialog, int id, unsigned check) {
    if (ControlState* c = FindControl(GetDlgItem(dialog, id))) {
        c->check = check;
        Redraw();
    }
}

unsigned IsDlgButtonChecked(const Window* dialog, int id) {
    ControlState* c = FindControl(GetDlgItem(dialog, id));
    return c ? c->check : BST_UNCHECKED;
}

void CheckRadioButton(Window* dialog, int first, int last, int check) {
    DialogState* state = FindDialog(dialog);
    if (!state) return;
    for (Window* control : state->controls) {
        ControlState* c = FindControl(control);
        // The group is given by ids here, both ends included, and not by the template's group
        // marks. With range 10 to 12 and check 11, 10 and 12 are cleared; a check outside the
        // range clears them all.
        if (c && c->tmpl.kind == ControlKind::RadioButton && c->tmpl.id >= first && c->tmpl.id <= last) c->check = c->tmpl.id == check ? BST_CHECKED : BST_UNCHECKED;
    }
    Redraw();
}

namespace {

// The radio buttons of the group that holds `radio`: from the last control marked as a
// group start up to the next one, as Windows groups them.
std::vector<ControlState*> RadioGroup(ControlState* radio) {
    DialogState* state = FindDialog(radio->dialog);
    std::vector<ControlState*> group;
    if (!state) return group;
    bool inside = false;
    for (Window* control : state->controls) {
        ControlState* c = FindControl(control);
        if (!c) continue;
        // The mark is tested before the button is added, so a button that carries the mark itself
        // becomes the first member of its group.
        if (c->tmpl.group) {
            if (inside) break;
            group.clear();
        }
        if (c->tmpl.kind == ControlKind::RadioButton) group.push_back(c);
        if (c == radio) inside = true;
    }
    return group;
}

}  // namespace

// Acts as a user's click: it changes the check state and focus at once and queues the command, so
// the procedure already reads the new state when it is told. Disabled controls, labels without the
// notify mark and other kinds do nothing.
void ClickDlgItem(Window* dialog, int id) {
    ControlState* c = FindControl(GetDlgItem(dialog, id));
    if (!c || !c->enabled) return;
    switch (c->tmpl.kind) {
    case ControlKind::RadioButton:
        for (ControlState* other : RadioGroup(c)) other->check = BST_UNCHECKED;
        c->check = BST_CHECKED;
        break;
    // Any value other than BST_CHECKED becomes checked, so a third state also turns into a checked
    // box.
    case ControlKind::CheckBox: c->check = c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    case ControlKind::Label:
        if (!c->tmpl.notify) return;
        break;
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: break;
    default: return;
    }
    g_focus = c->hwnd;
    Redraw();
    NotifyCommand(c, c->tmpl.kind == ControlKind::Label ? STN_CLICKED : BN_CLICKED);
}

void SetFocus(Window* control) {
    // Null or a window that is not a control leaves the focus as it was, so this call cannot clear
    // it.
    if (FindControl(control)) g_focus = control;
}

Window* GetFocus() { return g_focus; }

// Tab controls.

int TabInsertItem(Window* tab, int index, const std::string& sjisText) {
    ControlState* c = FindControl(tab);
    if (!c) return -1;
    // An index past the end appends, and a negative one inserts at the front; the index really
    // used is returned.
    index = std::clamp(index, 0, static_cast<int>(c->tabs.size()));
    c->tabs.insert(c->tabs.begin() + index, sjisText);
    if (c->curSel < 0) c->curSel = 0;
    else if (index <= c->curSel && c->tabs.size() > 1) ++c->curSel;
    Redraw();
    return index;
}

int TabGetItemCount(const Window* tab) {
    ControlState* c = FindControl(tab);
    return c ? static_cast<int>(c->tabs.size()) : 0;
}

std::string TabGetItemText(const Window* tab, int index) {
    ControlState* c = FindControl(tab);
    if (!c || index < 0 || index >= static_cast<int>(c->tabs.size())) return "";
    return c->tabs[index];
}

int TabGetCurSel(const Window* tab) {
    ControlState* c = FindControl(tab);
    return c ? c->curSel : -1;
}

// Selects without asking or telling the dialog, unlike TabClickItem. Returns the previous
// selection, or -1 when the tab or index is refused.
int TabSetCurSel(Window* tab, int index) {
    ControlState* c = FindControl(tab);
    if (!c || index < 0 || index >= static_cast<int>(c->tabs.size())) return -1;
    int previous = c->curSel;
    c->curSel = index;
    Redraw();
    return previous;
}

// A user's click on a tab. The work is queued and goes in order: ask with TCN_SELCHANGING, move
// the selection, then report TCN_SELCHANGE. The selection thus still names the old tab during the
// first message and the new one during the second. A click on the selected tab does nothing.
void TabClickItem(Window* tab, int index) {
    ControlState* c = FindControl(tab);
    if (!c || !c->enabled || index < 0 || index >= static_cast<int>(c->tabs.size()) || index == c->curSel) return;
    Window* dialog = c->dialog;
    uintptr_t id = static_cast<uintptr_t>(c->tmpl.id);
    Defer([dialog, tab, id, index] {
        ControlState* control = FindControl(tab);
        if (!control) return;
        NMHDR changing{tab, id, TCN_SELCHANGING};
        // Cleared first, so that a result left by an earlier message cannot refuse this change.
        SetDialogMsgResult(dialog, 0);
        // A non-zero answer keeps the selection where it is.
        if (SendMessage(dialog, WM_NOTIFY, id, reinterpret_cast<intptr_t>(&changing)) && GetDialogMsgResult(dialog)) return;
        // Looked up again because the procedure may have destroyed the tab control while it was
        // asked.
        control = FindControl(tab);
        if (!control) return;
        control->curSel = index;
        Redraw();
        NMHDR change{tab, id, TCN_SELCHANGE};
        SendMessage(dialog, WM_NOTIFY, id, reinterpret_cast<intptr_t>(&change));
    });
}

Rect TabGetItemRect(const Window* tab, int index) {
    ControlState* c = FindControl(tab);
    if (!c || index < 0 || index >= static_cast<int>(c->tabs.size())) return {};
    // Tabs stand side by side from x = 2, each as wide as its label plus padding on both sides.
    // With label widths 30 and 50 and padding p, tab 1 runs from 32 + 2p to 82 + 4p.
    int x = 2;
    for (int i = 0; i < index; ++i) x += TabLabelWidth(c->tabs[i]) + 2 * kTabTextPadding;
    return {x, 0, x + TabLabelWidth(c->tabs[index]) + 2 * kTabTextPadding, kTabHeight};
}

// Converts between the whole tab control and the area for its pages. The two branches undo each
// other: 4 units at the left, right and bottom, and the tab strip plus 2 at the top. With larger
// set, the page area grows to the control; otherwise the control shrinks to the page area.
void TabAdjustRect(const Window*, bool larger, Rect* rect) {
    if (!rect) return;
    if (larger) {
        rect->left -= 4;
        rect->top -= kTabHeight + 2;
        rect->right += 4;
        rect->bottom += 4;
    } else {
        rect->left += 4;
        rect->top += kTabHeight + 2;
        rect->right -= 4;
        rect->bottom -= 4;
    }
}

// List views.

int ListViewInsertColumn(Window* list, int index, const std::string& sjisTitle, int width) {
    ControlState* c = FindControl(list);
    if (!c) return -1;
    index = std::clamp(index, 0, static_cast<int>(c->columns.size()));
    c->columns.insert(c->columns.begin() + index, ListColumn{sjisTitle, width});
    Redraw();
    return index;
}

int ListViewInsertItem(Window* list, int index, const std::string& sjisText, intptr_t data) {
    ControlState* c = FindControl(list);
    if (!c) return -1;
    index = std::clamp(index, 0, static_cast<int>(c->items.size()));
    c->items.insert(c->items.begin() + index, ListItem{sjisText, data});
    // Keeps the selection on the same item when one is inserted at or before it: selected 2 with
    // an insertion at 1 becomes 3. With no selection, -1 stays below every index.
    if (c->selected >= index) ++c->selected;
    Redraw();
    return index;
}

void ListViewDeleteAllItems(Window* list) {
    if (ControlState* c = FindControl(list)) {
        c->items.clear();
        // Both indices would refer to items that are gone. Columns and the empty text are kept.
        c->selected = -1;
        c->scrollTo = -1;
        Redraw();
    }
}

int ListViewGetItemCount(const Window* list) {
    ControlState* c = FindControl(list);
    return c ? static_cast<int>(c->items.size()) : 0;
}

std::string ListViewGetItemText(const Window* list, int index) {
    ControlState* c = FindControl(list);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return "";
    return c->items[index].text;
}

intptr_t ListViewGetItemData(const Window* list, int index) {
    ControlState* c = FindControl(list);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return 0;
    return c->items[index].data;
}

int ListViewGetSelection(const Window* list) {
    ControlState* c = FindControl(list);
    return c ? c->selected : -1;
}

void ListViewSetSelection(Window* list, int index) {
    ControlState* c = FindControl(list);
    if (!c) return;
    // An index out of range clears the selection. The dialog is not notified, unlike after
    // ListViewClickItem.
    c->selected = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
    Redraw();
}

void ListViewEnsureVisible(Window* list, int index) {
    if (ControlState* c = FindControl(list)) {
        // Records the index as it comes, without a range check; ListViewDeleteAllItems puts it
        // back to -1.
        c->scrollTo = index;
        Redraw();
    }
}

void ListViewSetEmptyText(Window* list, const std::string& sjisText) {
    if (ControlState* c = FindControl(list)) {
        c->emptyText = sjisText;
        Redraw();
    }
}

std::string ListViewGetEmptyText(const Window* list) {
    ControlState* c = FindControl(list);
    return c ? c->emptyText : "";
}

void ListViewClickItem(Window* list, int index) {
    ControlState* c = FindControl(list);
    if (!c || !c->enabled || index < 0 || index >= static_cast<int>(c->items.size())) return;
    // The list takes the focus even when the clicked item was already selected; the notification
    // is then left out.
    g_focus = list;
    if (c->selected == index) return;
    c->selected = index;
    Redraw();
    Window* dialog = c->dialog;
    uintptr_t id = static_cast<uintptr_t>(c->tmpl.id);
    // Copied now, because the items may have changed by the time the queued message goes out.
    intptr_t data = c->items[index].data;
    Defer([dialog, list, id, index, data] {
        if (!FindControl(list)) return;
        NMLISTVIEW change;
        change.hdr = {list, id, LVN_ITEMCHANGED};
        change.iItem = index;
        change.uNewState = LVIS_SELECTED;
        change.lParam = data;
        SendMessage(dialog, WM_NOTIFY, id, reinterpret_cast<intptr_t>(&change));
    });
}

// Trackbars.

void TrackbarSetRange(Window* trackbar, int minimum, int maximum) {
    if (ControlState* c = FindControl(trackbar)) {
        c->minimum = minimum;
        // A maximum below the minimum is raised to it, as std::clamp needs ordered bounds. A range
        // of 10 to 5 becomes 10 to 10, and the position follows to 10.
        c->maximum = std::max(minimum, maximum);
        c->position = std::clamp(c->position, c->minimum, c->maximum);
        Redraw();
    }
}

// Moves the thumb within the range without telling the dialog; TrackbarDrag is the call that sends
// messages.
void TrackbarSetPos(Window* trackbar, int position) {
    if (ControlState* c = FindControl(trackbar)) {
        c->position = std::clamp(position, c->minimum, c->maximum);
        Redraw();
    }
}

int TrackbarGetPos(const Window* trackbar) {
    ControlState* c = FindControl(trackbar);
    return c ? c->position : 0;
}

int TrackbarGetMin(const Window* trackbar) {
    ControlState* c = FindControl(trackbar);
    return c ? c->minimum : 0;
}

int TrackbarGetMax(const Window* trackbar) {
    ControlState* c = FindControl(trackbar);
    return c ? c->maximum : 0;
}

// A user's drag: the position changes at once, while the messages are queued. Each step reports
// the position it had itself, even if a later drag has moved the thumb before the work runs.
void TrackbarDrag(Window* trackbar, int position, bool release) {
    ControlState* c = FindControl(trackbar);
    if (!c || !c->enabled) return;
    c->position = std::clamp(position, c->minimum, c->maximum);
    Redraw();
    Window* dialog = c->dialog;
    int pos = c->position;
    Defer([dialog, trackbar, pos, release] {
        if (!FindControl(trackbar)) return;
        SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, static_cast<unsigned>(pos)), reinterpret_cast<intptr_t>(trackbar));
        // The end of the drag follows the last tracking message, and the trackbar is checked again
        // because the first message may have destroyed it.
        if (release && FindControl(trackbar))
            SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<intptr_t>(trackbar));
    });
}

// Tooltip windows.

Window* CreateToolTips(Window* owner, unsigned style) {
    if (!Window::IsWindow(owner)) return nullptr;
    // A tooltip window has a ToolTipState but no ControlState, so FindControl gives null for it.
    // The shared window procedure drops the state at WM_DESTROY.
    Window* window = Window::CreateChild(owner, ControlWindowProc);
    auto state = std::make_unique<ToolTipState>();
    state->hwnd = window;
    state->owner = owner;
    state->style = style;
    g_tooltips[window] = std::move(state);
    return window;
}

void ToolTipsSetMaxTipWidth(Window* tooltips, int width) {
    if (auto it = g_tooltips.find(tooltips); it != g_tooltips.end()) it->second->maxWidth = width;
}

void ToolTipsSetAutoPop(Window* tooltips, int milliseconds) {
    if (auto it = g_tooltips.find(tooltips); it != g_tooltips.end()) it->second->autoPopMs = milliseconds;
}

void ToolTipsAddTool(Window* tooltips, Window* control, const std::string& sjisText, unsigned) {
    auto it = g_tooltips.find(tooltips);
    if (it == g_tooltips.end() || !control) return;
    // A control has one text per tooltip window; adding it again replaces the text in place.
    for (auto& tool : it->second->tools)
        if (tool.first == control) {
            tool.second = sjisText;
            return;
        }
    it->second->tools.emplace_back(control, sjisText);
}

std::string ToolTipsGetText(const Window* tooltips, const Window* control) {
    auto it = g_tooltips.find(tooltips);
    if (it == g_tooltips.end()) return "";
    for (auto& tool : it->second->tools)
        if (tool.first == control) return tool.second;
    return "";
}

// Drawing done by the procedures.

COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    default: return RGB(255, 255, 255);
    }
}

// Returns the old colour so that a procedure can put it back, like SetBkMode and SelectFont do for
// their settings. Without a context the answer is 0.
COLORREF SetTextColor(DrawContext* dc, COLORREF color) {
    if (!dc) return 0;
    COLORREF previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

int SetBkMode(DrawContext* dc, int mode) {
    if (!dc) return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

bool TextOut(DrawContext* dc, int x, int y, const std::string& sjisText) {
    if (!dc) return false;
    // Nothing is painted here. The text is recorded with the colour set at this moment, so a later
    // colour change leaves it alone; RefreshDialogDrawing picks up the list when the procedure
    // returns.
    dc->texts.push_back({x, y, dc->textColor, sjisText});
    return true;
}

// The caller owns the font and frees it with DeleteFont. A drawing context holds a plain pointer,
// so a font has to outlive its selection.
Font* CreateFontIndirect(const LogFont& record) { return new Font{record}; }
void DeleteFont(Font* font) { delete font; }

Font* SelectFont(DrawContext* dc, Font* font) {
    if (!dc) return nullptr;
    Font* previous = dc->font;
    dc->font = font;
    return previous;
}

LabelLook GetLabelLook(const Window* label) {
    ControlState* c = FindControl(label);
    return c ? c->look : LabelLook{};
}

std::vector<DrawnText> GetOwnerDrawnTexts(const Window* control, int item) {
    ControlState* c = FindControl(control);
    if (!c) return {};
    auto it = c->drawnItems.find(item);
    return it == c->drawnItems.end() ? std::vector<DrawnText>{} : it->second;
}

// Asks the dialog procedures how their owner-drawn tabs and labels should look and keeps the
// answers in the control states. A new present is requested just when an answer differs from the
// one kept, so repeated calls with steady answers do not cause endless redrawing.
void RefreshDialogDrawing() {
    // A copy, since the procedures may create or destroy dialogs during the loop. Dialogs that
    // have gone fail the lookup below; new ones wait for the next call.
    std::vector<const Window*> dialogs = g_dialogOrder;
    for (const Window* w : dialogs) {
        DialogState* state = FindDialog(w);
        if (!state) continue;
        // The procedures run below; nothing of the state is read across their calls.
        Window* dialog = state->hwnd;
        std::vector<Window*> controls = state->controls;
        state = nullptr;
        for (Window* control : controls) {
            ControlState* c = FindControl(control);
            if (!c) continue;
            if (c->tmpl.kind == ControlKind::Tab && c->tmpl.ownerDraw) {
                for (int i = 0; i < static_cast<int>(c->tabs.size()); ++i) {
                    // Each tab gets a fresh context, so colours, fonts and texts do not carry over
                    // from the tab before.
                    DrawContext dc;
                    DRAWITEMSTRUCT item;
                    item.CtlType = ODT_TAB;
                    item.CtlID = static_cast<unsigned>(c->tmpl.id);
                    item.itemID = static_cast<unsigned>(i);
                    item.itemAction = ODA_DRAWENTIRE;
                    item.itemState = (i == c->curSel ? ODS_SELECTED : 0) | (c->enabled ? 0 : ODS_DISABLED);
                    item.hwndItem = control;
                    item.hDC = &dc;
                    item.rcItem = TabGetItemRect(control, i);
                    SendMessage(dialog, WM_DRAWITEM, static_cast<uintptr_t>(c->tmpl.id), reinterpret_cast<intptr_t>(&item));
                    // The procedure may have destroyed the control, so its state is fetched again
                    // before anything is stored.
                    c = FindControl(control);
                    if (!c) break;
                    auto& kept = c->drawnItems[i];
                    // The first lookup creates an empty list, so a tab that draws nothing counts
                    // as unchanged. Otherwise the count is compared first, which keeps the loop
                    // within both lists.
                    bool changed = kept.size() != dc.texts.size();
                    for (size_t k = 0; !changed && k < kept.size(); ++k)
                        changed = kept[k].x != dc.texts[k].x || kept[k].y != dc.texts[k].y ||
                                  kept[k].color != dc.texts[k].color || kept[k].sjisText != dc.texts[k].sjisText;
                    if (changed) {
                        kept = dc.texts;
                        Redraw();
                    }
                }
            } else if (c->tmpl.kind == ControlKind::Label) {
                DrawContext dc;
                // The label starts with the normal text colour; a procedure that sets none leaves
                // it so.
                dc.textColor = GetSysColor(COLOR_WINDOWTEXT);
                intptr_t brush = SendMessage(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<uintptr_t>(&dc),
                                             reinterpret_cast<intptr_t>(control));
                c = FindControl(control);
                if (!c) continue;
                LabelLook look;
                // A non-zero answer stands for a brush and marks the look as the procedure's own;
                // the brush value itself is not kept.
                look.custom = brush != 0;
                look.textColor = dc.textColor;
                // The font is read after the procedure has returned, so it must not be deleted
                // inside the handler that selected it.
                look.underline = brush != 0 && dc.font && dc.font->record.underline;
                if (look.custom != c->look.custom || look.textColor != c->look.textColor || look.underline != c->look.underline) {
                    c->look = look;
                    Redraw();
                }
            }
        }
    }
}

}  // namespace plat
