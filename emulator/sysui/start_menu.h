// The programs of the Start Menu: the shortcuts and programs in
// \Windows\Start Menu and its Programs folder, and starting one of them.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace sysui {

struct StartMenuEntry {
    std::u16string name;  // the file's name without its extension
    std::u16string path;  // its device path
    bool shortcut = false;
};

// The `.lnk` and `.exe` files of both folders, in name order (without regard
// to case). Folders and other files are left out.
std::vector<StartMenuEntry> ReadStartMenu();

// Starts the entry's program; a shortcut's target is read from the file. A
// shortcut that names no program, or a program that cannot start, is
// reported with a message box owned by `owner`. Returns the started
// program's process id, or 0.
DWORD StartEntry(HWND owner, const StartMenuEntry& entry);

}  // namespace sysui
