// The Win32 numbers that the game's code speaks: message ids, message-box types and
// answers, show commands and virtual keys. They are part of the program's behaviour
// (menus, accelerators and hooks compare them), so they keep their Windows values.
#pragma once

#include <cstdint>

// Message-box button sets, icons and answers.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_TOPMOST = 0x40000;
// Button set and icon are numbers in their own hex digit, not single bits, so mask before
// comparing. MB_YESNO with MB_ICONQUESTION is 0x24; the masks give back 0x04 and 0x20. Testing a
// bit would mislead, as MB_ICONWARNING (0x30) contains both MB_ICONERROR and MB_ICONQUESTION.
constexpr unsigned MB_BUTTON_MASK = 0x0F;
constexpr unsigned MB_ICON_MASK = 0xF0;

// Answers start at 1, which leaves 0 free to mean that no button was chosen.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// The same value as SW_SHOWMAXIMIZED, so one switch cannot have a case for both.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Window messages.
constexpr uint32_t WM_NULL = 0x0000;
// Reaches the window's procedure from inside CreateMain or CreateChild, before the caller has
// received the window pointer.
constexpr uint32_t WM_CREATE = 0x0001;
// Window::Destroy calls the procedure with this after the children are gone but while the window
// itself is still registered, so IsWindow still holds for it.
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
// PeekMessage makes this from the set of invalidated windows once it finds no other message
// waiting, so several invalidations before that merge into one paint.
constexpr uint32_t WM_PAINT = 0x000F;
// DefWindowProc answers this by destroying the window; a procedure that handles it without passing
// it on keeps the window alive.
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_MOUSEACTIVATE = 0x0021;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t WM_NCACTIVATE = 0x0086;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
// Each system variant lies 4 above its plain message: 0x0100 and 0x0104, 0x0101 and 0x0105, 0x0102
// and 0x0106.
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
// lParam holds GCS_ flags telling which parts are available.
constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
// DispatchDueTimer sends this straight to the procedure, so it does not pass through the message
// queue.
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_INITMENU = 0x0116;
constexpr uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr uint32_t WM_MENUSELECT = 0x011F;
constexpr uint32_t WM_ENTERIDLE = 0x0121;
constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
// TranslateButton produces only downs and ups, so it reports the second click of a pair as another
// WM_LBUTTONDOWN.
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr uint32_t WM_EXITMENULOOP = 0x0212;
constexpr uint32_t WM_SIZING = 0x0214;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr uint32_t WM_MOVING = 0x0216;
constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
constexpr uint32_t WM_TOUCH = 0x0240;
constexpr uint32_t WM_IME_SETCONTEXT = 0x0281;
constexpr uint32_t WM_IME_NOTIFY = 0x0282;
constexpr uint32_t WM_IME_CHAR = 0x0286;
constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr uint32_t WM_USER = 0x0400;
// On Windows, numbers from WM_USER up to here belong to a window class, and those from here to
// 0xBFFF to the application.
constexpr uint32_t WM_APP = 0x8000;

// WM_ACTIVATE states.
constexpr unsigned WA_INACTIVE = 0;
constexpr unsigned WA_ACTIVE = 1;
// Both active states are non-zero, so code that only asks whether the window is active compares
// with WA_INACTIVE.
constexpr unsigned WA_CLICKACTIVE = 2;

// WM_SIZE kinds.
constexpr unsigned SIZE_RESTORED = 0;
constexpr unsigned SIZE_MINIMIZED = 1;
constexpr unsigned SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND commands.
constexpr unsigned SC_SIZE = 0xF000;
constexpr unsigned SC_MOVE = 0xF010;
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_MAXIMIZE = 0xF030;
// Windows keeps the low four bits of the command for itself, so DefWindowProc compares wParam &
// 0xFFF0; 0xF063 still counts as SC_CLOSE.
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_KEYMENU = 0xF100;
constexpr unsigned SC_RESTORE = 0xF120;
constexpr unsigned SC_SCREENSAVE = 0xF140;
constexpr unsigned SC_MONITORPOWER = 0xF170;

// Virtual keys.
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
// Windows' name for the Alt key, not for a menu command.
constexpr unsigned VK_MENU = 0x12;
constexpr unsigned VK_PAUSE = 0x13;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
// Function keys are consecutive, so F(n) is VK_F1 + n - 1: F10 is 0x70 + 9 = 0x79. Letters and
// digits need no names, as their codes are the ASCII capitals and digits.
constexpr unsigned VK_F1 = 0x70;
constexpr unsigned VK_F2 = 0x71;
constexpr unsigned VK_F3 = 0x72;
constexpr unsigned VK_F4 = 0x73;
constexpr unsigned VK_F5 = 0x74;
constexpr unsigned VK_F6 = 0x75;
constexpr unsigned VK_F7 = 0x76;
constexpr unsigned VK_F8 = 0x77;
constexpr unsigned VK_F9 = 0x78;
constexpr unsigned VK_F10 = 0x79;
constexpr unsigned VK_F11 = 0x7A;
constexpr unsigned VK_F12 = 0x7B;
// TranslateKey records key state under these sided codes but puts the sideless ones in messages:
// 0xA0 and 0xA1 both arrive as VK_SHIFT.
constexpr unsigned VK_LSHIFT = 0xA0;
constexpr unsigned VK_RSHIFT = 0xA1;
constexpr unsigned VK_LCONTROL = 0xA2;
constexpr unsigned VK_RCONTROL = 0xA3;
constexpr unsigned VK_LMENU = 0xA4;
constexpr unsigned VK_RMENU = 0xA5;

// Mouse-key flags of mouse messages.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
// These are bits and combine: the left button with Control held is 0x0009.
constexpr unsigned MK_MBUTTON = 0x0010;
// The amount for one wheel notch; a message of -240 stands for two notches towards the user.
constexpr int WHEEL_DELTA = 120;

// Hit-test codes (WM_SETCURSOR, WM_NCHITTEST).
constexpr unsigned HTCAPTION = 2;
constexpr unsigned HTCLIENT = 1;
constexpr unsigned HTSYSMENU = 3;
constexpr unsigned HTMENU = 5;
constexpr unsigned HTLEFT = 10;
constexpr unsigned HTRIGHT = 11;
constexpr unsigned HTTOP = 12;
constexpr unsigned HTTOPLEFT = 13;
constexpr unsigned HTTOPRIGHT = 14;
constexpr unsigned HTBOTTOM = 15;
constexpr unsigned HTBOTTOMLEFT = 16;
constexpr unsigned HTBOTTOMRIGHT = 17;

// Menu item flags and states.
constexpr unsigned MF_BYCOMMAND = 0x0000;
constexpr unsigned MF_ENABLED = 0x0000;
constexpr unsigned MF_UNCHECKED = 0x0000;
// The enabled and unchecked states are zero and cannot be tested with &. Enabled means that
// neither this bit nor MF_DISABLED is set.
constexpr unsigned MF_GRAYED = 0x0001;
constexpr unsigned MF_DISABLED = 0x0002;
constexpr unsigned MF_CHECKED = 0x0008;
constexpr unsigned MF_POPUP = 0x0010;
constexpr unsigned MF_SEPARATOR = 0x0800;
constexpr unsigned MF_BYPOSITION = 0x0400;
// Has every bit set, so compare with it before testing flags; otherwise a missing item looks
// greyed, disabled and checked. Window::IsCloseEnabled follows that order.
constexpr unsigned kMenuItemMissing = 0xFFFFFFFFu;

// Accelerator flags.
constexpr unsigned FVIRTKEY = 0x01;
// Modifier bits add to FVIRTKEY, which says that the key is a virtual key rather than a character:
// Ctrl+Shift+F5 has flags 0x0D.
constexpr unsigned FSHIFT = 0x04;
constexpr unsigned FCONTROL = 0x08;
constexpr unsigned FALT = 0x10;

// Touch input flags.
constexpr unsigned TOUCHEVENTF_MOVE = 0x0001;
constexpr unsigned TOUCHEVENTF_DOWN = 0x0002;
constexpr unsigned TOUCHEVENTF_UP = 0x0004;

// IME composition parts and notifications.
constexpr unsigned GCS_COMPSTR = 0x0008;
constexpr unsigned GCS_COMPCLAUSE = 0x0020;
constexpr unsigned GCS_CURSORPOS = 0x0080;
// A composition update from TranslateTextEditing carries this and the three parts above, 0x01A8
// together; a finished text carries the two result parts below, 0x1800.
constexpr unsigned GCS_DELTASTART = 0x0100;
constexpr unsigned GCS_RESULTSTR = 0x0800;
constexpr unsigned GCS_RESULTCLAUSE = 0x1000;
// Shares the value 8 with GCS_COMPSTR and IME_SMODE_PHRASEPREDICT; the families are separate and
// must not be mixed.
constexpr unsigned IMN_SETOPENSTATUS = 0x0008;
constexpr unsigned NI_COMPOSITIONSTR = 0x0015;
constexpr unsigned CPS_CANCEL = 0x0004;
constexpr unsigned IME_SMODE_PHRASEPREDICT = 0x0008;

// System metrics and window placement.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYMENU = 15;
constexpr unsigned SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch things off, so 0 asks for a move, a resize and a reordering. Together
// with SWP_NOSIZE this leaves the rectangle alone.
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_SHOWWINDOW = 0x0040;
constexpr unsigned SWP_HIDEWINDOW = 0x0080;

// Window styles.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_MINIMIZE = 0x20000000u;
// Two bits, WS_BORDER and WS_DLGFRAME. A test for a title bar must compare the masked value with
// WS_CAPTION, since a plain border alone already makes it non-zero.
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_DLGFRAME = 0x00400000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_THICKFRAME = 0x00040000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000u;
constexpr uint32_t WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
// Equals WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX and WS_MAXIMIZEBOX combined.
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000u;
// Negative because Windows uses offsets from 0 upwards for a window's extra bytes.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;

// Low and high words of message parameters.
constexpr unsigned LOWORD(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
// Unsigned, like LOWORD: a packed -15 comes out as 65521, so coordinates need the signed readers
// below.
constexpr unsigned HIWORD(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
// Masking lo stops its sign bits from overwriting the high word, and shifting hi as unsigned drops
// its upper bits. MAKELPARAM(300, -15) gives 0xFFF1012C. Values outside 16 bits are cut without
// notice.
constexpr intptr_t MAKELPARAM(int lo, int hi) {
    return static_cast<intptr_t>(static_cast<uint32_t>((static_cast<uint32_t>(lo) & 0xFFFF) | (static_cast<uint32_t>(hi) << 16)));
}
// Signed coordinates packed in a message parameter.
constexpr int GET_X_LPARAM(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
// The cast to 16 bits restores the sign: 0xFFF1012C reads back as x = 300 and y = -15.
constexpr int GET_Y_LPARAM(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
// Undoes the packing of WM_MOUSEWHEEL: 0xFF880000 gives -120, whatever key flags are in the low
// word.
constexpr int GET_WHEEL_DELTA_WPARAM(uintptr_t w) { return static_cast<int16_t>((w >> 16) & 0xFFFF); }


// A rectangle as Win32 gives it: left and top inside, right and bottom just outside.
struct RECT {
    int32_t left;
    int32_t top;
    // Width is right - left with no + 1: left 10 and right 110 cover 100 columns, the last being
    // 109.
    int32_t right;
    int32_t bottom;
};


// The geometry header of a device-independent bitmap (40 bytes, as bitmap files store it).
// A positive height means the rows are stored bottom-up.
constexpr uint32_t BI_RGB = 0;

// The field order and widths are the file format: 12 bytes, two 16-bit fields, then 24 bytes make
// 40 without padding. Reordering or widening a field breaks reading headers directly from a file.
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    // May be negative for rows stored top-down, so take the absolute value before computing sizes.
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    // May be 0 for BI_RGB; the size then follows from the geometry, with rows padded to 4 bytes.
    // Three 24-bit pixels take 9 bytes, stored as 12.
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    // Zero means the full palette for the bit depth, for example 256 entries at 8 bits, not an
    // empty one.
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes in bitmap files");


// File creation dispositions, seek origins and the failure values of size and position.
constexpr uint32_t CREATE_NEW = 1;
constexpr uint32_t CREATE_ALWAYS = 2;
// This and TRUNCATE_EXISTING fail when the file is missing, CREATE_NEW fails when it exists, and
// the other two accept either case.
constexpr uint32_t OPEN_EXISTING = 3;
constexpr uint32_t OPEN_ALWAYS = 4;
constexpr uint32_t TRUNCATE_EXISTING = 5;
constexpr uint32_t FILE_BEGIN = 0;
constexpr uint32_t FILE_CURRENT = 1;
constexpr uint32_t FILE_END = 2;
// Also a possible low half of a 64-bit size, so on its own the value does not prove a failure for
// very large files.
constexpr uint32_t INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr uint32_t INVALID_SET_FILE_POINTER = 0xFFFFFFFF;


// The smallest and largest sizes a window may take, asked with WM_GETMINMAXINFO.
struct MINMAXINFO {
    // Serves for positions as well as sizes: ptMaxPosition is the place of the maximised window's
    // corner.
    struct Size {
        int32_t x;
        int32_t y;
    };
    Size ptReserved;
    Size ptMaxSize;
    Size ptMaxPosition;
    // The track sizes limit resizing by the user, while ptMaxSize applies to the maximised window.
    Size ptMinTrackSize;
    Size ptMaxTrackSize;
};
