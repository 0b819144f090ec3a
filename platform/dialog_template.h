// Dialog templates as data: the dialog's caption and client size and its controls with
// their ids, kinds, texts and rectangles. The program's resources hold them; the
// platform builds a dialog from one (platform/dialog.h).
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace plat {

enum class ControlKind {
    PushButton,     // sends BN_CLICKED
    DefPushButton,  // the button that Enter presses
    RadioButton,    // auto radio: a click checks it and clears the others of its group
    CheckBox,       // auto check box: a click toggles it
    Label,          // static text; with `notify` it sends STN_CLICKED and WM_SETCURSOR
    GroupBox,       // a frame with a caption
    Tab,            // tab control; `ownerDraw` asks the dialog to draw the tab labels
    ListView,       // report-style list: columns, single full-row selection, grid lines
    Trackbar,       // horizontal trackbar: sends WM_HSCROLL
};

enum class TextAlign { Left, Center, Right };

struct ControlTemplate {
    int id = -1;  // -1: a control the code never addresses
    ControlKind kind = ControlKind::Label;
    std::string text;  // Shift-JIS
    Rect rect;         // in the dialog's client area, pixels
    bool group = false;     // starts a group of radio buttons
    bool disabled = false;  // created disabled
    bool notify = false;    // labels: report clicks and ask for the cursor
    bool ownerDraw = false; // tabs: labels drawn by the dialog (WM_DRAWITEM)
    TextAlign align = TextAlign::Left;
};

struct DialogTemplate {
    unsigned id = 0;
    std::string caption;  // Shift-JIS; a child dialog (a page) has none
    int width = 0;        // client size, pixels
    int height = 0;
    bool child = false;   // a page inside another dialog: no caption, no frame
    std::vector<ControlTemplate> controls;
};

}  // namespace plat
