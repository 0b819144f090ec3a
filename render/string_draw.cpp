#include "render/string_draw.h"

#include "core/config_accessors.h"
#include "platform/sjis.h"
#include "render/font_dib.h"
#include "render/layer.h"

namespace {

// The pen moves as 32-bit machine words do: a step past the range wraps around rather
// than being undefined.
int32_t Step(int32_t value, int64_t by) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by));
}

}  // namespace

void DrawStringWith(STRING_DRAW_PARAM& request, CFontDIB* font, const LineStartRule& lineStart) {
    if (GetConfigInt(config_keys::kSceneSkip) == 1) return;
    if (!font || !request.target) return;
    const std::string& text = request.text;
    const char* bytes = text.c_str();
    const int64_t half = request.halfWidth;
    const int64_t lineHeight = request.lineHeight;
    size_t position = 0;
    while (position < text.size() && bytes[position] != '\0') {
        const char* character = bytes + position;
        // A lead byte in the last place takes the terminating 0 with it.
        const size_t n = plat::IsSjisLeadByte(static_cast<unsigned char>(character[0])) ? 2 : 1;
        if (request.lineStartCheck == 1 && lineStart)
            lineStart(character, request.x, request.y, static_cast<int>(2 * half), request.lineHeight, request.area);
        // A line that ends exactly at the bottom still takes its characters.
        if (request.y + lineHeight > request.area.bottom) break;
        font->DrawChar(character, request.x, request.y, request.colour, request.edgeColour, request.target,
                       request.flags);
        request.x = Step(request.x, static_cast<int64_t>(n) * half);
        if (request.lineStartCheck == 0 && request.x >= request.area.right) {
            request.x = request.area.left;
            request.y = Step(request.y, lineHeight);
            // An automatic wrap needs the whole new line above the bottom.
            if (request.y + lineHeight >= request.area.bottom) break;
        }
        position += n;
    }
}
