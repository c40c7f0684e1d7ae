// Menus as objects: what each change does to a menu's items, and the calls'
// answers for items and menus that are not there.
#include "menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::user::MenuItem;
using platform::user::MenuItems;

// The menu as text: "id text" per item, "-" for a separator, with "(grayed)"
// and "(checked)" marks.
std::string Describe(HMENU menu) {
    // MenuItems hands back a copy taken under the table's lock, so the text shows the menu as it
    // is at this moment; an empty result means the handle names no menu.
    auto items = MenuItems(menu);
    if (!items) return "no menu";
    std::string out;
    for (const MenuItem& item : *items) {
        if (!out.empty()) out += ", ";
        if (item.Separator()) {
            out += "-";
            continue;
        }
        // Each UTF-16 unit is narrowed to one char, so labels only come out as written when they
        // are plain ASCII.
        out += std::to_string(item.id) + " " + std::string(item.text.begin(), item.text.end());
        if (item.flags & MF_GRAYED) out += " (grayed)";
        if (item.flags & MF_CHECKED) out += " (checked)";
    }
    return out;
}

// A menu of "10 a, -, 11 b".
HMENU Sample() {
    HMENU menu = CreatePopupMenu();
    // AppendMenuW turns every call into an insert by position at UINT(-1), so each item lands
    // after the previous one.
    AppendMenuW(menu, MF_STRING, 10, u"a");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 11, u"b");
    return menu;
}

// One change applied to a fresh Sample menu: what the call must return and how the menu must read
// afterwards.
struct ChangeCase {
    const char* what;
    BOOL (*change)(HMENU);
    BOOL result;
    std::string after;
};

// Failing cases must leave the menu as it was. For example, position 7 is past the three items, so
// the insert appends. Deleting command 0 finds nothing because lookups by command skip separators.
// MF_POPUP is refused outright. The EnableMenuItem and CheckMenuItem cases compare the previous
// state they return, or -1 for an item that is missing.
const ChangeCase kChanges[] = {
    {"insert by position at the front",
     [](HMENU m) { return InsertMenuW(m, 0, MF_BYPOSITION | MF_STRING, 9, u"z"); }, TRUE,
     "9 z, 10 a, -, 11 b"},
    {"insert by position past the end appends",
     [](HMENU m) { return InsertMenuW(m, 7, MF_BYPOSITION | MF_STRING, 12, u"c"); }, TRUE,
     "10 a, -, 11 b, 12 c"},
    {"insert before a command id",
     [](HMENU m) { return InsertMenuW(m, 11, MF_BYCOMMAND | MF_STRING, 12, u"c"); }, TRUE,
     "10 a, -, 12 c, 11 b"},
    {"insert a grayed item",
     [](HMENU m) { return InsertMenuW(m, 1, MF_BYPOSITION | MF_GRAYED, 12, u"c"); }, TRUE,
     "10 a, 12 c (grayed), -, 11 b"},
    {"insert before a missing command id",
     [](HMENU m) { return InsertMenuW(m, 99, MF_BYCOMMAND, 12, u"c"); }, FALSE, "10 a, -, 11 b"},
    {"insert a submenu", [](HMENU m) { return InsertMenuW(m, 0, MF_POPUP, 12, u"c"); }, FALSE,
     "10 a, -, 11 b"},
    {"delete by command", [](HMENU m) { return DeleteMenu(m, 10, MF_BYCOMMAND); }, TRUE, "-, 11 b"},
    {"delete the separator by position", [](HMENU m) { return DeleteMenu(m, 1, MF_BYPOSITION); },
     TRUE, "10 a, 11 b"},
    {"delete a missing command", [](HMENU m) { return DeleteMenu(m, 0, MF_BYCOMMAND); }, FALSE,
     "10 a, -, 11 b"},
    {"delete past the end", [](HMENU m) { return DeleteMenu(m, 3, MF_BYPOSITION); }, FALSE,
     "10 a, -, 11 b"},
    {"remove by position", [](HMENU m) { return RemoveMenu(m, 2, MF_BYPOSITION); }, TRUE,
     "10 a, -"},
    {"gray by command",
     [](HMENU m) { return BOOL(EnableMenuItem(m, 11, MF_BYCOMMAND | MF_GRAYED) == MF_ENABLED); },
     TRUE, "10 a, -, 11 b (grayed)"},
    {"check by position",
     [](HMENU m) { return BOOL(CheckMenuItem(m, 0, MF_BYPOSITION | MF_CHECKED) == MF_UNCHECKED); },
     TRUE, "10 a (checked), -, 11 b"},
    {"enable a missing item",
     [](HMENU m) { return BOOL(EnableMenuItem(m, 99, MF_BYCOMMAND | MF_ENABLED) == -1); }, TRUE,
     "10 a, -, 11 b"},
};

TEST(Menus, EachChangeLeavesTheItemsItShould) {
    for (const ChangeCase& c : kChanges) {
        // A new menu for each case keeps one change from affecting the next, and it is destroyed
        // before the next case starts.
        HMENU menu = Sample();
        EXPECT_EQ(c.change(menu), c.result) << c.what;
        EXPECT_EQ(Describe(menu), c.after) << c.what;
        EXPECT_TRUE(DestroyMenu(menu)) << c.what;
    }
}

TEST(Menus, EnablingAndCheckingAnswerThePreviousState) {
    HMENU menu = Sample();
    // Without MF_BYPOSITION the item is found by command id, and each call answers the state bits
    // the item had before the change.
    EXPECT_EQ(EnableMenuItem(menu, 10, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 10, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(menu, 10, MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 10, MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(Describe(menu), "10 a, -, 11 b");
    DestroyMenu(menu);
}

TEST(Menus, ADestroyedMenuIsNoMenu) {
    HMENU menu = Sample();
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    ASSERT_TRUE(DestroyMenu(menu));
    // Cleared first, so the check below can only see the error set by the second DestroyMenu.
    SetLastError(0);
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    // Every call on a removed handle fails the table lookup, giving -1 here and FALSE from the
    // changing calls.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_FALSE(AppendMenuW(menu, MF_STRING, 1, u"x"));
    EXPECT_FALSE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_EQ(Describe(menu), "no menu");
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);
    // The table never hands out a destroyed menu's handle again, so a new menu cannot take this
    // one's place.
    EXPECT_NE(CreatePopupMenu(), menu) << "a handle is not used twice";
}

}  // namespace
