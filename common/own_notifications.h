// The notifications the program leaves with the system: its timed and event
// starts of the launcher. The program clears them at start before it arms
// afresh, and the setup library clears them when the program is removed.
#pragma once

#include "windows.h"

// Whether a notification that starts `application` is the program's own: its
// path, in any case, names the program's file (the launcher's copy in the
// Startup folder, or the program itself).
bool IsProgramNotification(const WCHAR* application);

// Clears every notification that starts the program or its launcher. The walk
// stops at the first notification that cannot be read.
void ClearOwnNotifications();
