// The device protocol: the power state. Included by messages.h, whose request list
// gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// POWER_STATE_ON wakes the device, POWER_STATE_OFF and POWER_STATE_SUSPEND put
// it to sleep, POWER_STATE_RESET reboots it (the reply follows the new boot; a
// device program that asks is ended by the reboot and gets none).
struct SetPowerState {
    std::uint32_t state;
    HW_FIELDS(state)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// PowerPolicyNotify: PPN_UNATTENDEDMODE with data != 0 takes a hold, 0 gives one back.
struct PowerPolicy {
    std::uint32_t message;
    std::uint32_t data;
    HW_FIELDS(message, data)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct PowerStatus {
    HW_NO_FIELDS
    struct Reply {
        bool on;
        std::uint32_t unattendedHolds;
        std::uint32_t pendingNotifications;
        std::int64_t nextDueMs;  // 0 when no time notification is pending
        HW_FIELDS(on, unattendedHolds, pendingNotifications, nextDueMs)
    };
};

}  // namespace hw::proto
