// Prefixed file names: the folder a first character chooses, and the search
// below it.
#include "prefixed_names.h"

bool FindFileRecursive(WCHAR* path, const WCHAR* name) {
    WCHAR folder[MAX_PATH];
    // The folder, a backslash, the name and the terminator must fit in MAX_PATH; otherwise `path`
    // is left as it was.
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
    // No direct match, so every entry of the folder is listed and each subfolder is searched in
    // turn, depth first.
    wsprintfW(pattern, u"%s\\*.*", folder);
    search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        wcscpy(path, folder);
        return false;
    }
    bool result = false;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        // Subfolders whose path would not fit are skipped rather than cut short.
        if (wcslen(folder) + wcslen(found.cFileName) + 2 >= MAX_PATH) continue;
        wsprintfW(path, u"%s\\%s", folder, found.cFileName);
        // On failure the call puts `path` back to this subfolder, which the next pass overwrites;
        // the first match found ends the search.
        if (FindFileRecursive(path, name)) {
            result = true;
            break;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // So a false result leaves `path` as it was on entry.
    if (!result) wcscpy(path, folder);
    return result;
}

bool ResolvePrefixedName(const WCHAR* name, WCHAR* path, const WCHAR* programFolder,
                         const WCHAR* storageCard) {
    if (!name || !name[0]) return false;
    switch (name[0]) {
        case u'!':
            if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_APPDATA, FALSE)) return false;
            break;
        case u'#':
            if (!storageCard || !storageCard[0]) return false;
            wsprintfW(path, u"%s\\My Documents", storageCard);
            break;
        case u'$':
            wcscpy(path, u"\\windows");
            break;
        case u'*':
            if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE)) return false;
            break;
        case u'@':
            if (!programFolder) return false;
            wsprintfW(path, u"%s\\Alarms", programFolder);
            break;
        default:
            break;  // below the folder the caller put in `path` (the root when empty)
    }
    // The first character is dropped in every case, the default one included.
    return FindFileRecursive(path, name + 1);
}
