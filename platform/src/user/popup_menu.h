// The popup menu of a soft key: a window above the soft-key bar on its key's
// side that lists a menu's items and takes every key and tap while it is open.
#pragma once

#include "winuser.h"

namespace platform::user {

struct PopupRequest {
    HMENU menu = nullptr;
    bool rightSide = false;  // which soft key's side it stands on
    UINT softKey = 0;        // the key that opened it; pressed again it closes the menu
    HWND notify = nullptr;   // gets WM_COMMAND with the chosen item's id
    HWND source = nullptr;   // the lParam of that WM_COMMAND (the menu bar)
};

// Opens the menu, closing one the thread has open; false when the menu has no
// items or is no menu.
bool OpenPopupMenu(const PopupRequest& request);
// Closes the thread's open popup menu without a command.
void ClosePopupMenu();
// The window of the thread's open popup menu, or null.
HWND OpenPopupWindow();
// The menu bar that opened the thread's popup menu, or null.
HWND OpenPopupSource();

}  // namespace platform::user
