/*
 * Maps the button bits of a box type to its row of buttons and to the answer given without a
 * choice; an unknown kind counts as a lone OK.
 */
#include "platform/message_box_buttons.h"

#include "platform/win_defs.h"

namespace plat::message_box_buttons {

std::vector<Button> For(unsigned type) {
    switch (type & MB_BUTTON_MASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "中止"}, {IDRETRY, "再試行"}, {IDIGNORE, "無視"}};
    case MB_YESNOCANCEL: return {{IDYES, "はい"}, {IDNO, "いいえ"}, {IDCANCEL, "キャンセル"}};
    case MB_YESNO: return {{IDYES, "はい"}, {IDNO, "いいえ"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "再試行"}, {IDCANCEL, "キャンセル"}};
    default: return {{IDOK, "OK"}};
    }
}

int SafeAnswer(unsigned type) {
    // Each answer must be the id of a button that For lists for the same type, so a new kind needs
    // a case in both switches.
    switch (type & MB_BUTTON_MASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

}  // namespace plat::message_box_buttons
