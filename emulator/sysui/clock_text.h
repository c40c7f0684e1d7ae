// The home screen's words for the time: "09:41" and "Wednesday, 16 December 2026".
#pragma once

#include <string>

#include "windows.h"

namespace sysui {

// Hours and minutes, 24-hour, as the clock shows them.
std::u16string ClockText(const SYSTEMTIME& time);

// The weekday, the day, the month's name and the year.
std::u16string DateText(const SYSTEMTIME& time);

// Device milliseconds from `time` until the next minute starts, at least 1.
UINT MsToNextMinute(const SYSTEMTIME& time);

}  // namespace sysui
