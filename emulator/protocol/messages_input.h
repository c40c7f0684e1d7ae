// The device protocol: keys and taps. Included by messages.h, whose request list gives
// these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// ---- keyboard input ------------------------------------------------------------------
// A key goes first to every low-level keyboard hook (newest first; one that
// eats it ends its way), then to a registered hot key, then to the focus window
// of the foreground program.

struct KeyInput {
    std::uint32_t vk;
    bool down;
    bool hardware;         // from the device's keys (emuctl, console), not keybd_event
    std::uint32_t repeat;  // 0 for a first press, n for the n-th auto-repeat
    HW_FIELDS(vk, down, hardware, repeat)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// The device's own keys that the system windows answer, posted to the home
// screen: Home or End with no call brings it back; a long press of the power
// key asks whether to switch the phone off.
inline constexpr std::uint32_t kWmShowHome = 0x8000 + 44;     // WM_APP + 44
inline constexpr std::uint32_t kWmAskPowerOff = 0x8000 + 45;  // WM_APP + 45

// Installs a low-level keyboard hook for the calling thread.
struct HookAdd {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        std::uint64_t hook;
        HW_FIELDS(status, hook)
    };
};

struct HookRemove {
    std::uint64_t hook;
    HW_FIELDS(hook)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// The hooking thread's verdict on a KeyHookEvent; request id 0, no reply.
struct HookAnswer {
    std::uint64_t call;
    bool eaten;
    HW_FIELDS(call, eaten)
    struct Reply {
        HW_NO_FIELDS
    };
};

struct HotKeyRegister {
    std::uint64_t hwnd;
    std::int32_t id;
    std::uint32_t modifiers;  // MOD_* bits, MOD_KEYUP 0x1000
    std::uint32_t vk;
    HW_FIELDS(hwnd, id, modifiers, vk)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct HotKeyUnregister {
    std::uint64_t hwnd;
    std::int32_t id;
    HW_FIELDS(hwnd, id)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct KeyState {
    std::uint32_t vk;
    HW_FIELDS(vk)
    struct Reply {
        bool down;
        HW_FIELDS(down)
    };
};

// Switches the device's own keys off and on; keybd_event still works.
struct KeyboardEnable {
    bool enable;
    HW_FIELDS(enable)
    struct Reply {
        std::uint32_t status;
        bool wasEnabled;
        HW_FIELDS(status, wasEnabled)
    };
};

// A tap on the screen at (x, y), pressed or lifted: it goes to the deepest
// visible window of the foreground program under the point.
struct TapInput {
    std::int32_t x;
    std::int32_t y;
    bool down;
    HW_FIELDS(x, y, down)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

}  // namespace hw::proto
