// The window class "Dialog" that dialogs and message boxes are made of.
#pragma once

namespace platform::user {

// Registers the class for this process once; false when it cannot.
bool RegisterDialogClass();

}  // namespace platform::user
