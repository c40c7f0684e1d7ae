/*
 * Deletes what the program made outside the installer's records: files by pattern, the Start Menu
 * shortcut, the alarm clock entries, the vendor key and the Startup launcher.
 */
#include "removal.h"

#include "removal_names.h"

BOOL DeleteTree(const WCHAR* folder, const WCHAR* pattern) {
    WCHAR search[MAX_PATH];
    if (!JoinPath(search, folder, pattern)) return FALSE;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(search, &found);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    do {
        WCHAR entry[MAX_PATH];
        // An entry whose path would not fit is skipped, not deleted.
        if (!JoinPath(entry, folder, found.cFileName)) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Only the top level is filtered by `pattern`; a matched folder is emptied whole with
            // "*" before RemoveDirectoryW, which needs it empty.
            DeleteTree(entry, u"*");
            RemoveDirectoryW(entry);
        } else {
            DeleteFileW(entry);
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // TRUE means the search found entries, not that each one was deleted.
    return TRUE;
}

BOOL DeleteShortcutTree(const WCHAR* folder) {
    WCHAR shortcut[MAX_PATH], search[MAX_PATH];
    if (JoinPath(shortcut, folder, kShortcutFile) && DeleteFileW(shortcut)) return TRUE;
    if (!JoinPath(search, folder, u"*")) return FALSE;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(search, &found);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    BOOL deleted = FALSE;
    do {
        WCHAR sub[MAX_PATH];
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            JoinPath(sub, folder, found.cFileName))
            deleted = DeleteShortcutTree(sub);
    } while (!deleted && FindNextFileW(find, &found));
    FindClose(find);
    return deleted;
}

void RemoveClockEntries() {
    // Numbers 4 through 26: 23 keys and 23 sound files, each deleted on its own.
    for (int number = kFirstClockEntry; number <= kLastClockEntry; ++number) {
        WCHAR key[MAX_PATH], sound[MAX_PATH];
        ClockEntryKey(number, key);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
        AlarmSoundPath(number, sound);
        DeleteFileW(sound);
    }
}

void RemoveEmptyVendorKey() {
    const WCHAR* vendor = u"Software\\Tallowmere";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, vendor, 0, 0, &key) != ERROR_SUCCESS) return;
    WCHAR name[MAX_PATH];
    DWORD size = MAX_PATH;
    bool hasKey =
        RegEnumKeyExW(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    // RegEnumKeyExW wrote the name's length into `size`, so it is set back to the buffer's length
    // before the value enumeration.
    size = MAX_PATH;
    bool hasValue =
        RegEnumValueW(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    // Deleting a key takes everything below it: only an empty one goes.
    if (!hasKey && !hasValue) RegDeleteKeyW(HKEY_CURRENT_USER, vendor);
}

void RemoveStartupLauncher(HWND parent) {
    WCHAR startup[MAX_PATH], launcher[MAX_PATH];
    if (SHGetSpecialFolderPath(parent, startup, CSIDL_STARTUP, FALSE) &&
        JoinPath(launcher, startup, kProgramFile))
        DeleteFileW(launcher);
}
