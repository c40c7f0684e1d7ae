// The main window: the user's view of the schedule and the program's hub. Every
// timed action reaches it as a posted command, every platform notification as
// a private message, and every periodic job runs on one of its timers.
#pragma once

#include "windows.h"

inline constexpr const WCHAR* kMainWindowClass = u"Hushwarden";

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
