// The program's start: one instance only, the language file, the settings and
// the schedule, the main window, and the message loop.
#pragma once

#include "windows.h"

// The resource language for a device UI language (LANGID); sets `russian` for
// the Russian UI.
WORD ResourceLanguage(WORD uiLanguage, bool* russian);
// Loads "Hushwarden.exe.%04x.mui" for the UI language, falling back to 0409.
HINSTANCE LoadLanguageFile(WORD uiLanguage, bool* russian);

// The whole run of the program; returns its exit code.
int RunProgram(HINSTANCE instance, LPCWSTR commandLine, int show);
