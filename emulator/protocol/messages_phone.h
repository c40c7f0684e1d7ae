// The device protocol of the phone line, calls and SMS. Included by messages.h,
// whose request list gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// The phone's line devices, in device-index order.
struct LineDevice {
    std::u16string name;
    HW_FIELDS(name)
};

struct LineList {
    HW_NO_FIELDS
    struct Reply {
        std::vector<LineDevice> lines;
        HW_FIELDS(lines)
    };
};

// Sets (a number) or cancels (an empty number) unconditional forwarding of one
// line device's calls.
struct LineForwardSet {
    std::uint32_t device;
    std::u16string number;
    HW_FIELDS(device, number)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// The state of the phone: the current call, if any, and the forwarding.
inline constexpr std::uint32_t kCallNone = 0, kCallRinging = 1, kCallActive = 2;

struct CallState {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t state;  // kCallNone, kCallRinging or kCallActive
        std::u16string number;
        std::u16string name;       // the caller's contact name, empty when unknown
        std::u16string forwardTo;  // empty when calls are not forwarded
        // Device milliseconds the call has rung (ringing) or lasted since it
        // was answered (active); 0 without a call.
        std::int64_t durationMs;
        HW_FIELDS(state, number, name, forwardTo, durationMs)
    };
};

// The system windows hear of every change of the call as this message posted
// to the home screen; they ask CallState for the rest.
inline constexpr std::uint32_t kWmCallChanged = 0x8000 + 43;  // WM_APP + 43

// A call comes in from the network. While forwarding is on it is forwarded at
// once (the reply says so) and never rings.
struct CallIncoming {
    std::u16string number;
    std::u16string name;
    HW_FIELDS(number, name)
    struct Reply {
        std::uint32_t status;
        bool forwarded;
        HW_FIELDS(status, forwarded)
    };
};

// The caller hangs up (or the call is ended from outside the device).
struct CallEnd {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// The ringing call is answered, as the Talk key answers it. ERROR_NOT_FOUND
// when no call rings.
struct CallAnswer {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// One text message handed to the network.
struct SmsSend {
    std::uint32_t addressType;
    std::u16string address;
    std::u16string text;
    std::uint32_t encoding;
    std::uint32_t options;
    HW_FIELDS(addressType, address, text, encoding, options)
    struct Reply {
        std::uint32_t status;
        std::uint32_t messageId;
        HW_FIELDS(status, messageId)
    };
};

struct SmsMessage {
    std::uint32_t id;
    std::int64_t deviceTimeMs;
    std::uint32_t addressType;
    std::u16string address;
    std::u16string text;
    HW_FIELDS(id, deviceTimeMs, addressType, address, text)
};

// The messages sent so far, oldest first.
struct SmsOutbox {
    HW_NO_FIELDS
    struct Reply {
        std::vector<SmsMessage> messages;
        HW_FIELDS(messages)
    };
};

}  // namespace hw::proto
