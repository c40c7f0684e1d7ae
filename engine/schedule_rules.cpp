/*
 * Decides when schedule tasks apply: which days a record's date rule accepts, whether its start or
 * end moment has already passed, whether the current minute lies in its window, and which
 * announcement slot covers the current hour. It also reads the announcement options from text2. No
 * function keeps state. Start times are packed with the hour in the high byte and the minute in
 * the low byte, so 0x0712 is 7:18.
 */
#include "schedule_rules.h"

namespace {

int MinuteOfDay(int hour, int minute) {
    return hour * 60 + minute;
}

// (a - b) taken into 0..1439.
int MinutesAfter(int a, int b) {
    // In C++ the inner % is negative when a < b, so 1440 is added before the second %. For
    // example, a = 5 and b = 1430 give -1425, which becomes 15.
    return ((a - b) % 1440 + 1440) % 1440;
}

}  // namespace

bool IsLeapYear(int year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 gives 31 instead of indexing past kDays.
    if (month < 1 || month > 12) return 31;
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

bool IsTargetPast(const TaskRecord& task, const SYSTEMTIME& now, bool isEnd) {
    SYSTEMTIME target{};
    int rule = DateRule(task);
    // A once rule keeps its own year. Yearly and any rule ordered after it keep their own month,
    // and the rest take now's, so a monthly task aims at its day in the current month.
    target.wYear = (rule & kRuleOnce) ? task.year : now.wYear;
    target.wMonth = rule >= kRuleYearly ? task.month : now.wMonth;
    int days = DaysInMonth(target.wYear, target.wMonth);
    // A day below 1 becomes 1, and a day past the month's end is clamped: day 31 in February 2027
    // aims at the 28th.
    int day = task.day < 1 ? 1 : task.day;
    target.wDay = WORD(day > days ? days : day);
    if (isEnd) {
        target.wHour = task.endHour;
        target.wMinute = task.endMinute;
    } else {
        target.wHour = WORD(task.startTime >> 8);
        target.wMinute = WORD(task.startTime & 0xFF);
    }
    DATE targetDate = 0, nowDate = 0;
    SYSTEMTIME current = now;
    // If either conversion fails, the target counts as past.
    if (!SystemTimeToVariantTime(&target, &targetDate) ||
        !SystemTimeToVariantTime(&current, &nowDate))
        return true;
    // Variant time counts in days, so kPastMargin is about 1.9 s. A target 1 s ahead already
    // counts as past, while one 3 s ahead does not.
    return targetDate - nowDate < kPastMargin;
}

bool IsWeekdaySelected(const TaskRecord& task, const SYSTEMTIME& date) {
    if (task.weekdays == 0) return false;
    // wDayOfWeek 0 is Sunday and maps to bit 0. Monday (1) maps to bit 6 and Friday (5) to bit 2.
    int bit = (7 - date.wDayOfWeek) % 7;
    return (task.weekdays >> bit) & 1;
}

bool MatchesDateRule(const TaskRecord& task, const SYSTEMTIME& date) {
    switch (DateRule(task)) {
        case kRuleDaily:
            return true;
        case kRuleWeekly:
            return IsWeekdaySelected(task, date);
        case kRuleMonthly:
            return task.day == date.wDay;
        case kRuleYearly:
            return task.day == date.wDay && task.month == date.wMonth;
        case kRuleOnce:
            return task.day == date.wDay && task.month == date.wMonth && task.year == date.wYear;
        default:
            return false;
    }
}

bool IsInsideWindow(const TaskRecord& task, const SYSTEMTIME& now) {
    int start = MinuteOfDay(task.startTime >> 8, task.startTime & 0xFF);
    int end = MinuteOfDay(task.endHour, task.endMinute);
    // For a 22:00 to 7:00 window, start is 1320, end is 420 and length is 540. At 23:00 into is
    // 60, which is inside; at 22:00 into is 0, which is outside. Equal start and end give length
    // 0, so no minute is inside.
    int length = MinutesAfter(end, start);
    int into = MinutesAfter(MinuteOfDay(now.wHour, now.wMinute), start);
    return into >= 1 && into <= length;
}

int FindAnnouncementTask(const TaskTable& table, const SYSTEMTIME& now) {
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        const TaskRecord& task = table.slots[slot];
        if (task.kind != TaskKindAnnouncement || (task.flags & kFlagDisabled)) continue;
        int rule = DateRule(task);
        if ((task.flags & kRuleWeekly) && !IsWeekdaySelected(task, now)) continue;
        if (rule >= kRuleMonthly && task.day != now.wDay) continue;
        if (rule >= kRuleYearly && task.month != now.wMonth) continue;
        if ((task.flags & kRuleOnce) && task.year != now.wYear) continue;
        int first = task.startTime >> 8;
        int last = task.endHour;
        int hour = now.wHour;
        bool inside =
            first <= last ? (first <= hour && hour <= last) : (hour >= first || hour <= last);
        if (inside) return slot;
    }
    return -1;
}

int AnnouncementOptionNumber(const TaskRecord& task) {
    int number = 0;
    if (!task.text2) return 0;
    // Reading stops at the first non-digit. Once the number reaches 100000000 no further digit is
    // taken, which keeps it within an int.
    for (const WCHAR* p = task.text2; *p >= u'0' && *p <= u'9' && number < 100000000; ++p)
        number = number * 10 + (*p - u'0');
    return number;
}

bool AnnouncementSpeaksTime(const TaskRecord& task) {
    return AnnouncementOptionNumber(task) / 100 != 0;
}

bool AnnouncementNeedsRadio(const TaskRecord& task) {
    return AnnouncementOptionNumber(task) % 2 == 1;
}
