// Which help page the Help command opens: help0.htm on narrow screens and
// help1.htm on screens 240 pixels wide and wider, in the user's language when
// the program folder has that language's page, else the English one.
#pragma once

#include "windows.h"

// Writes the device path of the page into `path` (MAX_PATH characters); false
// when the folder's name leaves no room for it. `language` is the resource
// language (0409, 0407 ...); its pages are named help0.0407.htm and so on.
bool HelpPagePath(LPCWSTR folder, bool wideScreen, WORD language, LPWSTR path);
