// The task editor: the full-screen dialog in which the user edits the 23 slots
// of the schedule on a working copy, committed into the live table on OK.
#pragma once

#include "task_table.h"
#include "windows.h"

// The table the editor's controls edit, and the slot they show.
extern TaskTable workingTable;
extern int currentSlot;

INT_PTR CALLBACK TaskEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
