/*
 * Floors times to the minute and picks an occurrence by its nearest original start.
 */
#include "calendar_pick.h"

#include <cstdlib>

namespace hw::proto {

std::int64_t FloorToMinute(std::int64_t ms) {
    constexpr std::int64_t kMinuteMs = 60'000;
    // Keeps the remainder non-negative, so -1 floors to -60000 rather than 0.
    return ms - ((ms % kMinuteMs) + kMinuteMs) % kMinuteMs;
}

const CalendarInstance* PickInstance(std::span<const CalendarInstance> day, std::int64_t wantedMs) {
    std::int64_t wanted = FloorToMinute(wantedMs);
    const CalendarInstance* best = nullptr;
    for (const CalendarInstance& instance : day) {
        if (instance.deleted) {
            // A deleted occurrence at the wanted minute ends the search with nothing.
            if (instance.originalMs == wanted) return nullptr;
            continue;
        }
        if (!best || std::abs(instance.originalMs - wanted) < std::abs(best->originalMs - wanted))
            best = &instance;
    }
    return best;
}

}  // namespace hw::proto
