// What the removal of Hushwarden clears besides the files the installer
// recorded: what the program made on the device while it ran.
#pragma once

#include "windows.h"

// Deletes the entries of `folder` matching `pattern`; a folder among them is
// emptied first and then removed. TRUE when the pattern found anything.
BOOL DeleteTree(const WCHAR* folder, const WCHAR* pattern);

// Deletes the package's shortcut from `folder` or, when it is not there, the
// first one found in its subfolders, depth first. TRUE when one was deleted.
BOOL DeleteShortcutTree(const WCHAR* folder);

// Deletes the clock entries of the program's alarms and their sound copies.
void RemoveClockEntries();

// Deletes the key "Software\Tallowmere" (current user), which holds the
// settings key, when nothing else is left in it.
void RemoveEmptyVendorKey();

// Deletes the launcher's copy in the Startup folder.
void RemoveStartupLauncher(HWND parent);
