// Menus as data: the items of a menu bar with their pop-ups, and the item states
// (enabled, greyed, checked) that the program's menu code sets and reads. The
// platform draws them; a chosen item reaches the owner window as WM_COMMAND.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace plat {

struct MenuItem {
    unsigned id = 0;           // command id; 0 for separators and pop-ups
    std::string text;          // Shift-JIS; "&" marks the access key, "\t" starts the key name
    unsigned state = 0;        // MF_GRAYED, MF_DISABLED, MF_CHECKED
    bool separator = false;
    std::vector<MenuItem> popup;  // non-empty: the item opens this pop-up
};

class Menu {
public:
    std::vector<MenuItem> items;

    // Finds an item by command id anywhere in the menu.
    MenuItem* Find(unsigned id);
    const MenuItem* Find(unsigned id) const;
};

// The text of a menu item or control without its Windows markup: "&" before an access
// key is dropped ("&&" is an ampersand); double-byte characters are kept whole.
std::string StripAccessKeyMarks(const std::string& sjis);

// The state of an item (MF_GRAYED | MF_DISABLED | MF_CHECKED), or kMenuItemMissing.
unsigned GetMenuState(const Menu* menu, unsigned id);
// Enable with MF_ENABLED, MF_GRAYED or MF_DISABLED; answers the previous state bits or
// kMenuItemMissing.
unsigned EnableMenuItem(Menu* menu, unsigned id, unsigned enable);
unsigned CheckMenuItem(Menu* menu, unsigned id, unsigned check);

}  // namespace plat
