// Dialogs built from templates (platform/dialog_template.h) and their controls, in the
// shape the game's dialog code expects of Win32: a dialog is a window with a dialog
// procedure that receives WM_INITDIALOG, WM_COMMAND (BN_CLICKED, STN_CLICKED),
// WM_HSCROLL from trackbars, WM_NOTIFY from tabs and lists, WM_TIMER, WM_SHOWWINDOW,
// WM_SIZE, WM_DRAWITEM for owner-drawn tabs, WM_CTLCOLORSTATIC and WM_SETCURSOR.
//
// Every control is a child window of its dialog (GetDlgItem). The dialogs are drawn with
// Dear ImGui over the game picture; what the player does with a control is handed to
// the dialog procedure after the frame, never from inside the drawing. Messages that
// draw (WM_DRAWITEM, WM_CTLCOLORSTATIC) are asked for between frames and their results
// kept for the drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/dialog_defs.h"
#include "platform/dialog_template.h"
#include "platform/window.h"

namespace plat {

// Answers non-zero when it handled the message.
using DialogProcedure = std::function<intptr_t(Window*, uint32_t, uintptr_t, intptr_t)>;

// Runs a modal dialog owned by `owner`: builds it, sends WM_INITDIALOG (lParam =
// initParam), shows it (WM_SHOWWINDOW), disables the owner and pumps messages on the
// main thread (so the game's picture and its task thread go on, and the dialog's
// timers tick) until the procedure calls EndDialog; answers EndDialog's value.
// Input for the disabled owner is dropped meanwhile. Ends with 0 when the owner goes away.
intptr_t DialogBoxIndirectParam(Window* owner, const DialogTemplate& dialog, DialogProcedure procedure,
                                intptr_t initParam);
// Builds a modeless dialog as a child of `parent` (a page inside a tab control), hidden,
// and sends it WM_INITDIALOG. Null when `parent` is no window.
Window* CreateDialogIndirectParam(Window* parent, const DialogTemplate& dialog, DialogProcedure procedure,
                                  intptr_t initParam);
// Ends a modal dialog: its loop returns `result` once the procedure has returned.
bool EndDialog(Window* dialog, intptr_t result);
// Whether the window is a dialog built here.
bool IsDialog(const Window* window);
// The template id of a dialog (0 when it is none).
unsigned GetDialogTemplateId(const Window* dialog);
// The value a procedure gives as its answer to WM_NOTIFY or WM_SETCURSOR (DWLP_MSGRESULT).
void SetDialogMsgResult(Window* dialog, intptr_t result);
intptr_t GetDialogMsgResult(const Window* dialog);
// Shows or hides a dialog and sends it WM_SHOWWINDOW when its visibility changes.
void ShowDialog(Window* dialog, int command);

// Controls.
Window* GetDlgItem(const Window* dialog, int id);
int GetDlgCtrlID(const Window* control);
void EnableWindow(Window* window, bool enable);
bool IsWindowEnabled(const Window* window);
// Places a control or a page in its parent's client coordinates.
void MoveWindow(Window* window, const Rect& rect);
void SetWindowText(Window* control, const std::string& sjisText);
std::string GetWindowText(const Window* control);
bool SetDlgItemText(Window* dialog, int id, const std::string& sjisText);
std::string GetDlgItemText(const Window* dialog, int id);
// Buttons: BST_UNCHECKED 0, BST_CHECKED 1.
void CheckDlgButton(Window* dialog, int id, unsigned check);
unsigned IsDlgButtonChecked(const Window* dialog, int id);
// Checks `check` and clears the other radio buttons whose ids lie in [first, last].
void CheckRadioButton(Window* dialog, int first, int last, int check);
// What a click does: the auto state changes, then the parent gets BN_CLICKED (or a
// label's STN_CLICKED) once the current message is done. Nothing for a disabled control.
void ClickDlgItem(Window* dialog, int id);
// Keyboard focus inside the dialog.
void SetFocus(Window* control);
Window* GetFocus();

// Tab controls.
int TabInsertItem(Window* tab, int index, const std::string& sjisText);
int TabGetItemCount(const Window* tab);
std::string TabGetItemText(const Window* tab, int index);
int TabGetCurSel(const Window* tab);
// Selects without notifying, as TCM_SETCURSEL does; answers the previous selection.
int TabSetCurSel(Window* tab, int index);
// The rectangle of a tab's label in the control's client coordinates.
Rect TabGetItemRect(const Window* tab, int index);
// larger = false: the display area of a control of the given window rectangle; true:
// the window rectangle that has the given display area (both in the parent's coordinates).
void TabAdjustRect(const Window* tab, bool larger, Rect* rect);
// What the player's choice of a tab does: the selection moves (TCN_SELCHANGING, then
// TCN_SELCHANGE to the parent once the current message is done).
void TabClickItem(Window* tab, int index);

// List views (report style, single selection).
int ListViewInsertColumn(Window* list, int index, const std::string& sjisTitle, int width);
int ListViewInsertItem(Window* list, int index, const std::string& sjisText, intptr_t data);
void ListViewDeleteAllItems(Window* list);
int ListViewGetItemCount(const Window* list);
std::string ListViewGetItemText(const Window* list, int index);
intptr_t ListViewGetItemData(const Window* list, int index);
// -1 when nothing is selected.
int ListViewGetSelection(const Window* list);
// Selects (or with -1 clears the selection) without notifying, as LVM_SETITEMSTATE does.
void ListViewSetSelection(Window* list, int index);
void ListViewEnsureVisible(Window* list, int index);
// The text the list shows in place of items while it has none.
void ListViewSetEmptyText(Window* list, const std::string& sjisText);
std::string ListViewGetEmptyText(const Window* list);
// What the player's click on a row does: selection, then LVN_ITEMCHANGED to the parent.
void ListViewClickItem(Window* list, int index);

// Trackbars.
void TrackbarSetRange(Window* trackbar, int minimum, int maximum);
void TrackbarSetPos(Window* trackbar, int position);
int TrackbarGetPos(const Window* trackbar);
int TrackbarGetMin(const Window* trackbar);
int TrackbarGetMax(const Window* trackbar);
// What dragging the thumb does: the position moves (clamped to the range) and the
// parent gets WM_HSCROLL with TB_THUMBTRACK, then TB_ENDTRACK when `release`.
void TrackbarDrag(Window* trackbar, int position, bool release);

// Tooltip windows: owned by a dialog; a tool shows its text while the pointer rests on
// an enabled control.
Window* CreateToolTips(Window* owner, unsigned style);
void ToolTipsSetMaxTipWidth(Window* tooltips, int width);
void ToolTipsSetAutoPop(Window* tooltips, int milliseconds);
void ToolTipsAddTool(Window* tooltips, Window* control, const std::string& sjisText, unsigned flags);
// The text of the tool of a control ("" when it has none).
std::string ToolTipsGetText(const Window* tooltips, const Window* control);

// Drawing that the dialog procedure does itself (owner-drawn tabs, label colours).
class DrawContext;
COLORREF GetSysColor(int index);
COLORREF SetTextColor(DrawContext* dc, COLORREF color);
int SetBkMode(DrawContext* dc, int mode);
bool TextOut(DrawContext* dc, int x, int y, const std::string& sjisText);

struct LogFont {
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    uint8_t charSet = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName;  // Shift-JIS
};
// Every dialog text is drawn with the overlay's Japanese face; a font carries the
// height and the underline of its record.
struct Font {
    LogFont record;
};
Font* CreateFontIndirect(const LogFont& record);
void DeleteFont(Font* font);
Font* SelectFont(DrawContext* dc, Font* font);
// What the platform keeps of a label's colours (WM_CTLCOLORSTATIC) for drawing it.
struct LabelLook {
    bool custom = false;
    COLORREF textColor = 0;
    bool underline = false;
};
LabelLook GetLabelLook(const Window* label);
// The texts that WM_DRAWITEM drew into a control's item, with their colours (tests and
// the drawing read them).
struct DrawnText {
    int x = 0, y = 0;
    COLORREF color = 0;
    std::string sjisText;
};
std::vector<DrawnText> GetOwnerDrawnTexts(const Window* control, int item);

// Asks the procedures of the shown dialogs for what they draw themselves; the modal
// loop does it between frames.
void RefreshDialogDrawing();

// Tests script modal dialogs through this hook: it is called each time a modal loop
// finds no message waiting, with that loop's dialog; with the test clock on, the loop
// never sleeps, so the hook drives time.
namespace dialog_test {
void SetIdleHook(std::function<void(Window* dialog)> hook);
}  // namespace dialog_test

}  // namespace plat
