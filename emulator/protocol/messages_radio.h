// The device protocol: the radios and the SIM card. Part of messages.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// ---- radios ----------------------------------------------------------------------------
// The device's radios with their types as the platform numbers them: 1 Wi-Fi,
// 2 phone, 3 Bluetooth. A switch is accepted at once and takes effect a moment
// later (the device's radio delay), as on a real phone.

struct RadioInfo {
    std::uint32_t type;
    std::u16string name;         // the device name, such as "Cellular"
    std::u16string displayName;  // as the user sees it, such as "Phone"
    std::uint32_t state;         // 0 off, 1 on
    std::uint32_t desired;       // where a pending switch goes; = state when none is pending
    HW_FIELDS(type, name, displayName, state, desired)
};

struct RadioList {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        std::vector<RadioInfo> radios;
        HW_FIELDS(status, radios)
    };
};

// Switches the radio of `type` on (1) or off (0). Fails with ERROR_NOT_FOUND
// for a radio the device does not have.
struct RadioSet {
    std::uint32_t type;
    std::uint32_t state;
    HW_FIELDS(type, state)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- the SIM card --------------------------------------------------------------------
// A SIM with a PIN asks for it each time the phone radio comes on. A wrong PIN
// counts the tries down; with none left the SIM is blocked until the device is
// made anew.

struct SimStatus {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        bool present;
        bool pinEnabled;   // the SIM's PIN lock is on
        bool pinRequired;  // the radio is on and the PIN has not been given yet
        bool blocked;      // no tries left
        std::uint32_t triesLeft;
        HW_FIELDS(status, present, pinEnabled, pinRequired, blocked, triesLeft)
    };
};

// Gives the PIN. status 0 unlocks; a wrong PIN answers ERROR_INVALID_PASSWORD
// with the tries left; a SIM that asks for nothing answers ERROR_INVALID_FUNCTION.
struct SimUnlock {
    std::u16string pin;
    HW_FIELDS(pin)
    struct Reply {
        std::uint32_t status;
        std::uint32_t triesLeft;
        HW_FIELDS(status, triesLeft)
    };
};

// Posted by the host to the home screen when a radio has switched, so that its
// status line follows without looking again and again.
inline constexpr std::uint32_t kWmRadioChanged = 0x8000 + 46;  // WM_APP + 46

}  // namespace hw::proto
