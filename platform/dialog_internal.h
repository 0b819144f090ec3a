// What the dialog module keeps of its dialogs, controls and tooltip windows, shared by
// its state (dialog.cpp), its modal loop (dialog_loop.cpp) and its drawing
// (dialog_draw.cpp). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace plat {

class DrawContext {
public:
    COLORREF textColor = 0;
    int bkMode = OPAQUE;
    Font* font = nullptr;
    std::vector<DrawnText> texts;
};

namespace dialog_internal {

struct ListItem {
    std::string text;
    intptr_t data = 0;
};

struct ListColumn {
    std::string title;
    int width = 0;
};

struct ControlState {
    ControlTemplate tmpl;
    Window* hwnd = nullptr;
    Window* dialog = nullptr;
    bool enabled = true;
    std::string text;
    unsigned check = BST_UNCHECKED;
    LabelLook look;
    // Tab control.
    std::vector<std::string> tabs;
    int curSel = -1;
    std::map<int, std::vector<DrawnText>> drawnItems;
    // List view.
    std::vector<ListColumn> columns;
    std::vector<ListItem> items;
    int selected = -1;
    int scrollTo = -1;
    std::string emptyText;
    // Trackbar.
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

struct DialogState {
    DialogTemplate tmpl;
    Window* hwnd = nullptr;
    DialogProcedure procedure;
    bool modal = false;
    bool ended = false;
    intptr_t result = 0;
    intptr_t msgResult = 0;
    std::vector<Window*> controls;  // in template order
    // Drawing: where ImGui last put the window, so that a move by the player is kept.
    bool placed = false;
    float placedX = 0, placedY = 0;
};

struct ToolTipState {
    Window* hwnd = nullptr;
    Window* owner = nullptr;
    unsigned style = 0;
    int maxWidth = -1;
    int autoPopMs = 5000;
    std::vector<std::pair<Window*, std::string>> tools;
};

DialogState* FindDialog(const Window* window);
ControlState* FindControl(const Window* window);
std::vector<ToolTipState*> ToolTipsOf(const Window* owner);
// The dialogs shown at the top level (not pages), oldest first.
std::vector<DialogState*> TopLevelDialogs();
// Pages (child dialogs) placed inside a control, oldest first.
std::vector<DialogState*> PagesOf(const Window* control);

// Tab labels sit in a row at the top of the control; the display area lies below them
// inside a frame.
constexpr int kTabHeight = 24;
constexpr int kTabTextPadding = 8;
// The width of a text as the dialogs draw it.
int TextWidth(const std::string& sjisText);
inline int TabLabelWidth(const std::string& sjisText) { return TextWidth(sjisText); }
// The size of a text of several lines as a label draws it, wrapped at `wrapWidth`.
void TextExtent(const std::string& sjisText, int wrapWidth, int* width, int* height);

// Work handed from the drawing to the procedures, run after the frame.
void Defer(std::function<void()> work);
// Runs what was deferred; false when nothing was.
bool RunDeferred();

// Sends WM_COMMAND for a control's notification to its dialog.
void NotifyCommand(ControlState* control, unsigned code);

// The pointer: the control it rests on, reported by the drawing; the loop asks the
// dialog for the cursor (WM_SETCURSOR) between frames.
void NoteHoveredControl(Window* control);
void UpdateCursor();

// The overlay that draws the dialogs is on the screen while any dialog exists.
void AttachOverlay();
void DetachOverlayIfUnused();
// Asks for a new frame (after a change of anything drawn).
void Redraw();
// Whether the drawing waits on time (a tooltip about to show or to hide).
bool DrawingWaitsOnTime();

}  // namespace dialog_internal
}  // namespace plat
