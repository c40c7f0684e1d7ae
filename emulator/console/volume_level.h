// A wave-out volume as the level of 0 to 5 the phone's volume control shows.
// The value holds the left channel in its low word and the right one in its
// high word; each level is a fifth of full (0x3333 per channel), so level 3 is
// 0x99999999. The louder channel counts, rounded to the nearest level.
#pragma once

#include <algorithm>
#include <cstdint>

namespace hw::console {

constexpr std::uint32_t VolumeLevel(std::uint32_t volume) {
    const std::uint32_t louder = std::max(volume & 0xFFFFu, volume >> 16);
    return (louder + 0x3333u / 2) / 0x3333u;
}

}  // namespace hw::console
