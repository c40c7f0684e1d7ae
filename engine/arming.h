// Turning the schedule into timed notifications of the device. Each task's
// begin and end is a notification that, at its moment, runs the launcher with
// the event's code; the launcher hands the code to the main window, which runs
// the event and arms its next occurrence. There is no polling and no catching
// up: arming only ever looks forward.
#pragma once

#include "event_code.h"
#include "task_table.h"
#include "windows.h"

// Event numbers (event_code.h): 2·slot the begin and 2·slot + 1 the end of
// slots 0..22, then the calendar task's, the time change and the hourly triggers.
inline constexpr int kTaskEvents = 46;  // 0..45, the user's slots

// The engine's state, kept by the main window's thread.
struct EngineState {
    bool busy = false;           // an event is being carried out (its countdown runs)
    bool wokenFlag = false;      // the device was woken for us
    int unattendedHolds = 0;     // holds on unattended mode taken and not yet given back
    bool settlePending = false;  // the system time changed; re-arming follows
    bool rearmHourly = false;    // the announcement under way comes from the 24th trigger
    HANDLE EventNotificationTable[kEventCount] = {};
};
extern EngineState g_engine;

// The launcher in the start-up folder, which every notification of the
// program runs: "<start-up folder>\hushwarden.exe". False when the folder
// cannot be had.
bool LauncherPath(WCHAR* path);

// Computes the next moment of event 0..47 and registers it with `counter`, or
// removes the event's notification when it has nothing more to run.
void ArmEvent(int event, int counter);
// Registers event 0..72 at the local `moment` with the event code for
// `counter`, replacing the event's earlier notification.
void RegisterEventNotification(int event, const SYSTEMTIME& moment, int counter);
// Removes the notification of one event, if it has one.
void RemoveEventNotification(int event);
// The 24 announcement triggers at HH:00:10 of each of the next 24 hours.
void ArmHourlyTriggers();
// Their local moments after `now`: ten seconds past each of the next 24 full
// hours the clock shows. An hour skipped when the clocks go forward gets none
// (it does not occur), and an hour the clock shows twice when they go back gets
// one, which the device fires in its first run: so each hour is announced
// once, and never two triggers share a moment. Returns the count (24).
inline constexpr int kHourlyTriggers = 24;
int HourlyTriggerMoments(const SYSTEMTIME& now, SYSTEMTIME (&moments)[kHourlyTriggers]);
// Everything at program start: the hourly triggers, every task event, the
// calendar task, the time-change event and the launcher's run at every wake-up.
void ArmAtStartup();
// Everything again after the system time changed.
void RearmAll();
// Removes every notification of the table (at program end).
void ClearEventNotifications();
// Has the device run the launcher once, 2.6 s from now (shortDelay) or 78 s.
void RunLauncherAt(bool shortDelay);
void RunLauncherLater();  // the long delay, before a device reset

// IDM_RUN_EVENT: runs the event of `code` and arms its next occurrence.
void OnRunEvent(EventCode code);
// Unattended-mode holds for work done while the device was woken for us.
void TakeUnattendedHold();
void ReleaseUnattendedHold();

// The next moment of an event as ArmEvent computes it, without registering:
// false when the event is not armed. `now` is the local time and `nowUniversal`
// the same instant as a universal file time (which tells the two runs of a
// repeated hour apart). Exposed for tests of the date arithmetic.
bool NextEventMoment(const TaskRecord& task, int event, int counter, const SYSTEMTIME& now,
                     const FILETIME& nowUniversal, SYSTEMTIME& moment, int& nextCounter);
