/*
 * Tests the picker's field logic without any window: formats parsed and shown for fixed times,
 * steps applied to each field, digits typed one at a time, and the rules for validity and
 * weekdays. Each test walks a table of cases in a loop, and SCOPED_TRACE names the format or
 * digits of any case that fails. Times come from At, which fills in the weekday, so a case's
 * expected time also fixes its weekday.
 */
#include "date_time_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::controls {
namespace {

// The initializer follows SYSTEMTIME's member order (year, month, weekday, day, hour, minute,
// second, milliseconds); the weekday starts at 0 and SetDayOfWeek then fills it in.
SYSTEMTIME At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME t{WORD(year), WORD(month), 0, WORD(day), WORD(hour), WORD(minute), WORD(second), 0};
    SetDayOfWeek(t);
    return t;
}

// Renders a whole format the way the picker builds its window text: the text of every parsed
// piece, joined in order.
std::u16string Shown(std::u16string_view format, const SYSTEMTIME& t) {
    std::u16string text;
    for (const DatePiece& piece : ParseDateFormat(format)) text += PieceText(piece, t);
    return text;
}

// Each UTF-16 unit is narrowed to one char, so expected texts can stay plain char literals.
std::string Utf8(const std::u16string& s) {
    return std::string(s.begin(), s.end());  // the texts here are ASCII
}

TEST(DateTimeFields, FormatsShowFixedTextAndFields) {
    struct Case {
        const char16_t* format;
        SYSTEMTIME time;
        const char* shown;
        int editable;  // how many fields the user can change
    };
    // Quoted text becomes fixed text, so "'2026-12-'d" has only one field. An unclosed quote still
    // shows its text. Weekday names are shown but not counted, so "dddd, MMMM d" has two fields.
    const Case cases[] = {
        {u"HH:mm", At(2026, 12, 16, 7, 5), "07:05", 2},
        {u"H:m:s", At(2026, 12, 16, 7, 5, 9), "7:5:9", 3},
        {u"h:mm tt", At(2026, 12, 16, 0, 30), "12:30 AM", 3},
        {u"hh:mm t", At(2026, 12, 16, 13, 30), "01:30 P", 3},
        // A monthly rule: the year and month are fixed text, the day a field.
        {u"'2026-12-'d", At(2026, 12, 3), "2026-12-3", 1},
        // A yearly rule: the year is fixed, month and day are fields.
        {u"'2026-'M'-'d", At(2026, 2, 28), "2026-2-28", 2},
        {u"yyy-M-d", At(2026, 1, 9), "2026-1-9", 3},
        {u"yyyy/MM/dd", At(1987, 1, 9), "1987/01/09", 3},
        {u"y yy", At(2026, 1, 9), "6 26", 2},
        {u"dddd, MMMM d", At(2026, 12, 16), "Wednesday, December 16", 2},
        {u"ddd d MMM", At(2026, 3, 1), "Sun 1 Mar", 2},
        {u"'It''s' HH", At(2026, 3, 1, 9), "It's 09", 1},
        {u"'unclosed", At(2026, 3, 1), "unclosed", 0},
        {u"", At(2026, 3, 1), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.format));
        EXPECT_EQ(Utf8(Shown(c.format, c.time)), c.shown);
        int editable = 0;
        // Editable() adds 0 or 1, which counts the fields.
        for (const DatePiece& piece : ParseDateFormat(c.format)) editable += piece.Editable();
        EXPECT_EQ(editable, c.editable);
    }
}

TEST(DateTimeFields, StepsWrapWithinTheirFieldAndKeepTheDayValid) {
    struct Case {
        SYSTEMTIME from;
        DateField field;
        int delta;
        SYSTEMTIME to;
    };
    // No step carries into the next field: Jan 31 plus a day gives Jan 1, and December plus a
    // month gives January of the same year. A shorter month clamps the day: Jan 31 gives Feb 28,
    // and Mar 31 2024 gives Feb 29 because 2024 is a leap year.
    const Case cases[] = {
        {At(2026, 1, 31), DateField::Day, 1, At(2026, 1, 1)},
        {At(2026, 1, 1), DateField::Day, -1, At(2026, 1, 31)},
        {At(2026, 1, 31), DateField::Month, 1, At(2026, 2, 28)},
        {At(2024, 3, 31), DateField::Month, -1, At(2024, 2, 29)},
        {At(2026, 12, 5), DateField::Month, 1, At(2026, 1, 5)},  // the year stays
        {At(2024, 2, 29), DateField::Year, 1, At(2025, 2, 28)},
        {At(9999, 5, 5), DateField::Year, 1, At(9999, 5, 5)},  // the year stops at its end
        {At(2026, 5, 5, 23, 59), DateField::Hour24, 1, At(2026, 5, 5, 0, 59)},  // the day stays
        {At(2026, 5, 5, 0, 0), DateField::Minute, -1, At(2026, 5, 5, 0, 59)},
        {At(2026, 5, 5, 0, 0, 59), DateField::Second, 1, At(2026, 5, 5, 0, 0, 0)},
        {At(2026, 5, 5, 11, 0), DateField::AmPm, 1, At(2026, 5, 5, 23, 0)},
        {At(2026, 5, 5, 11, 0), DateField::Hour12, 1, At(2026, 5, 5, 12, 0)},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t = c.from;
        // Milliseconds are not compared. The weekday check shows that a step keeps wDayOfWeek in
        // line with the new date.
        StepField(t, c.field, c.delta);
        EXPECT_EQ(t.wYear, c.to.wYear);
        EXPECT_EQ(t.wMonth, c.to.wMonth);
        EXPECT_EQ(t.wDay, c.to.wDay);
        EXPECT_EQ(t.wHour, c.to.wHour);
        EXPECT_EQ(t.wMinute, c.to.wMinute);
        EXPECT_EQ(t.wSecond, c.to.wSecond);
        EXPECT_EQ(t.wDayOfWeek, c.to.wDayOfWeek);
    }
}

TEST(DateTimeFields, DigitsFillAFieldAndSayWhenItIsFull) {
    struct Case {
        SYSTEMTIME from;
        DateField field;
        const char16_t* digits;
        int value;      // the field's value after the last digit
        bool complete;  // after the last digit
    };
    // "1" is a valid hour but could still take a second digit, so it is not complete. "17" leaves
    // no room for more. "3" is complete at once because no hour starts with 3 and a second digit.
    // For a February day, "31" does not fit, so the 1 starts a new number, which could still grow.
    // A year typed as "20" is below 1601, so the year stays 2026.
    const Case cases[] = {
        {At(2026, 5, 5, 10), DateField::Hour24, u"1", 1, false},
        {At(2026, 5, 5, 10), DateField::Hour24, u"17", 17, true},
        {At(2026, 5, 5, 10), DateField::Hour24, u"3", 3, true},   // no hour 30 and more
        {At(2026, 5, 5, 10), DateField::Hour24, u"29", 9, true},  // 29 is no hour: 9 starts anew
        {At(2026, 5, 5, 10, 7), DateField::Minute, u"0", 0, false},
        {At(2026, 5, 5, 10, 7), DateField::Minute, u"05", 5, true},
        {At(2026, 2, 5), DateField::Day, u"31", 1, false},  // February has no 31st
        {At(2026, 2, 5), DateField::Day, u"0", 5, false},   // 0 is no day: unchanged
        {At(2026, 2, 5), DateField::Day, u"28", 28, true},
        {At(2026, 5, 5), DateField::Month, u"12", 12, true},
        {At(2026, 5, 5), DateField::Month, u"2", 2, true},
        {At(2026, 5, 5), DateField::Year, u"20", 2026, false},  // not a year yet
        {At(2026, 5, 5), DateField::Year, u"1999", 1999, true},
        {At(2026, 5, 5, 15), DateField::Hour12, u"12", 12, true},  // 12 PM stays afternoon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.digits));
        SYSTEMTIME t = c.from;
        DigitEntry entry;
        bool complete = false;
        // Type's return value is ignored. Each call overwrites `complete`, so only the last
        // digit's flag is checked.
        for (const char16_t* d = c.digits; *d; ++d) entry.Type(t, c.field, *d, complete);
        // Both hour fields read wHour, so typing 12 into Hour12 at 15:00 gives 12, which is noon.
        int value = c.field == DateField::Hour24 || c.field == DateField::Hour12 ? t.wHour
                    : c.field == DateField::Minute                               ? t.wMinute
                    : c.field == DateField::Day                                  ? t.wDay
                    : c.field == DateField::Month                                ? t.wMonth
                                                                                 : t.wYear;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(complete, c.complete);
    }
}

TEST(DateTimeFields, ValidityAndWeekdays) {
    // Years start at 1601, hours stop at 23, and Feb 29 is valid only in leap years.
    EXPECT_TRUE(ValidDateTime(At(2024, 2, 29, 23, 59, 59)));
    EXPECT_FALSE(ValidDateTime(At(2025, 2, 29)));
    EXPECT_FALSE(ValidDateTime(At(2026, 13, 1)));
    EXPECT_FALSE(ValidDateTime(At(1600, 12, 31)));
    EXPECT_FALSE(ValidDateTime(At(2026, 1, 1, 24)));
    EXPECT_EQ(At(2026, 12, 16).wDayOfWeek, 3);  // a Wednesday
    EXPECT_EQ(At(2000, 2, 29).wDayOfWeek, 2);   // a Tuesday
    EXPECT_EQ(At(1601, 1, 1).wDayOfWeek, 1);    // a Monday
}

}  // namespace
}  // namespace platform::controls
