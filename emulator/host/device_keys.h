// The phone's own keys, which the device answers itself besides passing them
// on: the power key (a short press sleeps or wakes the device, a long one asks
// whether to switch it off), the volume keys (they step the ring level), the
// record key, and Home and End (they bring the home screen back). This file
// keeps what can be decided without the host: which press is short or long and
// how the ring level steps.
#pragma once

#include <cstdint>

namespace hw::host {

inline constexpr std::uint32_t kVkPower = 0xDF;
inline constexpr std::uint32_t kVkHome = 0x5B;
inline constexpr std::uint32_t kVkVolumeUp = 0x75;
inline constexpr std::uint32_t kVkVolumeDown = 0x76;
inline constexpr std::uint32_t kVkRecord = 0x79;

// The ring level's range: 0 is silent, 5 the loudest.
inline constexpr std::uint32_t kTopRingLevel = 5;

// The ring level one volume key press makes of `level`: one up or down, kept
// within 0 to kTopRingLevel (a level above the range counts as the top).
std::uint32_t StepRingLevel(std::uint32_t level, bool up);

// Tells a short press of the power key from a long one by the key's
// auto-repeat: the device's keys repeat first after 500 ms and then every
// 100 ms, so the sixth repeat comes when the key has been held one second.
class PowerKey {
public:
    static constexpr std::uint32_t kLongPressRepeat = 6;

    enum class Press { None, Short, Long };

    // A down (with its repeat count, 0 for the first) or an up of the key;
    // says what the press amounts to once that is known: Long while it is
    // still held, Short when it is let go before. A press is one or the other,
    // never both; an up without its down is nothing.
    Press Key(bool down, std::uint32_t repeat);

private:
    bool held_ = false;
    bool long_ = false;
};

}  // namespace hw::host
