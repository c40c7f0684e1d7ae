// What a date-time picker shows and how its fields change, apart from any
// window: a display format split into fixed text and fields, the text of each
// piece for a time, and the two ways a field is edited (a step up or down, and
// digits typed one after another).
//
// Format letters, as the platform's pickers read them: d dd (day), ddd dddd
// (weekday name, shown only), M MM (month), MMM MMMM (month name), y (last
// digit of the year), yy (two digits), yyy yyyy (the whole year), h hh (hour
// 1-12), H HH (hour 0-23), m mm (minute), s ss (second), t tt (A/P, AM/PM).
// Text between single quotes is fixed ('' is a quote); any other character is
// fixed text as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "windows.h"

namespace platform::controls {

enum class DateField { Text, Day, WeekdayName, Month, Year, Hour12, Hour24, Minute, Second, AmPm };

struct DatePiece {
    DateField field = DateField::Text;
    int letters = 0;      // how many pattern letters ("yyyy" is 4)
    std::u16string text;  // the fixed text of a Text piece

    bool Editable() const { return field != DateField::Text && field != DateField::WeekdayName; }
};

std::vector<DatePiece> ParseDateFormat(std::u16string_view format);

// The text a piece shows for `time`.
std::u16string PieceText(const DatePiece& piece, const SYSTEMTIME& time);

// True when `time` is a real date and time of day (years 1601 to 9999).
bool ValidDateTime(const SYSTEMTIME& time);
int DaysInMonth(int year, int month);
// Sets wDayOfWeek from the date (0 Sunday).
void SetDayOfWeek(SYSTEMTIME& time);

// Steps `field` by `delta` (±1), wrapping within its range (the year stops at
// its ends); a day past the end of a shorter month becomes its last day.
void StepField(SYSTEMTIME& time, DateField field, int delta);

// Digits typed into one field, as a phone's picker takes them: each digit goes
// after the ones before while the number still fits the field, else starts it
// anew. The field takes the number as soon as it is a valid value.
struct DigitEntry {
    std::u16string typed;

    // Types `digit` into `field` of `time`; returns true when the time changed.
    // `complete` says the field can take no further digit (the picker moves on).
    bool Type(SYSTEMTIME& time, DateField field, char16_t digit, bool& complete);
};

}  // namespace platform::controls
