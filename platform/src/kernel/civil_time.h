// Calendar arithmetic on the proleptic Gregorian calendar, shared by the time
// conversions: dates as a count of days since 1970-01-01 and back.
#pragma once

#include <cstdint>

namespace platform {

// A date on the proleptic Gregorian calendar; the year is signed, so dates before 1970 and before
// year 1 are representable.
struct CivilDate {
    std::int64_t year;
    unsigned month;  // 1..12
    unsigned day;    // 1..31
};

constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February are counted as the last months of the previous year, so a leap day
    // falls at the end of that year.
    y -= m <= 2;
    // Floor division, so negative years land in the earlier 400-year era of 146097 days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    // Day of the shifted year counted from March 1: March 1 gives (0+2)/5+1-1 = 0, and February 29
    // gives (153*11+2)/5+29-1 = 365.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The final subtraction makes 1970-01-01 day 0, as the static_assert below checks.
    return era * 146097 + std::int64_t(doe) - 719468;
}

constexpr CivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Adding (m <= 2) undoes the March-based year for January and February.
    return CivilDate{std::int64_t(yoe) + era * 400 + (m <= 2), m, d};
}

constexpr bool IsLeapYear(std::int64_t y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

constexpr unsigned DaysInMonth(std::int64_t y, unsigned m) {
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1..12, or the table is indexed out of range.
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// 0 = Sunday, as SYSTEMTIME counts; 1970-01-01 was a Thursday.
constexpr unsigned WeekdayFromDays(std::int64_t z) {
    // The second modulo keeps negative days in range: z = -5 gives (-1 % 7 + 7) % 7 = 6, a
    // Saturday.
    return unsigned(((z + 4) % 7 + 7) % 7);
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 1, 1) == 10957);
static_assert(CivilFromDays(-1).year == 1969 && CivilFromDays(-1).day == 31);
static_assert(WeekdayFromDays(0) == 4 && WeekdayFromDays(-4) == 0 && WeekdayFromDays(-5) == 6);

}  // namespace platform
