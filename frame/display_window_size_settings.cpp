/*
 * Tracks one editing session of the window size: Begin takes the picture's size and the current
 * window size, Position and SizeForFactor convert between pixels and scale, and Commit or Revert
 * writes the settings.
 */
#include "frame/display_window_size_settings.h"

#include <cmath>

#include "core/str_util.h"

void CWindowSizeSettings::Begin() {
    m_Logical = GetOriginalSize();
    // A damaged setting must not divide by zero: an empty picture counts as one pixel.
    if (m_Logical.width <= 0) m_Logical.width = 1;
    if (m_Logical.height <= 0) m_Logical.height = 1;
    m_Initial = GetWindowSize();
    m_Edited = m_Initial;
}

int CWindowSizeSettings::Position() const {
    return static_cast<int>(static_cast<double>(m_Edited.width) / m_Logical.width * 100.0);
}

// The height comes from the already truncated width, so both follow one rounding: 1280 x 720 at
// 0.75 gives width 960 and height 0.5625 * 960 = 540.
ScreenSize CWindowSizeSettings::SizeForFactor(double factor) const {
    int32_t width = static_cast<int32_t>(m_Logical.width * factor);
    int32_t height = static_cast<int32_t>(static_cast<double>(m_Logical.height) / m_Logical.width * width);
    return {width, height};
}

std::string CWindowSizeSettings::SizeText() const { return FormatString("%d x %d", m_Edited.width, m_Edited.height); }

void CWindowSizeSettings::Commit() const {
    SetConfigInt(config_keys::kScreenWindowWidth, m_Edited.width);
    SetConfigInt(config_keys::kScreenWindowHeight, m_Edited.height);
}

double CWindowSizeSettings::Revert() {
    m_Edited = m_Initial;
    Commit();
    return std::trunc(static_cast<double>(m_Initial.width) / m_Logical.width * 100.0) / 100.0;
}
