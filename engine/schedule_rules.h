// The date and window tests of the schedule: which days a task's date rule
// takes, whether a one-date task's moment has passed, whether a moment lies in
// a task's window, and which announcement task covers an hour. Pure functions
// of a record and a local time; the engine, the day view and the announcement
// share them.
#pragma once

#include "task_table.h"
#include "windows.h"

// One minute as a day count, and the other offsets the engine works with.
inline constexpr double kOneMinute = 0.00069444444444;
inline constexpr double kPastMargin = 0.000022;  // 1.9 s

// The date rule of a record: the low five bits of its flags (one of them set).
inline int DateRule(const TaskRecord& task) {
    return task.flags & 0x1F;
}

bool IsLeapYear(int year);
// Days in `month` (1..12) of `year`.
int DaysInMonth(int year, int month);

// The task's target moment this year and month (or on its own date for a once
// rule), with the day clamped to the month's length, is less than 1.9 s ahead
// of `now`. isEnd takes the end time instead of the start time.
bool IsTargetPast(const TaskRecord& task, const SYSTEMTIME& now, bool isEnd);
// The weekday bit for `date`'s day of the week is set in the task's weekdays
// (bit 6 Monday ... bit 0 Sunday); false when no day is chosen.
bool IsWeekdaySelected(const TaskRecord& task, const SYSTEMTIME& date);
// `date` is a day of the task's date rule.
bool MatchesDateRule(const TaskRecord& task, const SYSTEMTIME& date);
// `now`'s minute of the day lies in the task's window: after the start minute,
// up to and including the end minute; a window may run past midnight, and a
// window that starts and ends at the same minute is never entered.
bool IsInsideWindow(const TaskRecord& task, const SYSTEMTIME& now);

// The first enabled announcement task (kind 9) of slots 0..22 whose date rule
// takes today and whose hours (start hour to end hour, both whole) hold now's
// hour; -1 for none.
int FindAnnouncementTask(const TaskTable& table, const SYSTEMTIME& now);
// The announcement option number: the leading decimal digits of text2, 0 for none.
int AnnouncementOptionNumber(const TaskRecord& task);
// The announcement also speaks the time (option number / 100 is not 0).
bool AnnouncementSpeaksTime(const TaskRecord& task);
// The announcement is made only while the phone radio is on (the number is odd).
bool AnnouncementNeedsRadio(const TaskRecord& task);
