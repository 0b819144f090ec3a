/*
 * Finds menu items by command id through nested pop-ups, reads and changes their state bits, and
 * takes the access-key marks out of Shift-JIS text. The state functions share one lookup, accept a
 * null menu, and answer kMenuItemMissing when nothing is found, so a caller must test for that
 * value before reading bits from the answer.
 */
#include "platform/menu.h"

#include "platform/sjis.h"
#include "platform/win_defs.h"

namespace plat {
namespace {

MenuItem* FindIn(std::vector<MenuItem>& items, unsigned id) {
    for (MenuItem& item : items) {
        // Separators and items that open a pop-up never match, so an id of 0 does not find them.
        // The search goes depth first, and the first of two equal ids wins.
        if (!item.separator && item.popup.empty() && item.id == id) return &item;
        if (MenuItem* found = FindIn(item.popup, id)) return found;
    }
    return nullptr;
}

}  // namespace

std::string StripAccessKeyMarks(const std::string& sjis) {
    std::string text;
    for (size_t i = 0; i < sjis.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(sjis[i]);
        // A lead byte that ends the text has no partner and is copied alone by the last branch.
        if (IsSjisLeadByte(c) && i + 1 < sjis.size()) {
            text += sjis[i];
            text += sjis[++i];
        } else if (c == '&') {
            // The second "&" of a pair is copied and skipped, so "&&&X" becomes "&X"; a single "&"
            // at the end just disappears.
            if (i + 1 < sjis.size() && sjis[i + 1] == '&') text += sjis[++i];
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

MenuItem* Menu::Find(unsigned id) { return FindIn(items, id); }
const MenuItem* Menu::Find(unsigned id) const { return const_cast<Menu*>(this)->Find(id); }

unsigned GetMenuState(const Menu* menu, unsigned id) {
    const MenuItem* item = menu ? menu->Find(id) : nullptr;
    return item ? item->state : kMenuItemMissing;
}

unsigned EnableMenuItem(Menu* menu, unsigned id, unsigned enable) {
    MenuItem* item = menu ? menu->Find(id) : nullptr;
    if (!item) return kMenuItemMissing;
    unsigned previous = item->state & (MF_GRAYED | MF_DISABLED);
    // Only these two bits are replaced: a check mark survives, and other bits in enable are
    // ignored.
    item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

unsigned CheckMenuItem(Menu* menu, unsigned id, unsigned check) {
    MenuItem* item = menu ? menu->Find(id) : nullptr;
    if (!item) return kMenuItemMissing;
    unsigned previous = item->state & MF_CHECKED;
    item->state = (item->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

}  // namespace plat
