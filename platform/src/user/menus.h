// Menus as objects of the process: what the popup menu of a soft key shows.
// The menu bar makes them from its resource and the program changes them with
// InsertMenuW, DeleteMenu …; the popup reads them afresh each time it opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user {

struct MenuItem {
    UINT flags = 0;  // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
    UINT id = 0;
    std::u16string text;

    bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool Enabled() const { return !Separator() && !(flags & (MF_GRAYED | MF_DISABLED)); }
};

// A copy of the menu's items, or nothing when `menu` is no menu.
std::optional<std::vector<MenuItem>> MenuItems(HMENU menu);

}  // namespace platform::user
