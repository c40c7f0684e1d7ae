// The system windows' words for the time: "09:41" and "Wednesday, 16 December
// 2026" on the home screen, "1:05" for how long a call has lasted.
#pragma once

#include <cstdint>
#include <string>

#include "windows.h"

namespace sysui {

// Hours and minutes, 24-hour, as the clock shows them.
std::u16string ClockText(const SYSTEMTIME& time);

// The weekday, the day, the month's name and the year.
std::u16string DateText(const SYSTEMTIME& time);

// Device milliseconds from `time` until the next minute starts, at least 1.
UINT MsToNextMinute(const SYSTEMTIME& time);

// A call's duration as the call screen shows it: minutes and seconds ("0:05",
// "12:34"), with hours in front from the first hour on ("1:02:03").
std::u16string DurationText(std::int64_t ms);

}  // namespace sysui
