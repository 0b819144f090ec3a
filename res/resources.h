// The program's resources besides strings: menus, accelerator tables and icons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/accelerator.h"
#include "platform/menu.h"

namespace res {

// A new copy of the menu (null for an unknown id), as loading a menu resource gives one.
std::unique_ptr<plat::Menu> LoadMenu(unsigned id);
// The accelerator table (null for an unknown id).
const plat::AcceleratorTable* LoadAccelerators(unsigned id);

struct Icon {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};
// False for an unknown id.
bool LoadIcon(unsigned id, Icon* icon);

}  // namespace res
