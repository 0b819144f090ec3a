// The keys that screen parts handle, by DirectInput scan code (the codes of
// CInput::Query below 256).
#pragma once

enum : int {
    KEY_ESCAPE = 1,
    KEY_BACKSPACE = 14,
    KEY_TAB = 15,
    KEY_RETURN = 28,
    KEY_SPACE = 57,
    KEY_NUMPAD0 = 82,
    KEY_NUMPAD_ENTER = 156,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_PAGE_UP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_PAGE_DOWN = 209,
    KEY_DELETE = 211,
};
