// The window class "Dialog" that dialogs and message boxes are made of.
#pragma once

#include "windows.h"

namespace platform::user {

// Registers the class for this process once; false when it cannot.
bool RegisterDialogClass();
// A dialog made full screen scrolls when its controls reach below it.
void LetDialogScroll(HWND dialog);

}  // namespace platform::user
