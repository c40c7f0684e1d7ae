// Conversions between the platform's time formats: SYSTEMTIME, FILETIME (UTC
// and local) and OLE automation dates.
#include <algorithm>
#include <cmath>

#include "civil_time.h"
#include "find_data.h"
#include "kernel.h"
#include "local_zone.h"

namespace {

using platform::CivilFromDays;
using platform::DaysFromCivil;
using platform::DaysInMonth;

constexpr LONGLONG kSecondsPerDay = 86400;
constexpr LONGLONG kTicksPerSecond = LONGLONG(platform::kTicksPerSecond);
// Days from 1601-01-01, where FILETIME starts, to 1970-01-01.
constexpr LONGLONG kFileTimeEpochDays = -DaysFromCivil(1601, 1, 1);
// Day 0 of an OLE automation date is 1899-12-30.
constexpr LONGLONG kOleEpochDays = DaysFromCivil(1899, 12, 30);
// FILETIME stops where the 64-bit count turns negative, as on the phone.
constexpr ULONGLONG kMaxFileTimeTicks = 0x7FFFFFFFFFFFFFFFull;

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool ValidTimeOfDay(const SYSTEMTIME& t) {
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

bool ValidDate(const SYSTEMTIME& t) {
    return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

LONGLONG SecondsOfDay(const SYSTEMTIME& t) {
    return LONGLONG(t.wHour) * 3600 + LONGLONG(t.wMinute) * 60 + t.wSecond;
}

// Fills the calendar fields of `out` for a day counted from 1970-01-01.
void SetDate(LONGLONG days, SYSTEMTIME& out) {
    platform::CivilDate date = CivilFromDays(days);
    out.wYear = WORD(date.year);
    out.wMonth = WORD(date.month);
    out.wDay = WORD(date.day);
    out.wDayOfWeek = WORD(platform::WeekdayFromDays(days));
}

LONGLONG FloorDiv(LONGLONG a, LONGLONG b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Moves a FILETIME by `seconds`, failing when it leaves the valid range.
bool Shift(ULONGLONG ticks, LONGLONG seconds, FILETIME& out) {
    if (ticks > kMaxFileTimeTicks) return false;
    LONGLONG start = LONGLONG(ticks);
    LONGLONG delta = seconds * kTicksPerSecond;
    if (delta > 0 && start > LONGLONG(kMaxFileTimeTicks) - delta) return false;
    if (delta < 0 && start < -delta) return false;
    out = platform::MakeFileTime(ULONGLONG(start + delta));
    return true;
}

LONGLONG UnixSeconds(ULONGLONG ticks) {
    return FloorDiv(LONGLONG(ticks), kTicksPerSecond) - kFileTimeEpochDays * kSecondsPerDay;
}

}  // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime) {
    if (!time || !fileTime) return Fail(ERROR_INVALID_PARAMETER);
    const SYSTEMTIME& t = *time;
    if (t.wYear < 1601 || t.wYear > 30827 || !ValidDate(t) || !ValidTimeOfDay(t) ||
        t.wMilliseconds > 999)
        return Fail(ERROR_INVALID_PARAMETER);
    LONGLONG days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kFileTimeEpochDays;
    LONGLONG seconds = days * kSecondsPerDay + SecondsOfDay(t);
    *fileTime = platform::MakeFileTime(
        ULONGLONG(seconds * kTicksPerSecond + LONGLONG(t.wMilliseconds) * 10000));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME time) {
    if (!fileTime || !time) return Fail(ERROR_INVALID_PARAMETER);
    ULONGLONG ticks = platform::FileTimeTicks(*fileTime);
    if (ticks > kMaxFileTimeTicks) return Fail(ERROR_INVALID_PARAMETER);
    ULONGLONG seconds = ticks / ULONGLONG(kTicksPerSecond);
    LONGLONG days = LONGLONG(seconds / kSecondsPerDay);
    LONGLONG secondOfDay = LONGLONG(seconds % kSecondsPerDay);
    SetDate(days - kFileTimeEpochDays, *time);
    time->wHour = WORD(secondOfDay / 3600);
    time->wMinute = WORD(secondOfDay / 60 % 60);
    time->wSecond = WORD(secondOfDay % 60);
    time->wMilliseconds = WORD(ticks % ULONGLONG(kTicksPerSecond) / 10000);
    return TRUE;
}

// Uses the zone's offset at the instant being converted (so a summer date is
// shifted by the summer offset even in winter), which is what a scheduler needs.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    if (!fileTime || !localFileTime) return Fail(ERROR_INVALID_PARAMETER);
    ULONGLONG ticks = platform::FileTimeTicks(*fileTime);
    if (ticks > kMaxFileTimeTicks) return Fail(ERROR_INVALID_PARAMETER);
    auto zone = platform::ZoneAt(UnixSeconds(ticks));
    if (!zone || !Shift(ticks, zone->offset, *localFileTime)) return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

// A local time names one instant, except around a daylight-saving change:
//  - in the hour skipped when clocks go forward the time does not exist; it is
//    read with the offset in force before the change, so 02:30 on the spring
//    day in Berlin becomes 01:30 UTC (shown afterwards as 03:30 summer time);
//  - in the hour repeated when clocks go back it exists twice; the first
//    occurrence (still summer time) is taken.
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    if (!localFileTime || !fileTime) return Fail(ERROR_INVALID_PARAMETER);
    ULONGLONG ticks = platform::FileTimeTicks(*localFileTime);
    if (ticks > kMaxFileTimeTicks) return Fail(ERROR_INVALID_PARAMETER);
    LONGLONG local = UnixSeconds(ticks);
    // Zone offsets stay within a day, and changes are months apart, so the
    // offsets a day before and after are the only ones the instant can have.
    auto before = platform::ZoneAt(local - kSecondsPerDay);
    auto after = platform::ZoneAt(local + kSecondsPerDay);
    if (!before || !after) return Fail(ERROR_INVALID_PARAMETER);
    auto fits = [&](LONGLONG offset) {
        auto zone = platform::ZoneAt(local - offset);
        return zone && zone->offset == offset;
    };
    LONGLONG offset = before->offset;  // also the choice for a skipped time
    bool beforeFits = fits(before->offset), afterFits = fits(after->offset);
    if (beforeFits && afterFits) {
        offset = std::max(before->offset, after->offset);  // the earlier instant
    } else if (afterFits) {
        offset = after->offset;
    }
    if (!Shift(ticks, -offset, *fileTime)) return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    ULONGLONG x = platform::FileTimeTicks(*a), y = platform::FileTimeTicks(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}

INT SystemTimeToVariantTime(LPSYSTEMTIME time, DATE* date) {
    if (!time || !date) return FALSE;
    const SYSTEMTIME& t = *time;
    if (t.wYear < 100 || t.wYear > 9999 || !ValidDate(t) || !ValidTimeOfDay(t)) return FALSE;
    LONGLONG days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kOleEpochDays;
    double fraction = double(SecondsOfDay(t)) / double(kSecondsPerDay);
    // Before day 0 the fraction still runs forward from the day's midnight but
    // counts away from zero: 1899-12-29 06:00 is -1.25.
    *date = days < 0 ? double(days) - fraction : double(days) + fraction;
    return TRUE;
}

INT VariantTimeToSystemTime(DATE date, LPSYSTEMTIME time) {
    if (!time || !std::isfinite(date) || date <= -657435.0 || date >= 2958466.0) return FALSE;
    double whole = std::trunc(date);
    auto days = LONGLONG(whole);
    // Milliseconds are not kept: the time rounds to the nearest second.
    auto seconds = LONGLONG(std::llround(std::fabs(date - whole) * double(kSecondsPerDay)));
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        days += 1;
    }
    platform::CivilDate civil = CivilFromDays(days + kOleEpochDays);
    if (civil.year < 100 || civil.year > 9999) return FALSE;
    SetDate(days + kOleEpochDays, *time);
    time->wHour = WORD(seconds / 3600);
    time->wMinute = WORD(seconds / 60 % 60);
    time->wSecond = WORD(seconds % 60);
    time->wMilliseconds = 0;
    return TRUE;
}
