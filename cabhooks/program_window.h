// The running program, as the installer hooks see it: closed before its files
// are removed or replaced, and started again after an update.
#pragma once

#include "windows.h"

// How long the hooks wait for the program to end, and how often they look.
inline constexpr DWORD kCloseWaitMs = 200000;
inline constexpr DWORD kCloseCheckMs = 100;

// Asks the running program to end (IDM_EXIT to its main window) and waits until
// its window is gone, for at most `waitMs`; a program that does not end is left
// running. TRUE when a program was running.
BOOL CloseProgram(DWORD waitMs = kCloseWaitMs);

// Starts "<folder>\Hushwarden.exe" as the user does.
void StartProgramIn(const WCHAR* folder);
