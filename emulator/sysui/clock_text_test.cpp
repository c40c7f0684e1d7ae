/*
 * Checks the clock, date and next-minute wait against fixed times, and the call-duration text
 * across its boundaries. The duration cases cover the change from two fields to three at the first
 * hour, and negative input.
 */
#include "clock_text.h"

#include <gtest/gtest.h>

namespace sysui {
namespace {

// Fills each field of a zeroed SYSTEMTIME. The weekday is passed in because DateText prints it as
// given and does not work it out.
SYSTEMTIME At(int year, int month, int day, int weekday, int hour, int minute, int second, int ms) {
    SYSTEMTIME t{};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    t.wDayOfWeek = WORD(weekday);
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    t.wSecond = WORD(second);
    t.wMilliseconds = WORD(ms);
    return t;
}

TEST(ClockTextTest, ShowsTheTimeAndTheDate) {
    struct Case {
        SYSTEMTIME time;
        std::u16string clock, date;
        UINT toNextMinute;
    };
    // The second case sits one millisecond before the minute, so the wait is 1. The leap day shows
    // that the date is printed as given.
    const Case cases[] = {
        {At(2026, 12, 16, 3, 9, 41, 0, 0), u"09:41", u"Wednesday, 16 December 2026", 60000},
        {At(2027, 1, 3, 0, 0, 0, 59, 999), u"00:00", u"Sunday, 3 January 2027", 1},
        {At(2028, 2, 29, 2, 23, 59, 30, 250), u"23:59", u"Tuesday, 29 February 2028", 29750},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockText(c.time), c.clock);
        EXPECT_EQ(DateText(c.time), c.date);
        EXPECT_EQ(MsToNextMinute(c.time), c.toNextMinute);
    }
}

TEST(ClockTextTest, ShowsACallsDurationInMinutesAndSecondsThenHours) {
    struct Case {
        std::int64_t ms;
        std::u16string text;
    };
    // Partial seconds round down, so 999 ms shows "0:00" and 3599999 ms stays under an hour at
    // "59:59".
    const Case cases[] = {
        {0, u"0:00"},          {999, u"0:00"},     {5000, u"0:05"},     {59999, u"0:59"},
        {60000, u"1:00"},      {754000, u"12:34"}, {3599999, u"59:59"}, {3600000, u"1:00:00"},
        {3723000, u"1:02:03"}, {-40, u"0:00"},  // a clock set back during the call
    };
    // Streaming the milliseconds names the input when a case fails.
    for (const Case& c : cases) EXPECT_EQ(DurationText(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace sysui
