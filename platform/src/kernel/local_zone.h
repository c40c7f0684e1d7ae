// The device's time zone, as the C library sees it once the device environment
// has set TZ to the device's zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct ZoneState {
    std::int64_t offset;  // seconds east of UTC: local = UTC + offset
    bool daylight;
    std::string abbreviation;  // "CET", "CEST", ...
};

// The zone's state at a UTC instant (seconds since 1970), or nullopt when the
// C library cannot express that instant.
std::optional<ZoneState> ZoneAt(std::int64_t unixSeconds);

}  // namespace platform
