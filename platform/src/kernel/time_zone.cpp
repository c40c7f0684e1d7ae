// GetTimeZoneInformation: the device zone described the way the phone's
// settings describe one, a bias plus yearly rules for the daylight-saving
// changes, derived from what the C library knows of the zone this year.
#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

#include "civil_time.h"
#include "device_time.h"
#include "kernel.h"
#include "local_zone.h"
#include "utf.h"

namespace platform {

std::optional<ZoneState> ZoneAt(std::int64_t unixSeconds) {
    auto t = std::time_t(unixSeconds);
    std::tm tm{};
    if (!::localtime_r(&t, &tm)) return std::nullopt;
    return ZoneState{tm.tm_gmtoff, tm.tm_isdst > 0, tm.tm_zone ? tm.tm_zone : ""};
}

}  // namespace platform

namespace {

using platform::ZoneAt;
using platform::ZoneState;

constexpr std::int64_t kDay = 86400;

struct Change {
    std::int64_t at;  // first second of the new state, UTC
    ZoneState from;
    ZoneState to;
};

// The daylight-saving changes within `year` (UTC), found by sampling each day
// and narrowing a change down to the second.
std::vector<Change> ChangesIn(std::int64_t year) {
    std::vector<Change> changes;
    std::int64_t start = platform::DaysFromCivil(year, 1, 1) * kDay;
    std::int64_t end = platform::DaysFromCivil(year + 1, 1, 1) * kDay;
    auto previous = ZoneAt(start);
    if (!previous) return changes;
    for (std::int64_t t = start + kDay; t <= end; t += kDay) {
        auto current = ZoneAt(t);
        if (!current) break;
        if (current->daylight != previous->daylight) {
            std::int64_t lo = t - kDay, hi = t;
            while (hi - lo > 1) {
                std::int64_t mid = lo + (hi - lo) / 2;
                auto z = ZoneAt(mid);
                if (z && z->daylight == previous->daylight) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            changes.push_back(Change{hi, *previous, *current});
        }
        previous = current;
    }
    return changes;
}

// A change as the rule "the n-th <weekday> of <month> at <wall clock time>",
// with the wall clock as it reads just before the change. A change in the
// last seven days of its month is stored as week 5, "the last", since that is
// how such rules are written.
SYSTEMTIME AsRule(const Change& change) {
    std::int64_t local = change.at + change.from.offset;
    std::int64_t days = local >= 0 ? local / kDay : (local - kDay + 1) / kDay;
    std::int64_t second = local - days * kDay;
    platform::CivilDate date = platform::CivilFromDays(days);
    SYSTEMTIME rule{};
    rule.wYear = 0;
    rule.wMonth = WORD(date.month);
    rule.wDayOfWeek = WORD(platform::WeekdayFromDays(days));
    bool last = date.day + 7 > platform::DaysInMonth(date.year, date.month);
    rule.wDay = WORD(last ? 5 : (date.day - 1) / 7 + 1);
    rule.wHour = WORD(second / 3600);
    rule.wMinute = WORD(second / 60 % 60);
    rule.wSecond = WORD(second % 60);
    return rule;
}

void SetName(WCHAR (&field)[32], const std::string& name) {
    std::u16string wide = platform::ToUtf16(name);
    size_t n = std::min<size_t>(wide.size(), 31);
    std::copy_n(wide.begin(), n, field);
    field[n] = 0;
}

}  // namespace

// The year whose rules are described, and whether summer time is on, follow
// the device clock, which may have been set away from the host's.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    std::int64_t deviceNs = platform::ReadDeviceClock().deviceNs;
    std::int64_t now = deviceNs / 1000000000 - (deviceNs % 1000000000 < 0);
    auto current = ZoneAt(now);
    if (!current) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    *info = TIME_ZONE_INFORMATION{};
    std::int64_t localDays = (now + current->offset) / kDay;
    std::vector<Change> changes = ChangesIn(platform::CivilFromDays(localDays).year);

    const Change* toDaylight = nullptr;
    const Change* toStandard = nullptr;
    for (const Change& c : changes) {
        if (c.to.daylight && !toDaylight) toDaylight = &c;
        if (!c.to.daylight && !toStandard) toStandard = &c;
    }
    if (!toDaylight || !toStandard) {
        // No daylight saving this year: one fixed offset and no rules.
        info->Bias = LONG(-current->offset / 60);
        SetName(info->StandardName, current->abbreviation);
        SetName(info->DaylightName, current->abbreviation);
        return TIME_ZONE_ID_UNKNOWN;
    }
    const ZoneState& standard = toDaylight->from;
    const ZoneState& daylight = toDaylight->to;
    info->Bias = LONG(-standard.offset / 60);
    info->StandardBias = 0;
    info->DaylightBias = LONG(-(daylight.offset - standard.offset) / 60);
    SetName(info->StandardName, standard.abbreviation);
    SetName(info->DaylightName, daylight.abbreviation);
    info->DaylightDate = AsRule(*toDaylight);
    info->StandardDate = AsRule(*toStandard);
    return current->daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}
