/*
 * Turns a flat list of display modes into the items a page shows, then picks the one to select.
 * Modes keep their incoming order, so the first 32-bit entry of a size is the one listed. The
 * selection is looked up in the finished list, so a wanted size that was filtered out falls
 * through to the next candidate.
 */
#include "core/display_mode_list.h"

#include "core/str_util.h"

std::string DepthText(unsigned bits) {
    switch (bits) {
    case 8: return FormatString("%2u Bit Color（ 256 Color ）", bits);
    case 16: return FormatString("%2u Bit Color（ Hi Color ）", bits);
    case 24: return FormatString("%2u Bit Color（ Full Color ）", bits);
    case 32: return FormatString("%2u Bit Color（ True Color ）", bits);
    default: return FormatString("%2u Bit Color", bits);
    }
}

namespace {

bool SameSize(const DisplayModeInfo& mode, ScreenSize size) {
    // The sign tests must come first: the cast would turn -1 into 4294967295 and compare that.
    return size.width >= 0 && size.height >= 0 && mode.width == static_cast<unsigned>(size.width) &&
           mode.height == static_cast<unsigned>(size.height);
}

int FindSize(const std::vector<DisplayModeListItem>& items, ScreenSize size) {
    for (size_t i = 0; i < items.size(); ++i)
        if (SameSize(items[i].mode, size)) return static_cast<int>(i);
    return -1;
}

}  // namespace

DisplayModeList BuildDisplayModeList(const DisplayModeListInput& input) {
    DisplayModeList list;
    for (const DisplayModeInfo& mode : input.modes) {
        if (mode.bitsPerPixel != 32) continue;
        // Compared as signed 64-bit values, so that no size wraps. Falling short in one dimension
        // is enough: 800 × 400 is dropped for a 640 × 480 picture.
        if (!input.showAll && (static_cast<int64_t>(mode.width) < input.logical.width ||
                               static_cast<int64_t>(mode.height) < input.logical.height))
            continue;
        if (FindSize(list.items, {static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height)}) >= 0) continue;
        DisplayModeListItem item;
        item.mode = mode;
        item.text = FormatString("%4u × %4u %s", mode.width, mode.height, DepthText(mode.bitsPerPixel).c_str());
        if (SameSize(mode, input.desktop)) item.text += "　　★";
        list.items.push_back(item);
    }
    list.select = FindSize(list.items, input.edited);
    if (list.select < 0) list.select = FindSize(list.items, input.settingsMode);
    if (list.select < 0) list.select = FindSize(list.items, input.desktop);
    return list;
}
