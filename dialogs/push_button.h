// The self-drawn push button "MyButton": a flat button with a one-pixel frame,
// a centred label and a focus rectangle, which answers the stylus and the Enter
// and Space keys and shows a key press for at least 50 ms.
#pragma once

#include "windows.h"

// Filled by the creator right before it creates a button: its label (at most
// 49 characters) and the command id it sends to its parent.
extern WCHAR pendingButtonLabel[50];
extern DWORD pendingButtonId;

BOOL RegisterPushButtonClass(HINSTANCE instance);
void UnregisterPushButtonClass(HINSTANCE instance);
