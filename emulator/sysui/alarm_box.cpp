// The alarm box: when an alarm of the clock comes due, the device puts up its
// box and tells the home screen, which shows each box that is up as a
// full-screen message with the alarm's title and text; the soft key dismisses
// it.
#include "client/host_call.h"
#include "sysui.h"

namespace sysui {

void ShowAlarms() {
    static bool showing = false;  // a box is up: the others wait their turn
    if (showing) return;
    showing = true;
    for (;;) {
        auto list = platform::CallHost(hw::proto::AlarmList{});
        if (!list || list->status != 0 || list->alarms.empty()) break;
        const hw::proto::AlarmBox& alarm = list->alarms.front();
        ShowMessage(nullptr, alarm.text, alarm.title.c_str(),
                    MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
        platform::CallHost(hw::proto::AlarmDismiss{alarm.handle});
    }
    showing = false;
    ShowHome();
}

}  // namespace sysui
