// The setup library's four hooks, which the package installer looks up by name
// and calls in order: Install_Init before it copies anything and Install_Exit
// after; Uninstall_Init before it removes anything and Uninstall_Exit after.
// Every hook returns 0, so the installer always goes on.
#pragma once

#include "windows.h"

extern "C" {
// On an update (first call over an earlier installation): closes the running
// program, holds its settings under the holding key and parks the user's
// "Sample.set".
int Install_Init(HWND parent, BOOL firstCall, BOOL previouslyInstalled, LPCWSTR folder);
// Puts the held settings back, places the package's profiles, puts the parked
// "Sample.set" back and starts the program again when Install_Init closed it.
int Install_Exit(HWND parent, LPCWSTR folder, WORD failedFolders, WORD failedFiles, WORD failedKeys,
                 WORD failedValues, WORD failedShortcuts);
// Keeps the install folder and closes the running program.
int Uninstall_Init(HWND parent, LPCWSTR folder);
// Clears what the program left: notifications, its folder, clock entries and
// alarm sounds, the shortcut, the launcher in the Startup folder, the
// package's sample schedule and the emptied vendor key.
int Uninstall_Exit(HWND parent);
}
