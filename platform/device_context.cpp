/*
 * Passes text queries on to the font selected in the context; with no font selected they fail
 * through their return value and leave the outputs untouched.
 */
#include "platform/device_context.h"

namespace plat {

bool DeviceContext::GetTextMetrics(TextMetrics* metrics) const {
    if (!font_) return false;
    if (metrics) *metrics = font_->GetTextMetrics();
    return true;
}

uint32_t DeviceContext::GetGlyphOutline(uint16_t code, GlyphMetrics* metrics, uint32_t bufferSize,
                                        uint8_t* buffer) const {
    if (!font_) return kGlyphError;
    return font_->GetGlyphGray8(code, metrics, bufferSize, buffer);
}

}  // namespace plat
