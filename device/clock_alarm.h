// A task's alarm raised through the device clock's own alarms: a one-shot user
// notification of the clock program, which shows the alarm box with the task's
// text and plays its sound, and the clock's registry entry for it.
#pragma once

#include "task_table.h"
#include "windows.h"

// The alarm's number for slot `slot`: 4..26, clear of the clock's own 0..3.
inline int AlarmNumber(int slot) {
    return slot + 4;
}

// Raises the alarm of `slot` 11 s from now, which is the set minute when the
// task's event ran 11 s early. `soundPath` is the task's sound file as found
// on the device (null or empty for none); the text is the task's second text
// or, when it has none or an empty one, the alarm text (IDS_ALARM_TEXT) of `language`.
void SetClockAlarm(int slot, const TaskRecord& task, const WCHAR* soundPath, HINSTANCE language);
// The clock's registry entry of the alarm (and its sound's copy in \Windows).
void WriteClockAlarmEntry(HANDLE handle, int minutes, int slot, const WCHAR* soundPath);
