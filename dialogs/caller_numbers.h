// The caller-number dialog of the screening page: the slot's numbers one per
// line, digits only, a wildcard from its menu, the last caller appended.
#pragma once

#include "windows.h"

// The list being edited, numbers separated by commas; nullptr for none. The
// screening page fills it before the dialog and takes it after OK.
extern WCHAR* numbersVariable;

INT_PTR CALLBACK CallerNumbersProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
