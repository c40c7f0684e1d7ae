// Two small helpers over the language file, shared by the main window and the
// countdown: a soft-key menu bar from one of its menu bars, and a window text
// from one of its strings.
#pragma once

#include "windows.h"

// Creates the menu bar `menuBarId` of the language file for `window`; returns
// the menu bar window, or 0 when it cannot be made.
HWND CreateLanguageMenuBar(HWND window, UINT menuBarId);
// Sets `window`'s text to string `stringId` of the language file (at most 260
// characters); leaves it alone when the string is missing.
void SetTextFromLanguage(HWND window, UINT stringId);
// String `stringId` of the language file into `text` (`size` characters); the
// empty text when it is missing.
void LoadLanguageString(UINT stringId, WCHAR* text, int size);
