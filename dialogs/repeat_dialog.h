// The repeat dialog of an open-a-file task: how often the file is opened again
// after the start.
#pragma once

#include "windows.h"

// The slot the dialog edits, set by the editor before it runs the dialog.
extern int repeatSlot;

INT_PTR CALLBACK RepeatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The three numbers of a repetition as `extra` packs them: the interval's
// minutes in bits 0-7, the count in bits 8-15 and the interval's hours in bits
// 16-31.
struct RepeatNumbers {
    int count;
    int hours;
    int minutes;
};
// What the dialog shows for `extra`: a count or minutes of 0 (a task never
// repeated) show as the lowest the dialog allows, 2 and 1.
RepeatNumbers RepeatNumbersShown(DWORD extra);
DWORD PackRepeatNumbers(const RepeatNumbers& numbers);
