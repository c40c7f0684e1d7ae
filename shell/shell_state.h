// The program-wide state of Hushwarden, set up at start and kept by the main
// window's thread for the whole run. Everything here lives on that one thread;
// nothing else touches it.
#pragma once

#include "screening_rules.h"
#include "settings.h"
#include "task_table.h"
#include "windows.h"

extern SettingsBlock g_settings;
extern TaskTable g_tasks;  // slots 0..22 the user's, 23 the calendar task

extern HINSTANCE g_instance;  // the program's own module: pictures, dialog template
extern HINSTANCE g_language;  // the language file: texts and menu bars
extern HWND g_mainWindow;
extern HWND g_phoneWindow;  // the phone application's window, 0 when absent

extern bool g_wideScreen;   // the screen is at least 240 pixels wide
extern bool g_newPlatform;  // platform 5.2 or later
extern bool g_russianUi;    // the Russian texts want a narrower header font

extern bool g_bluetoothPresent;
extern bool g_wifiPresent;
extern WCHAR g_storageCard[MAX_PATH];  // root of the storage card, empty for none

extern ScreeningRuleList g_screeningRules;
