#include "help_page.h"

#include <wchar.h>

bool HelpPagePath(LPCWSTR folder, bool wideScreen, WORD language, LPWSTR path) {
    // "\help1.0407.htm" is the longest name the folder is followed by.
    if (wcslen(folder) + 16 >= MAX_PATH) return false;
    int page = wideScreen ? 1 : 0;
    if (language != 0x0409) {
        wsprintfW(path, u"%s\\help%d.%04x.htm", folder, page, unsigned(language));
        if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return true;
    }
    wsprintfW(path, u"%s\\help%d.htm", folder, page);
    return true;
}
