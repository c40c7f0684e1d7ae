/*
 * Collects the `.lnk` and `.exe` files of the two Start Menu folders as entries sorted by name
 * without regard to case, and starts one of them. ReadStartMenu builds the list that StartEntry
 * later takes one entry from. StartEntry reads a shortcut's target through platform::ReadShortcut,
 * launches it with CreateProcessW, and reports any failure through Report's message box.
 */
#include "start_menu.h"

#include <algorithm>
#include <optional>

#include "shell/shortcut.h"
#include "sysui.h"

namespace sysui {
namespace {

using platform::ShortcutTarget;

// Scanned in this order; with the stable sort, two names that differ only in case keep Start Menu
// before Programs.
constexpr const WCHAR* kFolders[] = {u"\\Windows\\Start Menu", u"\\Windows\\Start Menu\\Programs"};
// A shortcut is one short line; anything longer is not one.
bool EndsWithNoCase(const std::u16string& name, const WCHAR* suffix) {
    size_t n = wcslen(suffix);
    // The name must be strictly longer than the suffix, so a file named just ".lnk" is skipped;
    // for "Tasks.lnk" (9 chars) the comparison starts at index 5.
    return name.size() > n && _wcsicmp(name.c_str() + name.size() - n, suffix) == 0;
}

void Report(HWND owner, const StartMenuEntry& entry, const std::u16string& why) {
    std::u16string text = u"Cannot start " + entry.name + u": " + why;
    ShowMessage(owner, text, entry.name.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

std::vector<StartMenuEntry> ReadStartMenu() {
    std::vector<StartMenuEntry> entries;
    for (const WCHAR* folder : kFolders) {
        std::u16string pattern = std::u16string(folder) + u"\\*";
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        // A missing or unreadable folder contributes nothing.
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::u16string name = data.cFileName;
            bool shortcut = EndsWithNoCase(name, u".lnk");
            if (!shortcut && !EndsWithNoCase(name, u".exe")) continue;
            // Drops the four-character extension: "Tasks.lnk" becomes "Tasks".
            entries.push_back(StartMenuEntry{name.substr(0, name.size() - 4),
                                             std::u16string(folder) + u"\\" + name, shortcut});
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return _wcsicmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    return entries;
}

DWORD StartEntry(HWND owner, const StartMenuEntry& entry) {
    // A plain program runs from its own path with empty arguments.
    ShortcutTarget target{entry.path, u""};
    if (entry.shortcut) {
        std::optional<ShortcutTarget> parsed = platform::ReadShortcut(entry.path);
        if (!parsed) {
            Report(owner, entry, u"the shortcut " + entry.path + u" names no program.");
            return 0;
        }
        target = *parsed;
    }
    // CreateProcessW may write into the command line, as on the phone.
    std::u16string arguments = target.arguments;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(target.program.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, nullptr, &info)) {
        DWORD error = GetLastError();
        // Only these two errors read as "not found"; any other shows its decimal code, e.g.
        // "(error 5)".
        bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        WCHAR code[16];
        wsprintfW(code, u"%u", unsigned(error));
        Report(owner, entry,
               missing ? target.program + u" was not found."
                       : target.program + u" could not start (error " + code + u").");
        return 0;
    }
    // The handles are not kept; the caller gets only the process id.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

}  // namespace sysui
