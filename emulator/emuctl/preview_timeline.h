// The timeline of a schedule preview: what a scratch device's event log says
// the schedule did, each change with the task that made it. The log is the
// device's own record of what happened; the tasks are the schedule as the
// program reads it. Pure logic, apart from any device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "event_log.h"

namespace emuctl {

// One task of the schedule, as its record holds it.
struct PreviewTask {
    int slot = 0;
    int kind = 0;
    int startHour = 0, startMinute = 0;
    int endHour = 0, endMinute = 0;
    int flags = 0;     // date rule bits, the repeat and the disabled bit
    int weekdays = 0;  // bit 0 Sunday, bit 1 Saturday ... bit 6 Monday
    int year = 0, month = 0, day = 0;
    std::string text1;
};

// The kind in words ("Flight mode"), and the task's own times in words
// ("08:00-09:00 daily", "07:30 weekly Mon Fri").
std::string TaskKindWords(int kind);
std::string TaskTimeWords(const PreviewTask& task);

// One state change, or a task's start or end.
struct TimelineEvent {
    std::int64_t timeMs = 0;
    std::string lane;  // "phone radio", "Bluetooth", "ring mode", "alarms" ...
    std::string kind;  // the log's kind, or "task.start" / "task.end"
    std::string text;
    int slot = -1;       // the task it belongs to; -1 for none
    std::string source;  // the task in words, or "hourly announcement"; empty for none
};

// A task's window as it ran: from its start to its end (or the preview's end).
struct TaskBar {
    int slot = 0;
    std::string lane;
    std::int64_t startMs = 0, endMs = 0;
};

struct Timeline {
    std::int64_t fromMs = 0, toMs = 0;
    std::vector<PreviewTask> tasks;
    std::vector<TimelineEvent> events;
    std::vector<TaskBar> bars;
};

// Builds the timeline from the log entries after the preview began. A timed
// notification that starts the program's launcher carries the event's code
// (kind in bits 0-3, event part in bits 4-15: 2 * slot + 1 for a task's end,
// 46/47 the calendar task, 48 a change of the clock, 49/50 the hourly
// announcement); the changes that follow belong to the last such event,
// as the program acts on one event at a time.
Timeline BuildTimeline(const std::vector<hw::host::EventLog::Entry>& entries,
                       const std::vector<PreviewTask>& tasks, std::int64_t fromMs,
                       std::int64_t toMs);

// One line per event: local time, lane, what happened and the task.
std::string TimelineText(const Timeline& timeline);
// The timeline as JSON (for the console's Timeline page).
std::string TimelineJson(const Timeline& timeline);

}  // namespace emuctl
