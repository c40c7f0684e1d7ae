// The device protocol: alarm boxes. Included by messages.h, whose request list gives
// these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// ---- alarm boxes ---------------------------------------------------------------------------
// A user notification with a dialog (an alarm of the clock) shows an alarm box
// when it fires. The host keeps the boxes that are up and tells the system
// windows with kWmAlarmRaised posted to the home screen; they show each box
// and dismiss it when the user does.
inline constexpr std::uint32_t kWmAlarmRaised = 0x8000 + 41;  // WM_APP + 41

struct AlarmBox {
    std::uint64_t handle;  // the notification's
    std::u16string title;
    std::u16string text;
    HW_FIELDS(handle, title, text)
};

struct AlarmList {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        std::vector<AlarmBox> alarms;
        HW_FIELDS(status, alarms)
    };
};

struct AlarmDismiss {
    std::uint64_t handle;
    HW_FIELDS(handle)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

}  // namespace hw::proto
