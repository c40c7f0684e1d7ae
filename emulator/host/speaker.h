// The device's speaker: one sound at a time, timed on the device clock. A new
// sound cuts off the one that is playing, as on the phone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hw::host {

class Speaker {
public:
    // The wave-out volume when the device has never set one: full on both channels.
    static constexpr std::uint32_t kDefaultVolume = 0xFFFFFFFF;

    struct Playing {
        std::string path;  // device path, UTF-8
        std::int64_t startMs = 0;
    };

    // The sound still playing at `nowMs`, if any.
    std::optional<Playing> Current(std::int64_t nowMs) const;
    // Starts a sound; returns the one it cut off.
    std::optional<Playing> Start(std::string path, std::int64_t nowMs, std::uint32_t durationMs);
    // Stops the sound; returns it when one was playing.
    std::optional<Playing> Stop(std::int64_t nowMs);

private:
    Playing current_;
    std::int64_t untilMs_ = 0;  // the device time the current sound ends
};

}  // namespace hw::host
