/*
 * Formats the seconds left before taking one off, so 15 calls show 15 to 1.
 */
#include "frame/display_countdown.h"

#include "core/str_util.h"
#include "frame/display_dialog_texts.h"

bool CCountDown::Tick(std::string* label) {
    if (m_Remaining == 0) return false;
    *label = FormatString("%2u", m_Remaining) + display_texts::kCountDown;
    --m_Remaining;
    return true;
}
