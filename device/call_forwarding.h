// Call forwarding through the telephony line: one unconditional forward request
// (or its cancelling) on the line device named "Cellular Line", with the
// telephony service open only for that request.
#pragma once

#include "windows.h"

// The program's main window and instance: the "Warning" box's parent, the
// window that LINE_CREATE ends, and the instance the service is opened with.
void SetForwardingWindow(HWND mainWindow, HINSTANCE instance);

// Forwards every incoming call to `number`; an empty number cancels forwarding.
void ForwardCalls(LPCWSTR number);

// Opens the telephony service and the cellular line. 0 or positive on success,
// also when the service was already open; otherwise the failing result.
LONG OpenCellularLine();

// The index of the last line device of `lineApp` named `name`, or -1.
LONG FindLineByName(HLINEAPP lineApp, DWORD deviceCount, LPCWSTR name);

// The telephony service's callback.
void LineCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                  DWORD_PTR param2, DWORD_PTR param3);

// The forward list for `number` as lineForward takes it: 32 bytes of header and
// entry, then the number as UTF-16 with its terminator. Null for an empty number;
// free it with FreeForwardList.
LINEFORWARDLIST* BuildForwardList(LPCWSTR number);
void FreeForwardList(LINEFORWARDLIST* list);
