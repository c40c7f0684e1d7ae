// Menus: CreatePopupMenu, the calls that change a menu's items, and
// DestroyMenu. A menu lives in a table of the process, reached by its handle;
// handles are never reused, so a destroyed menu's handle stays invalid.
#include "menus.h"

#include "handle_table.h"

namespace platform::user {
namespace {

using MenuTable = platform::HandleTable<HMENU, std::vector<MenuItem>>;

MenuTable& Table() {
    // Small numbers that no pointer uses, stepped by 4 as other handles are.
    static auto* table = new MenuTable(0x4000, 4);  // outlives static destructors
    return *table;
}

// The item a position or a command id names, or end() when there is none.
std::vector<MenuItem>::iterator Locate(std::vector<MenuItem>& items, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < items.size() ? items.begin() + item : items.end();
    for (auto it = items.begin(); it != items.end(); ++it)
        if (!it->Separator() && it->id == item) return it;
    return items.end();
}

// Runs `change` on the menu's items under the table's lock; false (and the
// error set) when the handle is no menu.
template <typename Change>
bool WithItems(HMENU menu, Change change) {
    if (Table().With(menu, change)) return true;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return false;
}

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

}  // namespace

std::optional<std::vector<MenuItem>> MenuItems(HMENU menu) {
    std::optional<std::vector<MenuItem>> copy;
    WithItems(menu, [&](std::vector<MenuItem>& items) { copy = items; });
    return copy;
}

}  // namespace platform::user

using platform::user::MenuItem;

HMENU CreatePopupMenu() {
    return platform::user::Table().Add({});
}

BOOL DestroyMenu(HMENU menu) {
    if (!platform::user::Table().Remove(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    using namespace platform::user;
    if (flags & MF_POPUP) {
        // Soft-key menus are one level deep.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    MenuItem item;
    item.flags = flags & (MF_SEPARATOR | kStateFlags);
    if (!item.Separator()) {
        item.id = UINT(id);
        item.text = text ? text : u"";
    }
    bool found = true;
    bool ok = WithItems(menu, [&](std::vector<MenuItem>& items) {
        // By position, one past the end (or -1) appends; by command, the id
        // must be there.
        auto at = items.end();
        if (flags & MF_BYPOSITION) {
            if (position < items.size()) at = items.begin() + position;
        } else if (position != UINT(-1)) {
            at = Locate(items, position, flags);
            found = at != items.end();
        }
        if (found) items.insert(at, std::move(item));
    });
    if (ok && !found) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return ok && found ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    return InsertMenuW(menu, UINT(-1), (flags & ~MF_BYPOSITION) | MF_BYPOSITION, id, text);
}

// A menu's items own nothing else here, so removing and deleting are the same.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    using namespace platform::user;
    bool found = false;
    bool ok = WithItems(menu, [&](std::vector<MenuItem>& items) {
        auto at = Locate(items, position, flags);
        found = at != items.end();
        if (found) items.erase(at);
    });
    if (ok && !found) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return ok && found ? TRUE : FALSE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return DeleteMenu(menu, position, flags);
}

namespace {

// Replaces the item's bits of `mask` with those of `value`; the previous
// state, or -1 when the item (or the menu) is not there.
long ChangeState(HMENU menu, UINT item, UINT flags, UINT mask, UINT value) {
    using namespace platform::user;
    long previous = -1;
    WithItems(menu, [&](std::vector<MenuItem>& items) {
        auto at = Locate(items, item, flags);
        if (at == items.end()) return;
        previous = long(at->flags & kStateFlags);
        at->flags = (at->flags & ~mask) | (value & mask);
    });
    return previous;
}

}  // namespace

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    return BOOL(ChangeState(menu, item, enable & MF_BYPOSITION, MF_GRAYED | MF_DISABLED, enable));
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    return DWORD(ChangeState(menu, item, check & MF_BYPOSITION, MF_CHECKED, check));
}

int GetMenuItemCount(HMENU menu) {
    int count = -1;
    platform::user::WithItems(menu,
                              [&](std::vector<MenuItem>& items) { count = int(items.size()); });
    return count;
}
