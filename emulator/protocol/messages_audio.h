// The device protocol: the speaker and the sound settings. Included by messages.h,
// whose request list gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// ---- the speaker -----------------------------------------------------------------------
// The host reads and times a played WAV file itself and records it in the event
// log; a synchronous player then waits out `durationMs` on the device clock.

// Plays a WAV file. `flags` are PlaySoundW's: SND_ASYNC 1, SND_NOSTOP 0x10 (fail
// with ERROR_BUSY while a sound plays).
struct SoundPlay {
    std::u16string devicePath;
    std::uint32_t flags;
    HW_FIELDS(devicePath, flags)
    struct Reply {
        std::uint32_t status;
        std::uint32_t durationMs;  // device milliseconds
        HW_FIELDS(status, durationMs)
    };
};

// Stops the sound that is playing, if any.
struct SoundStop {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// The wave-out volume: low word left, high word right.
struct WaveVolumeGet {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        std::uint32_t volume;
        HW_FIELDS(status, volume)
    };
};

struct WaveVolumeSet {
    std::uint32_t volume;
    HW_FIELDS(volume)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- sound settings ----------------------------------------------------------------------
// The audio system reloads the sound settings from the registry (the volumes
// under HKCU\ControlPanel\Volume, the ring level); the shell's ring mode
// follows the ring level.
struct AudioUpdate {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

}  // namespace hw::proto
