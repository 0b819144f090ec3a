// The Win32 numbers and records of dialogs and common controls that the game's dialog
// code speaks (messages, notifications, owner drawing). They keep their Windows values.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace plat {
class DrawContext;
}

// Messages.
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_DRAWITEM = 0x002B;
constexpr uint32_t WM_NOTIFY = 0x004E;

// Button states.
constexpr unsigned BST_UNCHECKED = 0;
constexpr unsigned BST_CHECKED = 1;

// Notification codes of WM_COMMAND.
constexpr unsigned BN_CLICKED = 0;
constexpr unsigned STN_CLICKED = 0;

// Notification codes of WM_NOTIFY (negative numbers as Windows stores them).
constexpr unsigned LVN_ITEMCHANGED = 0u - 101u;
constexpr unsigned TCN_SELCHANGE = 0u - 551u;
constexpr unsigned TCN_SELCHANGING = 0u - 552u;

// Trackbar scroll codes of WM_HSCROLL (low word of wParam; the position in the high word).
constexpr unsigned TB_THUMBPOSITION = 4;
constexpr unsigned TB_THUMBTRACK = 5;
constexpr unsigned TB_ENDTRACK = 8;

// Owner drawing.
constexpr unsigned ODT_TAB = 101;
constexpr unsigned ODA_DRAWENTIRE = 0x0001;
constexpr unsigned ODS_SELECTED = 0x0001;
constexpr unsigned ODS_DISABLED = 0x0004;

// System colours and background modes.
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// What a WM_CTLCOLORSTATIC answer gives for a label drawn on a transparent background.
constexpr intptr_t NULL_BRUSH_HANDLE = 5;

// The dialog's answer slot of a message (SetWindowLong index).
constexpr int DWLP_MSGRESULT = 0;

// Tooltip styles and tool flags.
constexpr unsigned TTS_ALWAYSTIP = 0x01;
constexpr unsigned TTF_SUBCLASS = 0x0010;

// Font record values.
constexpr int FW_NORMAL = 400;
constexpr uint8_t SHIFTJIS_CHARSET = 128;

using COLORREF = uint32_t;  // 0x00BBGGRR
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
constexpr uintptr_t MAKEWPARAM(unsigned lo, unsigned hi) { return (lo & 0xFFFF) | (static_cast<uintptr_t>(hi & 0xFFFF) << 16); }

struct NMHDR {
    plat::Window* hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    unsigned code = 0;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    unsigned uNewState = 0;
    unsigned uOldState = 0;
    intptr_t lParam = 0;
};
constexpr unsigned LVIS_SELECTED = 0x0002;

struct DRAWITEMSTRUCT {
    unsigned CtlType = 0;
    unsigned CtlID = 0;
    unsigned itemID = 0;
    unsigned itemAction = 0;
    unsigned itemState = 0;
    plat::Window* hwndItem = nullptr;
    plat::DrawContext* hDC = nullptr;
    plat::Rect rcItem;  // in the control's client coordinates
    uintptr_t itemData = 0;
};
