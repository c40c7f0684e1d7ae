// The soft-key menu bar's part in the way input travels: soft keys and taps on
// the bar go to the bar, and while a popup menu is open every key and tap goes
// to the popup.
#pragma once

#include "winuser.h"

namespace platform::shell {

// Called for each key or tap the thread takes from its queue, before anyone
// sees it: aims it at the menu bar or the open popup menu when it is theirs
// (changing its window, and for a tap its point).
void RouteInputToMenus(MSG& msg);

// A window of the thread has gone: the menu bars it owned go with it.
void OnWindowGone(HWND hwnd);
// A top-level window of the thread was hidden or shown: the menu bars it owns
// hide with it and come back with it.
void OnOwnerShown(HWND hwnd, bool visible);

}  // namespace platform::shell
