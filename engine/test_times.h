// A local time for the engine's tests, with its day of the week filled in as
// the device's clock fills it.
#pragma once

#include "windows.h"

inline SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second = 0,
                     int milliseconds = 0) {
    SYSTEMTIME t{};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    t.wSecond = WORD(second);
    t.wMilliseconds = WORD(milliseconds);
    // Sakamoto's method: 0 is Sunday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = month < 3 ? year - 1 : year;
    t.wDayOfWeek = WORD((y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + day) % 7);
    return t;
}
