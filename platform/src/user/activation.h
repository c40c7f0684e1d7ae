// The foreground window as a thread hears of it: WM_ACTIVATE to the window
// that lost it and the one that has it, and the keyboard focus following the
// active window, in the phone's order.
#pragma once

#include "messages.h"
#include "winuser.h"

namespace platform::user {

// Delivers what the host answered to a call of this thread that moved the
// foreground (SetForegroundWindow, hiding or destroying the foreground
// window): WM_ACTIVATE WA_INACTIVE to its window that lost the foreground,
// WA_ACTIVE to its window that took it, then the focus. Activations of its
// windows still queued from before are dropped: this answer is newer.
void DeliverActivation(const hw::proto::Activation& activation);

// What follows a WM_ACTIVATE once the window procedure had it: an active
// window takes the focus unless the focus already lies inside it; an inactive
// one gives up the focus that lies inside it (another program took over).
void FollowActivation(HWND hwnd, WPARAM state);

// Moves the focus out of `hwnd` and its descendants, which are being hidden or
// destroyed: to the parent for a child window, else to none.
void FocusLeaves(HWND hwnd);

}  // namespace platform::user
