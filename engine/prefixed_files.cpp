#include "prefixed_files.h"

#include "shell_state.h"

bool FindFileRecursive(WCHAR* path, const WCHAR* name) {
    WCHAR folder[MAX_PATH];
    if (wcslen(path) + wcslen(name) + 2 > MAX_PATH) return false;
    wcscpy(folder, path);
    wsprintfW(path, u"%s\\%s", folder, name);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(path, &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        // The match's own name: the pattern may have held wildcards.
        wsprintfW(path, u"%s\\%s", folder, found.cFileName);
        return true;
    }
    WCHAR pattern[MAX_PATH];
    wsprintfW(pattern, u"%s\\*.*", folder);
    search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        wcscpy(path, folder);
        return false;
    }
    bool result = false;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (wcslen(folder) + wcslen(found.cFileName) + 2 >= MAX_PATH) continue;
        wsprintfW(path, u"%s\\%s", folder, found.cFileName);
        if (FindFileRecursive(path, name)) {
            result = true;
            break;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (!result) wcscpy(path, folder);
    return result;
}

bool ResolvePrefixedFile(const WCHAR* name, WCHAR* path) {
    if (!name || !name[0]) return false;
    switch (name[0]) {
        case u'!':
            if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_APPDATA, FALSE)) return false;
            break;
        case u'#':
            if (!g_storageCard[0]) return false;
            wsprintfW(path, u"%s\\My Documents", g_storageCard);
            break;
        case u'$':
            wcscpy(path, u"\\windows");
            break;
        case u'*':
            if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE)) return false;
            break;
        case u'@':
            if (!g_settings.FilePath) return false;
            wsprintfW(path, u"%s\\Alarms", g_settings.FilePath);
            break;
        default:
            break;  // below the folder the caller put in `path` (the root when empty)
    }
    return FindFileRecursive(path, name + 1);
}

bool OpenDocument(const WCHAR* path) {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = g_mainWindow;
    info.lpVerb = u"open";
    info.lpFile = path;
    info.nShow = SW_SHOW;
    return ShellExecuteEx(&info);
}
