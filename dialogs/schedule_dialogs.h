// The task editor's three schedule-file dialogs: opening a schedule file into
// the live table, saving the schedule under a new name, and deleting schedule
// files. Each runs on the library's empty frame, full screen with its menu bar.
#pragma once

#include "windows.h"

// Control ids of the dialogs.
inline constexpr int IDC_SAVE_NAME = 1098;
inline constexpr int IDC_SAVE_LABEL = 1099;
inline constexpr int IDC_OPEN_LABEL = 1101;
inline constexpr int IDC_SCHEDULE_FILES = 1102;  // the open and delete dialogs' list
inline constexpr int IDC_DELETE_LABEL = 1104;
inline constexpr int IDC_DELETE_BUTTON = 1105;

// Ends with 1 when the user chose Done (the live table then holds the chosen
// file, and it is the active schedule), 0 when cancelled.
INT_PTR CALLBACK OpenScheduleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Ends with 1 when the schedule was written under the typed name (which is
// then the title and the active schedule), 0 otherwise.
INT_PTR CALLBACK SaveScheduleAsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Ends with 1 when the user closes it with Done.
INT_PTR CALLBACK DeleteScheduleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
