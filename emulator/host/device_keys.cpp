/*
 * Steps the ring level within its range, and tells short power-key presses from long ones by
 * remembering, across calls, whether a first down was seen and whether it already counted as long.
 */
#include "device_keys.h"

#include <algorithm>

namespace hw::host {

std::uint32_t StepRingLevel(std::uint32_t level, bool up) {
    level = std::min(level, kTopRingLevel);
    if (up) return std::min(level + 1, kTopRingLevel);
    return level == 0 ? 0 : level - 1;
}

PowerKey::Press PowerKey::Key(bool down, std::uint32_t repeat) {
    if (down && repeat == 0) {
        held_ = true;
        long_ = false;
        return Press::None;
    }
    if (down) {
        if (!held_ || long_ || repeat < kLongPressRepeat) return Press::None;
        long_ = true;
        return Press::Long;
    }
    bool wasShort = held_ && !long_;
    held_ = false;
    long_ = false;
    return wasShort ? Press::Short : Press::None;
}

}  // namespace hw::host
