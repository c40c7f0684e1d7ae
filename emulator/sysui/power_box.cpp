// The power key held: the phone asks whether to switch off, in a full-screen
// box with Yes and No on the soft keys. Yes switches the device off as a
// program's request for it does (SetSystemPowerState); No closes the box. The
// window that was in front comes back either way (after the device wakes).
#include "sysui.h"

namespace sysui {

void AskPowerOff() {
    static bool asking = false;  // the key held twice asks once
    if (asking) return;
    asking = true;
    HWND before = GetForegroundWindow();
    int answer = ShowMessage(nullptr, u"Switch the phone off?", u"Power off?",
                             MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
    if (answer == IDYES) SetSystemPowerState(nullptr, POWER_STATE_OFF, 0);
    asking = false;
    if (before && IsWindow(before) && IsWindowVisible(before) && before != Windows().home)
        SetForegroundWindow(before);
    else
        ShowHome();
}

}  // namespace sysui
