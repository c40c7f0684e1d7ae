/*
 * Turns typed device-clock settings into checked values: a local date and time into epoch
 * milliseconds, a clock rate into a double, and a span such as 90m into milliseconds.
 * ParseDeviceTime walks the trimmed text with a single cursor that Digits and Expect advance. It
 * checks the shape first, then the calendar and year range, then converts through mktime in the
 * process's local zone and checks the result again. Each parser returns nullopt and fills error on
 * refusal, and leaves error untouched on success.
 */
#include "time_input.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace hw {
namespace {

// Reads `least` to `most` digits at `at`; -1 when there are fewer.
int Digits(const std::string& text, std::size_t& at, int least, int most) {
    // Stops at the first non-digit or after most digits, leaving at just past what was read; at
    // moves even when the result is -1, but every caller gives up on -1, so that position is never
    // used.
    int value = 0, n = 0;
    // The cast to unsigned char keeps isdigit defined for bytes above 0x7F.
    while (n < most && at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        value = value * 10 + (text[at++] - '0');
        ++n;
    }
    return n >= least ? value : -1;
}

// Consumes ch only when it is next; on a mismatch at stays put, which lets ParseDeviceTime try ' '
// and then 'T' at the same place.
bool Expect(const std::string& text, std::size_t& at, char ch) {
    if (at >= text.size() || text[at] != ch) return false;
    ++at;
    return true;
}

// Only spaces and tabs are stripped; blank or empty text gives an empty string, and otherwise
// find_last_not_of is sure to find a character.
std::string Trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// month must already be 1 to 12, because kDays is indexed unchecked; a year divisible by 400 is
// leap, one divisible by 100 alone is not, so 1900 has no 29 February.
int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

std::optional<std::int64_t> ParseDeviceTime(const std::string& input, std::string& error) {
    const std::string text = Trimmed(input);
    std::size_t at = 0;
    // Each field is read only while every earlier field and separator matched, and shaped carries
    // that through; the year takes exactly four digits, so a two-digit year or a leading '+' fails
    // here, and a three-digit month leaves a digit where '-' is expected.
    int year = Digits(text, at, 4, 4);
    bool shaped = year >= 0 && Expect(text, at, '-');
    int month = shaped ? Digits(text, at, 1, 2) : -1;
    shaped = month >= 0 && Expect(text, at, '-');
    int day = shaped ? Digits(text, at, 1, 2) : -1;
    shaped = day >= 0 && (Expect(text, at, ' ') || Expect(text, at, 'T'));
    int hour = shaped ? Digits(text, at, 1, 2) : -1;
    shaped = hour >= 0 && Expect(text, at, ':');
    int minute = shaped ? Digits(text, at, 1, 2) : -1;
    int second = 0;
    shaped = minute >= 0;
    // Seconds are optional: any text after the minutes must be ':', one or two digits and then the
    // end, so a trailing colon, a fraction or a trailing word fails the shape.
    if (shaped && at < text.size()) {
        shaped = Expect(text, at, ':');
        second = shaped ? Digits(text, at, 1, 2) : -1;
        shaped = second >= 0 && at == text.size();
    }
    if (!shaped) {
        error = "expected 'YYYY-MM-DD HH:MM[:SS]', got '" + input + "'";
        return std::nullopt;
    }
    const std::string invalid = "'" + input + "' is not a valid time (years 1970 to 2200)";
    // The short-circuit order matters: month is range-checked before DaysIn indexes with it.
    if (year < 1970 || year > 2200 || month < 1 || month > 12 || day < 1 ||
        day > DaysIn(year, month) || hour > 23 || minute > 59 || second > 59) {
        error = invalid;
        return std::nullopt;
    }
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies; the tests expect a time in the spring
    // gap to come out one hour later.
    t.tm_isdst = -1;
    // mktime gives seconds; a failure of -1 becomes -1000 and is refused below as out of range.
    std::int64_t ms = std::int64_t(std::mktime(&t)) * 1000;
    // The first hours of 1970 east of UTC, and the last of 2200 west of it.
    if (ms < kMinDeviceTimeMs || ms > kMaxDeviceTimeMs) {
        error = invalid;
        return std::nullopt;
    }
    return ms;
}

bool ValidClockRate(double rate) {
    // isfinite rejects NaN and both infinities before the range check, which allows exactly
    // kMaxClockRate but not 0.
    return std::isfinite(rate) && rate > 0 && rate <= kMaxClockRate;
}

std::string ClockRateError(const std::string& text) {
    return "expected a number above 0 and at most 100000, got '" + text + "'";
}

std::optional<double> ParseClockRate(const std::string& input, std::string& error) {
    const std::string text = Trimmed(input);
    // Decimal numbers only: strtod would also take "0x10" or "inf", which the
    // console's page does not.
    bool decimal = !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
    char* end = nullptr;
    // strtod sees only digits, dots, signs and exponent letters, and end must reach the
    // terminator, so "1e" (stops after "1") and "." (reads nothing) are refused, while "1e400"
    // overflows to infinity and fails ValidClockRate.
    double rate = decimal ? std::strtod(text.c_str(), &end) : 0;
    if (!decimal || *end || !ValidClockRate(rate)) {
        error = ClockRateError(input);
        return std::nullopt;
    }
    return rate;
}

std::optional<std::int64_t> ParseTimeSpan(const std::string& text, std::string& error) {
    constexpr std::int64_t kMinuteMs = 60000, kMaxMs = 1000 * 24 * 60 * kMinuteMs;
    std::int64_t unit = 0;
    if (!text.empty()) {
        // Only lower-case unit letters count; any other last character leaves unit 0, which makes
        // ms 0 and refuses "7", "7s" and "7D".
        switch (text.back()) {
            case 'm':
                unit = kMinuteMs;
                break;
            case 'h':
                unit = 60 * kMinuteMs;
                break;
            case 'd':
                unit = 24 * 60 * kMinuteMs;
                break;
        }
    }
    std::string digits = text.substr(0, text.empty() ? 0 : text.size() - 1);
    // No trimming and digits only, so signs, decimals and blanks fail; nine digits at most keeps
    // stoll in range and the product below the int64 limit even in days. Example "90m": unit
    // 60000, digits "90", ms 5400000.
    bool number = !digits.empty() && digits.size() <= 9 &&
                  digits.find_first_not_of("0123456789") == std::string::npos;
    std::int64_t ms = number && unit ? std::stoll(digits) * unit : 0;
    // ms <= 0 catches both a zero count such as "0d" and every earlier failure.
    if (ms <= 0 || ms > kMaxMs) {
        error = "expected a span such as 90m, 12h or 7d (at most 1000d), got '" + text + "'";
        return std::nullopt;
    }
    return ms;
}

}  // namespace hw
