// The companion libraries as the program binds them at run time: Dialogs for
// each single use (freed right after it), Report for the life of the main window.
#pragma once

#include "windows.h"

// Dialog types of CallDialog.
inline constexpr int kDialogTaskEditor = 0;
inline constexpr int kDialogOptions = 1;
inline constexpr int kDialogAbout = 2;

// Start-up: has Dialogs fill the settings block and the task table. False when
// the library cannot be loaded.
bool LoadSettingsThroughDialogs();
// Window creation: the launcher into the start-up folder and the storage card's
// root. False only when the library loaded and CreateAutoStart failed.
bool PrepareThroughDialogs();
// One of the library's dialogs. Without the library, or without the exports a
// dialog needs, nothing happens. `selectedTask` is the editor's starting row.
void RunLibraryDialog(int type, int selectedTask);
// After the task editor was confirmed: takes the edited table back from the
// loaded Dialogs library (which replaces the texts of all 23 slots); each slot
// it reports changed loses its screening rule and has its begin and end armed
// afresh. The rules of the other slots stay, with their own texts.
void TakeBackTasks(HMODULE dialogs);

// Loads "<program folder>\Report.dll", binds its three exports and hands it the
// main window and the folder. False when it cannot be loaded.
bool BindReport(HWND mainWindow);
// Unbinds the announcer's exports; the library itself is freed only when
// `freeLibrary` is set (an announcement thread that is still running keeps it).
void UnbindReport(bool freeLibrary = true);
// The announcer's exports, null while unbound.
using SetPreludePathProc = void (*)(LPCWSTR);
using TimeReportProc = DWORD (*)(LPVOID);
using StopReportProc = void (*)();
extern SetPreludePathProc g_setPreludePath;
extern TimeReportProc g_timeReport;
extern StopReportProc g_stopReport;
