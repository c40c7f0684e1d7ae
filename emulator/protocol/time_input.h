// The device clock's settings as a person types them, read the same way by
// emuctl and the web console, with the same one-line message when they are
// wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hw {

// The times the device clock can be set to, in milliseconds since the epoch.
// The clock counts nanoseconds in 64 bits, which run out in April 2262; the
// last year taken is 2200, so a clock set to its end still runs for decades.
inline constexpr std::int64_t kMinDeviceTimeMs = 0;
inline constexpr std::int64_t kMaxDeviceTimeMs = 7289654400000 - 1;  // end of 2200, UTC
inline constexpr double kMaxClockRate = 100000;

// "YYYY-MM-DD HH:MM[:SS]" (or with a T between date and time) in the local zone
// of this process, as milliseconds since the epoch. A date or time that does
// not exist (30 February, 25:00, second 60) is refused, never rolled over into
// the next day or month. The hour skipped in spring reads as the hour after it,
// as SetLocalTime takes it. Nothing, with `error` saying why, when refused.
std::optional<std::int64_t> ParseDeviceTime(const std::string& text, std::string& error);

// A clock rate: a number above 0 and at most kMaxClockRate, the whole text.
std::optional<double> ParseClockRate(const std::string& text, std::string& error);
// The same rule for a rate that came as a number.
bool ValidClockRate(double rate);
std::string ClockRateError(const std::string& text);

// A span of device time as "N" and a unit, m(inutes), h(ours) or d(ays)
// ("90m", "12h", "7d"): a whole number above 0, at most 1000 days. In
// milliseconds; nothing, with `error` saying why, when refused.
std::optional<std::int64_t> ParseTimeSpan(const std::string& text, std::string& error);

}  // namespace hw
