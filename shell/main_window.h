// The main window: the user's view of the schedule and the program's hub. Every
// timed action reaches it as a posted command, every platform notification as
// a private message, and every periodic job runs on one of its timers.
#pragma once

#include "windows.h"

inline constexpr const WCHAR* kMainWindowClass = u"Hushwarden";

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The volume a timed announcement with option number `number` sets: the tens
// digit d selects it (0 keeps the volume: returns false; 1..5 d × 0x33333333;
// 6..9 level 3).
bool AnnouncementVolume(int number, DWORD& volume);
// The option value handed to TimeReport for a timed announcement.
DWORD TimedAnnouncementOptions(bool hour12, bool speaksTime);
