// The repeat dialog of an open-a-file task: how often the file is opened again
// after the start.
#pragma once

#include "windows.h"

// The slot the dialog edits, set by the editor before it runs the dialog.
extern int repeatSlot;

INT_PTR CALLBACK RepeatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
