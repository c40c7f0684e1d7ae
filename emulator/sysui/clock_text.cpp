/*
 * Formats a SYSTEMTIME as the clock's "HH:MM" and the date line, works out the wait until the next
 * minute, and writes a call's length from milliseconds, all as UTF-16 strings. Every number goes
 * through Number, which zero-pads to a minimum width.
 */
#include "clock_text.h"

namespace sysui {
namespace {

const char16_t* const kDays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                 u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonths[] = {u"January",   u"February", u"March",    u"April",
                                   u"May",       u"June",     u"July",     u"August",
                                   u"September", u"October",  u"November", u"December"};

// Builds the digits from the lowest up by inserting at the front; the do-while makes 0 give "0".
// Width only pads and never cuts: Number(7, 2) gives "07", Number(123, 2) gives "123".
std::u16string Number(int n, int width) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t(u'0' + n % 10));
        n /= 10;
    } while (n > 0);
    while (int(digits.size()) < width) digits.insert(digits.begin(), u'0');
    return digits;
}

}  // namespace

std::u16string ClockText(const SYSTEMTIME& time) {
    return Number(time.wHour, 2) + u":" + Number(time.wMinute, 2);
}

std::u16string DateText(const SYSTEMTIME& time) {
    std::u16string text;
    // A weekday or month outside the tables' range is left out rather than used as an index.
    if (time.wDayOfWeek < 7) text = std::u16string(kDays[time.wDayOfWeek]) + u", ";
    text += Number(time.wDay, 1) + u" ";
    if (time.wMonth >= 1 && time.wMonth <= 12)
        text += std::u16string(kMonths[time.wMonth - 1]) + u" ";
    return text + Number(time.wYear, 4);
}

UINT MsToNextMinute(const SYSTEMTIME& time) {
    // Second 30 and millisecond 250 give into 30250, so 29750 ms remain; the result lies between 1
    // and 60000.
    int into = (time.wSecond % 60) * 1000 + time.wMilliseconds % 1000;
    return UINT(60000 - into);
}

std::u16string DurationText(std::int64_t ms) {
    // Negative durations count as zero, and partial seconds are dropped.
    std::int64_t seconds = ms < 0 ? 0 : ms / 1000;
    // Minutes wrap at 60 but hours do not: 3723000 ms is 3723 s, which is 1 h, 2 min and 3 s,
    // giving "1:02:03".
    int minutes = int(seconds / 60 % 60), hours = int(seconds / 3600);
    std::u16string text =
        hours > 0 ? Number(hours, 1) + u":" + Number(minutes, 2) : Number(minutes, 1);
    return text + u":" + Number(int(seconds % 60), 2);
}

}  // namespace sysui
