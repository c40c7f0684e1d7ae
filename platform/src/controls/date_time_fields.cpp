/*
 * Splits a date format picture into pieces and works on a SYSTEMTIME one field at a time.
 * ParseDateFormat turns the picture into runs of field letters and literal text, and PieceText
 * renders one piece from a time. StepField moves one field by a delta with wrap-around, and
 * DigitEntry::Type builds a field's value from typed digits. After each change to a field, the day
 * is kept within its month and wDayOfWeek is recomputed.
 */
#include "date_time_fields.h"

namespace platform::controls {
namespace {

constexpr int kFirstYear = 1601, kLastYear = 9999;

const char16_t* const kMonthNames[] = {u"January",   u"February", u"March",    u"April",
                                       u"May",       u"June",     u"July",     u"August",
                                       u"September", u"October",  u"November", u"December"};
const char16_t* const kDayNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};

// For 'd', a run of 1 or 2 letters is the day number and 3 or more is the weekday name. Letters
// not listed here are literal text, so "yyyy-MM-dd" gives Year(4), "-", Month(2), "-", Day(2).
DateField FieldOf(char16_t letter, int count) {
    switch (letter) {
        case u'd':
            return count <= 2 ? DateField::Day : DateField::WeekdayName;
        case u'M':
            return DateField::Month;
        case u'y':
            return DateField::Year;
        case u'h':
            return DateField::Hour12;
        case u'H':
            return DateField::Hour24;
        case u'm':
            return DateField::Minute;
        case u's':
            return DateField::Second;
        case u't':
            return DateField::AmPm;
    }
    return DateField::Text;
}

// The do-while makes 0 come out as "0". Zeros are added in front up to minDigits: Number(5, 2) is
// "05".
std::u16string Number(int value, int minDigits) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    while (int(digits.size()) < minDigits) digits.insert(digits.begin(), u'0');
    return digits;
}

// Keeps the result within low..high even for negative remainders. Wrap(0, 1, 12) has span 12, and
// ((0 - 1) % 12 + 12) % 12 = 11, so it gives 12.
int Wrap(int value, int low, int high) {
    int span = high - low + 1;
    return low + ((value - low) % span + span) % span;
}

void ClampDay(SYSTEMTIME& time) {
    int last = DaysInMonth(time.wYear, time.wMonth);
    if (time.wDay > last) time.wDay = WORD(last);
}

// The values a field takes from typed digits, and how many digits it takes.
struct DigitRange {
    int low, high, digits;
};

// The top of the day's range depends on the month: 28 for February of 2023. Fields with 0 digits
// are refused by DigitEntry::Type.
DigitRange RangeOf(const SYSTEMTIME& time, DateField field) {
    switch (field) {
        case DateField::Day:
            return {1, DaysInMonth(time.wYear, time.wMonth), 2};
        case DateField::Month:
            return {1, 12, 2};
        case DateField::Year:
            return {kFirstYear, kLastYear, 4};
        case DateField::Hour12:
            return {1, 12, 2};
        case DateField::Hour24:
            return {0, 23, 2};
        case DateField::Minute:
        case DateField::Second:
            return {0, 59, 2};
        default:
            return {0, -1, 0};  // takes no digits
    }
}

void SetField(SYSTEMTIME& time, DateField field, int value) {
    switch (field) {
        case DateField::Day:
            time.wDay = WORD(value);
            break;
        case DateField::Month:
            time.wMonth = WORD(value);
            ClampDay(time);
            break;
        case DateField::Year:
            time.wYear = WORD(value);
            ClampDay(time);  // 29 February of a leap year
            break;
        case DateField::Hour12:
            // Keeps the current half of the day. With wHour 15, typing 12 gives 12 % 12 + 12 = 12
            // (noon); with wHour 9, typing 3 gives 3.
            time.wHour = WORD(value % 12 + (time.wHour >= 12 ? 12 : 0));
            break;
        case DateField::Hour24:
            time.wHour = WORD(value);
            break;
        case DateField::Minute:
            time.wMinute = WORD(value);
            break;
        case DateField::Second:
            time.wSecond = WORD(value);
            break;
        default:
            return;
    }
    SetDayOfWeek(time);
}

}  // namespace

std::vector<DatePiece> ParseDateFormat(std::u16string_view format) {
    std::vector<DatePiece> pieces;
    // Adjacent literal characters join the last Text piece, so "- " becomes one piece.
    auto addText = [&](char16_t ch) {
        if (pieces.empty() || pieces.back().field != DateField::Text) pieces.push_back({});
        pieces.back().text.push_back(ch);
    };
    for (size_t i = 0; i < format.size();) {
        char16_t ch = format[i];
        // Quoted text ends at the closing quote, or at the end of the picture if it is never
        // closed: 'o''clock' gives the text o'clock.
        if (ch == u'\'') {
            // Quoted text up to the closing quote; two quotes in a row are one.
            ++i;
            while (i < format.size()) {
                if (format[i] == u'\'') {
                    if (i + 1 < format.size() && format[i + 1] == u'\'') {
                        addText(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                addText(format[i++]);
            }
            continue;
        }
        size_t run = i;
        while (run < format.size() && format[run] == ch) ++run;
        DateField field = FieldOf(ch, int(run - i));
        if (field == DateField::Text) {
            addText(ch);
            ++i;
            continue;
        }
        pieces.push_back(DatePiece{field, int(run - i), {}});
        i = run;
    }
    return pieces;
}

std::u16string PieceText(const DatePiece& piece, const SYSTEMTIME& time) {
    // Month with 1 or 2 letters is a number, with 3 letters a short name, and with more the full
    // name; (wMonth + 11) % 12 maps month 1 to index 0. Year with 1 letter gives the last digit,
    // with 2 the last two, and with 3 or more four digits. AmPm with one letter gives "A" or "P".
    bool twoDigits = piece.letters >= 2;
    switch (piece.field) {
        case DateField::Text:
            return piece.text;
        case DateField::Day:
            return Number(time.wDay, twoDigits ? 2 : 1);
        case DateField::WeekdayName: {
            std::u16string name = kDayNames[time.wDayOfWeek % 7];
            return piece.letters == 3 ? name.substr(0, 3) : name;
        }
        case DateField::Month: {
            if (piece.letters <= 2) return Number(time.wMonth, piece.letters);
            std::u16string name = kMonthNames[(time.wMonth + 11) % 12];
            return piece.letters == 3 ? name.substr(0, 3) : name;
        }
        case DateField::Year:
            if (piece.letters == 1) return Number(time.wYear % 10, 1);
            if (piece.letters == 2) return Number(time.wYear % 100, 2);
            return Number(time.wYear, 4);
        case DateField::Hour12:
            // Hours 0 and 12 both show as 12.
            return Number(time.wHour % 12 == 0 ? 12 : time.wHour % 12, twoDigits ? 2 : 1);
        case DateField::Hour24:
            return Number(time.wHour, twoDigits ? 2 : 1);
        case DateField::Minute:
            return Number(time.wMinute, twoDigits ? 2 : 1);
        case DateField::Second:
            return Number(time.wSecond, twoDigits ? 2 : 1);
        case DateField::AmPm: {
            std::u16string mark = time.wHour < 12 ? u"AM" : u"PM";
            return piece.letters == 1 ? mark.substr(0, 1) : mark;
        }
    }
    return {};
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // Years divisible by 100 are leap only when divisible by 400, so 1900 is not a leap year and
    // 2000 is. A month outside 1 to 12 gives 0.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// wDayOfWeek is not checked.
bool ValidDateTime(const SYSTEMTIME& t) {
    return t.wYear >= kFirstYear && t.wYear <= kLastYear && t.wMonth >= 1 && t.wMonth <= 12 &&
           t.wDay >= 1 && t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 &&
           t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

void SetDayOfWeek(SYSTEMTIME& t) {
    // Days from 1 March of year 0 in the proleptic Gregorian calendar.
    int y = t.wYear - (t.wMonth <= 2 ? 1 : 0);
    int m = t.wMonth <= 2 ? t.wMonth + 9 : t.wMonth - 3;
    // With months counted from March, (153 * m + 2) / 5 gives the days before month m. For 1
    // January 2000: y is 1999 and m is 10, and the days are 729635 + 499 - 19 + 4 + 306 + 0 =
    // 730425. Then (730425 + 3) % 7 = 6, which is Saturday with Sunday as 0, matching kDayNames.
    long days = 365L * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + t.wDay - 1;
    t.wDayOfWeek = WORD((days + 3) % 7);  // 1 March 0000 was a Wednesday
}

void StepField(SYSTEMTIME& t, DateField field, int delta) {
    switch (field) {
        case DateField::Day:
            // The day wraps within its month, so 31 January plus one gives 1 January.
            t.wDay = WORD(Wrap(t.wDay + delta, 1, DaysInMonth(t.wYear, t.wMonth)));
            break;
        case DateField::Month:
            t.wMonth = WORD(Wrap(t.wMonth + delta, 1, 12));
            ClampDay(t);
            break;
        case DateField::Year: {
            int year = t.wYear + delta;
            // Years stop at the range ends instead of wrapping, and the time is left unchanged.
            if (year < kFirstYear || year > kLastYear) return;
            t.wYear = WORD(year);
            ClampDay(t);
            break;
        }
        case DateField::Hour12:
        case DateField::Hour24:
            // Both hour fields step through all 24 hours, so 11 plus one gives 12 and changes AM
            // to PM.
            t.wHour = WORD(Wrap(t.wHour + delta, 0, 23));
            break;
        case DateField::Minute:
            t.wMinute = WORD(Wrap(t.wMinute + delta, 0, 59));
            break;
        case DateField::Second:
            t.wSecond = WORD(Wrap(t.wSecond + delta, 0, 59));
            break;
        case DateField::AmPm:
            t.wHour = WORD((t.wHour + 12) % 24);
            break;
        default:
            return;
    }
    SetDayOfWeek(t);
}

bool DigitEntry::Type(SYSTEMTIME& time, DateField field, char16_t digit, bool& complete) {
    complete = false;
    DigitRange range = RangeOf(time, field);
    if (range.digits == 0 || digit < u'0' || digit > u'9') return false;
    auto value = [](const std::u16string& digits) {
        int v = 0;
        for (char16_t d : digits) v = v * 10 + (d - u'0');
        return v;
    };
    // Digits build on the earlier ones in typed until they overflow the width or the top of the
    // range, and then entry starts again from this digit. For Month, "1" gives 1 and is not
    // complete, because 10 is not above 12. "1" then "3" makes 13, so entry restarts at "3", which
    // is complete since 30 is above 12.
    std::u16string next = typed + digit;
    if (int(next.size()) > range.digits || value(next) > range.high)
        next = std::u16string(1, digit);
    typed = next;
    int v = value(typed);
    // complete says no further digit could extend this value: the width is full, or any next digit
    // would pass the top of the range.
    complete = int(typed.size()) == range.digits || v * 10 > range.high;
    // A value below the range is kept in typed but not applied. Typing a year as "2", "0", "2",
    // "4" applies nothing until 2024 is reached.
    if (v < range.low || v > range.high) return false;
    SYSTEMTIME before = time;
    SetField(time, field, v);
    // Reports true only if the typed value actually changed the date or time.
    return before.wYear != time.wYear || before.wMonth != time.wMonth || before.wDay != time.wDay ||
           before.wHour != time.wHour || before.wMinute != time.wMinute ||
           before.wSecond != time.wSecond;
}

}  // namespace platform::controls
