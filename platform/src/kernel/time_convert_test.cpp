/*
 * Checks the time conversions against fixed values. It covers SYSTEMTIME to FILETIME and back
 * across the whole range, and OLE dates with their negative-day rule and rounding to the second.
 * It also covers local time on the default Berlin device around both 2024 daylight-saving changes,
 * and what GetTimeZoneInformation reports for several configured zones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "device_time.h"
#include "kernel.h"
#include "temp_device_test.h"
#include "utf.h"

namespace {

// Leaves wDayOfWeek at 0, which the conversions to FILETIME and DATE do not read.
SYSTEMTIME Make(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = mo;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    t.wSecond = s;
    t.wMilliseconds = ms;
    return t;
}

// Joins the two 32-bit halves into the 100-nanosecond count; FromTicks splits a count back, low
// word first as the struct lays it out.
ULONGLONG Ticks(const FILETIME& f) {
    return (ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}
FILETIME FromTicks(ULONGLONG t) {
    return FILETIME{DWORD(t), DWORD(t >> 32)};
}

// Prints every field, the weekday included, so a failed comparison shows the whole date.
std::string Show(const SYSTEMTIME& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u (dow %u)", t.wYear,
                  t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
    return text;
}

struct FileTimeCase {
    SYSTEMTIME time;
    // 0 is Sunday. The weekday is checked only on the way back, since the input leaves it 0.
    WORD dayOfWeek;
    ULONGLONG ticks;
};

TEST(FileTimeTest, ConvertsBothWays) {
    // Ticks count 100 ns from 1601-01-01. 1970-01-01 is 134774 days later, and 134774 × 86400 s ×
    // 10^7 gives 116444736000000000.
    const FileTimeCase cases[] = {
        {Make(1601, 1, 1), 1, 0},
        {Make(1970, 1, 1), 4, 116444736000000000ull},
        {Make(2000, 1, 1), 6, 125911584000000000ull},
        {Make(2024, 2, 29, 12, 34, 56, 789), 4, 133536836967890000ull},
        {Make(9999, 12, 31, 23, 59, 59, 999), 5, 2650467743999990000ull},
    };
    for (const FileTimeCase& c : cases) {
        SCOPED_TRACE(Show(c.time));
        FILETIME f{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &f));
        EXPECT_EQ(Ticks(f), c.ticks);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
        SYSTEMTIME want = c.time;
        want.wDayOfWeek = c.dayOfWeek;
        EXPECT_EQ(Show(back), Show(want));
    }
    // The last representable year still converts and comes back.
    SYSTEMTIME last = Make(30827, 12, 31, 23, 59, 59, 999);
    FILETIME f{};
    ASSERT_TRUE(SystemTimeToFileTime(&last, &f));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
    EXPECT_EQ(back.wYear, 30827);
    EXPECT_EQ(back.wMilliseconds, 999);
}

TEST(FileTimeTest, RefusesInvalidFields) {
    // Each entry breaks one rule: a year before 1601, a month or day out of range, Feb 29 in the
    // non-leap 2023, Feb 30 or Apr 31, or an hour, minute, second or millisecond one past its
    // limit.
    const SYSTEMTIME bad[] = {
        Make(1600, 12, 31),
        Make(2023, 0, 1),
        Make(2023, 13, 1),
        Make(2023, 1, 0),
        Make(2023, 2, 29),
        Make(2024, 2, 30),
        Make(2023, 4, 31),
        Make(2023, 1, 1, 24),
        Make(2023, 1, 1, 0, 60),
        Make(2023, 1, 1, 0, 0, 60),
        Make(2023, 1, 1, 0, 0, 0, 1000),
    };
    for (const SYSTEMTIME& t : bad) {
        FILETIME f{};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&t, &f)) << Show(t);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // A count with the top bit set lies past the largest FILETIME the conversions accept.
    FILETIME negative = FromTicks(0x8000000000000000ull);
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &out));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(FileTimeTest, ComparesTimes) {
    // b's low word 4 is below a's 5, but b's high word is 1, so the comparison must use the whole
    // 64-bit count.
    FILETIME a = FromTicks(5), b = FromTicks(0x100000004ull);
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

struct VariantCase {
    SYSTEMTIME time;
    DATE date;
};

TEST(VariantTimeTest, ConvertsBothWays) {
    // Dates count days from 1899-12-30 plus the time as a fraction; 2000-01-01 is 36526 days on.
    // For negative days the fraction is subtracted, so 1899-12-29 18:00 is -1 - 0.75.
    const VariantCase cases[] = {
        {Make(2000, 1, 1), 36526.0},
        {Make(1899, 12, 30), 0.0},
        {Make(1899, 12, 30, 12), 0.5},
        {Make(1899, 12, 31, 6), 1.25},
        {Make(1899, 12, 29, 6), -1.25},  // before day 0 the time counts away from zero
        {Make(1899, 12, 29, 18), -1.75},
        {Make(1970, 1, 1), 25569.0},
        {Make(1800, 1, 1), -36522.0},
        {Make(100, 1, 1), -657434.0},
        {Make(9999, 12, 31, 23, 59, 59), 2958465.0 + 86399.0 / 86400.0},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(Show(c.time));
        SYSTEMTIME in = c.time;
        DATE date = -99;
        ASSERT_TRUE(SystemTimeToVariantTime(&in, &date));
        EXPECT_DOUBLE_EQ(date, c.date);
        SYSTEMTIME back{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back));
        // The conversion back fills the weekday while Make left it 0, so it is cleared before
        // comparing.
        back.wDayOfWeek = 0;
        EXPECT_EQ(Show(back), Show(c.time));
    }
    SYSTEMTIME withMs = Make(1899, 12, 30, 12, 0, 0, 999);
    DATE date = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&withMs, &date));
    EXPECT_DOUBLE_EQ(date, 0.5);  // milliseconds are ignored
}

TEST(VariantTimeTest, RoundsToTheNearestSecond) {
    struct Case {
        DATE date;
        SYSTEMTIME want;
    };
    // Take -0.5: it truncates to day 0 with a fraction of 43200 s, noon. 36526 - 0.2 s truncates
    // to day 36525 at 86399.8 s, which rounds to 86400 and carries into 2000-01-01. -1 - 86399.8 s
    // carries the same way, towards zero, to midnight on day 0.
    const Case cases[] = {
        {-0.5, Make(1899, 12, 30, 12)},
        {0.5 + 0.4 / 86400, Make(1899, 12, 30, 12, 0, 0)},
        {0.5 + 0.6 / 86400, Make(1899, 12, 30, 12, 0, 1)},
        {36526.0 - 0.2 / 86400, Make(2000, 1, 1)},
        {-1.0 - 86399.8 / 86400, Make(1899, 12, 30)},
    };
    for (const Case& c : cases) {
        SYSTEMTIME out{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &out)) << c.date;
        out.wDayOfWeek = 0;
        EXPECT_EQ(Show(out), Show(c.want)) << c.date;
    }
    SYSTEMTIME out{};
    ASSERT_TRUE(VariantTimeToSystemTime(36526.0, &out));
    EXPECT_EQ(out.wDayOfWeek, 6);  // a Saturday
}

TEST(VariantTimeTest, RefusesDatesOutsideItsRange) {
    // Both bounds are exclusive. 9999-12-31 plus 86399.7 s rounds to a whole day and carries into
    // year 10000, which the year check refuses. NaN fails isfinite and 1e300 fails the upper
    // bound.
    for (DATE date : {-657435.0, 2958466.0, 2958465.0 + 86399.7 / 86400, std::nan(""), 1e300}) {
        SYSTEMTIME out{};
        EXPECT_EQ(VariantTimeToSystemTime(date, &out), 0) << date;
    }
    for (SYSTEMTIME t :
         {Make(99, 12, 31), Make(10000, 1, 1), Make(2000, 2, 30), Make(2000, 1, 1, 24)}) {
        DATE date = 0;
        EXPECT_EQ(SystemTimeToVariantTime(&t, &date), 0) << Show(t);
    }
}

// Local time conversions on a device in Europe/Berlin (the default profile).
class LocalTimeTest : public platform::testing::TempDeviceTest {};

struct LocalCase {
    SYSTEMTIME from;
    // When set, FileTimeToLocalFileTime is used, otherwise LocalFileTimeToFileTime; both times are
    // written as plain fields and compared as tick counts.
    bool toLocal;
    SYSTEMTIME want;
};

TEST_F(LocalTimeTest, FollowsTheDeviceZoneAndItsSummerTime) {
    // In 2024 Berlin goes from +1 to +2 at 01:00 UTC on 31 March and back at 01:00 UTC on 27
    // October. The first four cases pin the spring change to the second.
    const LocalCase cases[] = {
        {Make(2024, 1, 15, 12), true, Make(2024, 1, 15, 13)},
        {Make(2024, 7, 15, 12, 0, 0, 250), true, Make(2024, 7, 15, 14, 0, 0, 250)},
        {Make(2024, 3, 31, 0, 59, 59), true, Make(2024, 3, 31, 1, 59, 59)},
        {Make(2024, 3, 31, 1), true, Make(2024, 3, 31, 3)},
        {Make(2024, 7, 15, 14), false, Make(2024, 7, 15, 12)},
        {Make(2024, 1, 15, 13), false, Make(2024, 1, 15, 12)},
        {Make(2024, 3, 31, 3), false, Make(2024, 3, 31, 1)},
        // Skipped by the spring change: read with the winter offset.
        {Make(2024, 3, 31, 2, 30), false, Make(2024, 3, 31, 1, 30)},
        // Repeated by the autumn change: the first (summer time) occurrence.
        {Make(2024, 10, 27, 2, 30), false, Make(2024, 10, 27, 0, 30)},
        {Make(2024, 10, 27, 3), false, Make(2024, 10, 27, 2)},
    };
    // Take 02:30 on 27 October: the offsets a day before and after are +2 and +1. Both fit, since
    // 00:30 UTC is still summer and 01:30 UTC already winter, so the larger +2 is chosen, giving
    // 00:30 UTC. For 02:30 on 31 March neither fits, and the earlier offset +1 is used.
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(Show(c.from) + (c.toLocal ? " to local" : " to UTC"));
        FILETIME in{}, out{}, want{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.from, &in));
        ASSERT_TRUE(SystemTimeToFileTime(&c.want, &want));
        ASSERT_TRUE(c.toLocal ? FileTimeToLocalFileTime(&in, &out)
                              : LocalFileTimeToFileTime(&in, &out));
        EXPECT_EQ(Ticks(out), Ticks(want));
    }
}

struct ZoneCase {
    const char* zone;
    // Minutes added to local time to get UTC, so zones east of Greenwich are negative; during
    // daylight time daylightBias is added on top.
    LONG bias;
    LONG daylightBias;
    SYSTEMTIME daylightDate;  // as a rule: wYear 0, wDay = week of the month
    SYSTEMTIME standardDate;
    const char16_t* standardName;
    const char16_t* daylightName;
};

// Week 5 means the last such weekday of the month, so Rule(3, 5, 0, 2) is the last Sunday of March
// at 02:00.
SYSTEMTIME Rule(WORD month, WORD week, WORD dayOfWeek, WORD hour) {
    SYSTEMTIME t{};
    t.wMonth = month;
    t.wDay = week;
    t.wDayOfWeek = dayOfWeek;
    t.wHour = hour;
    return t;
}

class TimeZoneTest : public platform::testing::TempDeviceTest,
                     public ::testing::WithParamInterface<ZoneCase> {
protected:
    hw::DeviceConfig Config() const override {
        hw::DeviceConfig config;
        config.timeZone = GetParam().zone;
        return config;
    }
};

TEST_P(TimeZoneTest, DescribesTheDeviceZone) {
    const ZoneCase& c = GetParam();
    TIME_ZONE_INFORMATION info{};
    DWORD id = GetTimeZoneInformation(&info);
    EXPECT_EQ(info.Bias, c.bias);
    EXPECT_EQ(info.StandardBias, 0);
    EXPECT_EQ(info.DaylightBias, c.daylightBias);
    EXPECT_EQ(Show(info.DaylightDate), Show(c.daylightDate));
    EXPECT_EQ(Show(info.StandardDate), Show(c.standardDate));
    EXPECT_EQ(platform::ToUtf8(info.StandardName), platform::ToUtf8(c.standardName));
    EXPECT_EQ(platform::ToUtf8(info.DaylightName), platform::ToUtf8(c.daylightName));
    // A zone without daylight saving reports TIME_ZONE_ID_UNKNOWN; otherwise the id must say which
    // half of the year the device clock is in now.
    if (c.daylightBias == 0) {
        EXPECT_EQ(id, DWORD(TIME_ZONE_ID_UNKNOWN));
    } else {
        // The expected id comes from whether localtime_r marks the device clock's current whole
        // second as daylight time.
        std::time_t now = std::time_t(platform::ReadDeviceClock().deviceNs / 1000000000);
        std::tm tm{};
        localtime_r(&now, &tm);
        EXPECT_EQ(id, DWORD(tm.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD));
    }
}

// Tokyo has no daylight saving: a daylight bias of 0, empty change dates and the standard name
// used twice.
INSTANTIATE_TEST_SUITE_P(
    Zones, TimeZoneTest,
    ::testing::Values(
        ZoneCase{"Europe/Berlin", -60, -60, Rule(3, 5, 0, 2), Rule(10, 5, 0, 3), u"CET", u"CEST"},
        ZoneCase{"America/New_York", 300, -60, Rule(3, 2, 0, 2), Rule(11, 1, 0, 2), u"EST", u"EDT"},
        ZoneCase{"Australia/Sydney", -600, -60, Rule(10, 1, 0, 2), Rule(4, 1, 0, 3), u"AEST",
                 u"AEDT"},
        ZoneCase{"Asia/Tokyo", -540, 0, SYSTEMTIME{}, SYSTEMTIME{}, u"JST", u"JST"}));

}  // namespace
