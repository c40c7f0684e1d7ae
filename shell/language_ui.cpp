/*
 * Loads menu bars and strings from the language file g_language rather than the program's own
 * module, so the soft keys and window texts follow the UI language that start-up chose.
 */
#include "language_ui.h"

#include "shell_state.h"

HWND CreateLanguageMenuBar(HWND window, UINT menuBarId) {
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    info.hwndParent = window;
    info.nToolBarId = menuBarId;
    info.hInstRes = g_language;
    if (!SHCreateMenuBar(&info)) return nullptr;
    return info.hwndMB;
}

void SetTextFromLanguage(HWND window, UINT stringId) {
    WCHAR text[260];
    if (LoadStringW(g_language, stringId, text, 260) > 0) SetWindowTextW(window, text);
}

void LoadLanguageString(UINT stringId, WCHAR* text, int size) {
    if (LoadStringW(g_language, stringId, text, size) <= 0) text[0] = 0;
}
