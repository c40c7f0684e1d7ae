// Device times as people read them: local time in the device's zone.
#pragma once

#include <cstdint>
#include <string>

namespace hw {

// "YYYY-MM-DD HH:MM:SS.mmm" for milliseconds since the Unix epoch, in the local
// zone of this process (which every device process and tool sets to the device's).
std::string FormatLocalTime(std::int64_t ms);

// "YYYY-MM-DD HH:MM" for wall-clock milliseconds (a local time counted as if it
// were universal time), the form the calendar keeps its times in.
std::string FormatWallMinutes(std::int64_t wallMs);

}  // namespace hw
