// Calendar tags: an appointment whose subject carries a tag such as "#s#" acts
// as one more task, the CalendarTask in slot 23 of the task table. The engine
// scans the calendar, picks the one tagged appointment that matters next and
// turns it into that record, whose begin and end are events 46 and 47.
#pragma once

#include "task_table.h"
#include "windows.h"

// The kind of a subject's first tag in the tag table (TaskKindEmpty when it has
// none) and, in `secondKind`, the kind that follows the window: the other tag's
// for a subject with two, 3 (the normal ring profile) for one. Switching off,
// flight mode and forwarding take no second kind (TaskKindEmpty).
LONG ParseTags(const WCHAR* subject, LONG* secondKind);

// Scans the device's calendar for the appointment that matters next and fills
// `out`'s kind, startTime, endHour, endMinute and text1 from it, with the
// second kind in endKind. Leaves `out` alone and returns false when nothing is
// found or the calendar cannot be opened.
bool ScanCalendar(TaskRecord& out);

// Registers (or, for an empty task, removes) the notification of one event of
// the schedule with a repetition counter; the program's own arming routine.
using ArmEventProc = void (*)(int event, int counter);

inline constexpr int kCalendarBeginEvent = 46;
inline constexpr int kCalendarEndEvent = 47;

// Rescans the calendar into the table's CalendarTask and, when the task
// changed, re-arms its begin and end events through `armEvent`.
void RefreshCalendarTask(TaskTable& table, ArmEventProc armEvent);
