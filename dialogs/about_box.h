// The About box: a white page with the product name in large red letters, the
// version and a few lines from the language file and the program.
#pragma once

#include "windows.h"

// What follows the version label (string 1000) on the version line.
inline constexpr const WCHAR* kVersionText = u" 6.5 Beta";

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
