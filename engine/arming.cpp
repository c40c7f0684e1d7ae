#include "arming.h"

#include <cstdlib>
#include <cstring>

#include "calendar_tags.h"
#include "schedule_rules.h"
#include "screening_rules.h"
#include "shell_state.h"
#include "string_ids.h"
#include "task_execution.h"

EngineState g_engine;

namespace {

constexpr double kNotificationSpan = 0.0006;  // 51.84 s: the end of a notification's period
constexpr double kAlarmLead = 0.000127314;    // 11.0 s: alarms are registered this early
constexpr double kBusyRetry = 0.00025;        // 21.6 s
constexpr double kShortLauncherDelay = 0.00003;
constexpr double kLongLauncherDelay = 0.0009;
constexpr ULONGLONG kFileTimeHour = 36000000000ULL;

DATE ToDate(const SYSTEMTIME& time) {
    SYSTEMTIME copy = time;
    DATE date = 0;
    SystemTimeToVariantTime(&copy, &date);
    return date;
}

// The moment `date` (whole seconds) with the milliseconds given.
SYSTEMTIME FromDate(DATE date, WORD milliseconds) {
    SYSTEMTIME time{};
    VariantTimeToSystemTime(date, &time);
    time.wMilliseconds = milliseconds;
    return time;
}

ULONGLONG Ticks(const FILETIME& t) {
    return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks) {
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

// The instant a local time stands for, in file-time ticks of universal time; a
// local time repeated when the clocks go back is its first occurrence, as the
// device fires it.
ULONGLONG Instant(const SYSTEMTIME& local) {
    FILETIME localFile{}, universal{};
    if (!SystemTimeToFileTime(&local, &localFile) ||
        !LocalFileTimeToFileTime(&localFile, &universal))
        return 0;
    return Ticks(universal);
}

// Whether the clock shows the local time `local` at all: one in the hour
// skipped when the clocks go forward does not come back from universal time
// as itself.
bool OccursLocally(const SYSTEMTIME& local) {
    FILETIME localFile{}, universal{}, back{};
    return SystemTimeToFileTime(&local, &localFile) &&
           LocalFileTimeToFileTime(&localFile, &universal) &&
           FileTimeToLocalFileTime(&universal, &back) && Ticks(back) == Ticks(localFile);
}

const TaskRecord& SlotRecord(int slot) {
    return g_tasks.slots[slot < kUserTaskSlots ? slot : kCalendarSlot];
}

// While everything is armed at once, the registrations and removals are
// gathered here and sent to the device together: one request and one commit
// instead of one of each for every notification. The table of handles changes
// only once the device has made the batch, so that a batch it refuses leaves
// the table and the device's notifications as they were. An event met a second
// time before the batch went sends what was gathered first, so that every
// change sees the handle the one before it left.
struct PendingChange {
    int event;     // the table entry the change fills or empties, -1 for none
    HANDLE clear;  // not null: the notification to remove
    WCHAR application[MAX_PATH];
    WCHAR arguments[16];
    CE_NOTIFICATION_TRIGGER trigger;
};

struct ChangeBatch {
    bool open = false;
    int count = 0;
    bool touched[kEventCount] = {};
    PendingChange changes[2 * kEventCount];  // a set and a removal for each event
};
ChangeBatch g_batch;

void SendBatch() {
    USER_NOTIFICATION_CHANGE changes[2 * kEventCount] = {};
    for (int i = 0; i < g_batch.count; ++i) {
        PendingChange& pending = g_batch.changes[i];
        changes[i].hClear = pending.clear;
        if (pending.clear) continue;
        pending.trigger.lpszApplication = pending.application;
        pending.trigger.lpszArguments = pending.arguments;
        changes[i].pTrigger = &pending.trigger;
    }
    if (ApplyUserNotificationChanges(changes, DWORD(g_batch.count))) {
        for (int i = 0; i < g_batch.count; ++i) {
            const PendingChange& pending = g_batch.changes[i];
            if (pending.event >= 0)
                g_engine.EventNotificationTable[pending.event] = changes[i].hNotification;
        }
    }
    g_batch.count = 0;
    std::memset(g_batch.touched, 0, sizeof g_batch.touched);
}

// Makes room in the batch for `needed` changes of `event`: sends what was
// gathered when the event is in it already or the room is short.
void PrepareBatch(int event, int needed) {
    if (g_batch.touched[event] || g_batch.count + needed > 2 * kEventCount) SendBatch();
    g_batch.touched[event] = true;
}

void OpenBatch() {
    g_batch.open = true;
}

void CloseBatch() {
    SendBatch();
    g_batch.open = false;
}

}  // namespace

bool LauncherPath(WCHAR* path) {
    path[0] = 0;
    if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, FALSE)) return false;
    if (wcslen(path) + 16 >= MAX_PATH) return false;
    wcscat(path, u"\\hushwarden.exe");
    return true;
}

bool NextEventMoment(const TaskRecord& task, int event, int counter, const SYSTEMTIME& now,
                     const FILETIME& nowUniversal, SYSTEMTIME& moment, int& nextCounter) {
    int slot = event / 2;
    bool isEnd = event & 1;
    // A kind outside the defined set (a damaged or newer file) is never armed:
    // its code would carry only the low four bits and run another kind's action.
    if (!IsTaskKind(task.kind) || task.kind == TaskKindEmpty || (task.flags & kFlagDisabled) ||
        task.kind == TaskKindAnnouncement)
        return false;
    if (isEnd && !KindHasEnd(task.kind)) return false;

    // A repetition: N occurrences, I minutes apart, counted by the code's counter.
    int repeats = 0, interval = 0;
    if (KindRepeats(task.kind) && (task.flags & kFlagRepeat)) {
        repeats = (task.extra >> 8) & 0xFF;
        interval = int(task.extra >> 16) * 60 + int(task.extra & 0xFF);
    }
    int next = (counter == repeats && repeats != 0) ? 0 : counter;
    int rule = DateRule(task);
    bool alarm = task.kind == TaskKindAlarm;
    // An alarm's event runs 11 s before the alarm. For the dated rules the
    // target counts as past once its event is due, so that the event armed
    // while it runs is the next date's and not the same moment again.
    SYSTEMTIME due = now;
    if (alarm) due = FromDate(ToDate(now) + kAlarmLead, now.wMilliseconds);
    if ((rule & kRuleOnce) && next == 0 && IsTargetPast(task, due, isEnd)) return false;

    // Slots apart by 20 ms, so that events of one minute run in slot order.
    WORD millis = WORD((slot + 1) * 20);
    SYSTEMTIME t = now;
    t.wMilliseconds = millis;
    // A start or end time is a whole minute. (Only counter 0 would zero the
    // seconds, which left the start that follows a repetition cycle at the
    // seconds of its last occurrence.)
    if (counter == 0 || next == 0) t.wSecond = 0;

    if (isEnd) {
        t.wHour = task.endHour;
        t.wMinute = task.endMinute;
    } else if (next != 0) {
        t = FromDate(ToDate(now) + interval * kOneMinute, millis);
    } else {
        t.wHour = WORD(task.startTime >> 8);
        t.wMinute = WORD(task.startTime & 0xFF);
    }

    if (next == 0 && rule < kRuleMonthly) {
        if (alarm) {
            // The alarm's time of day 11 s earlier, on today's date.
            int seconds = t.wHour * 3600 + t.wMinute * 60 + t.wSecond - 11;
            if (seconds < 0) seconds += 86400;
            t.wHour = WORD(seconds / 3600);
            t.wMinute = WORD(seconds / 60 % 60);
            t.wSecond = WORD(seconds % 60);
            t.wMilliseconds = 0;
        }
        // The current minute counts as passed.
        bool passed = now.wHour > t.wHour || (now.wHour == t.wHour && now.wMinute >= t.wMinute);
        DATE date = ToDate(t) + (passed ? 1 : 0);
        SYSTEMTIME candidate = FromDate(date, t.wMilliseconds);
        // Where the clocks went back, a time of the repeated hour was already
        // due in its first occurrence; it waits for tomorrow so that the task
        // runs once a day.
        if (Instant(candidate) <= Ticks(nowUniversal))
            candidate = FromDate(date + 1, t.wMilliseconds);
        t = candidate;
    } else if (next == 0) {
        int year = due.wYear, month = due.wMonth;
        if (rule & kRuleYearly) month = task.month;
        if (rule & kRuleOnce) {
            year = task.year;
            month = task.month;
        }
        if (IsTargetPast(task, due, isEnd)) {
            if (rule & kRuleMonthly) {
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            } else if (rule & kRuleYearly) {
                ++year;
            }
        }
        int days = DaysInMonth(year, month);
        t.wYear = WORD(year);
        t.wMonth = WORD(month);
        t.wDay = WORD(task.day > days ? days : (task.day < 1 ? 1 : task.day));
        if (alarm) t = FromDate(ToDate(t) - kAlarmLead, 0);
    } else if (alarm) {
        t = FromDate(ToDate(t) - kAlarmLead, 0);
    }

    // A start time that follows a completed cycle begins the next cycle: it
    // carries counter 1, so every day runs all N occurrences.
    if (repeats != 0 && next == 0)
        next = 1;
    else if (repeats != 0 && counter < repeats)
        next = next + 1;
    moment = t;
    nextCounter = next;
    return true;
}

void RemoveEventNotification(int event) {
    if (g_batch.open) {
        PrepareBatch(event, 1);
        if (HANDLE entry = g_engine.EventNotificationTable[event]) {
            PendingChange& pending = g_batch.changes[g_batch.count++];
            pending.event = event;
            pending.clear = entry;
        }
        return;
    }
    HANDLE& entry = g_engine.EventNotificationTable[event];
    if (entry) CeClearUserNotification(entry);
    entry = nullptr;
}

void ArmEvent(int event, int counter) {
    if (event < 0 || event > kEventCalendarEnd) return;
    int slot = event / 2;
    const TaskRecord& task = SlotRecord(slot);
    SYSTEMTIME now{}, universal{};
    GetLocalTime(&now);
    GetSystemTime(&universal);
    FILETIME nowUniversal{};
    SystemTimeToFileTime(&universal, &nowUniversal);
    // A screening window that is running already is switched on now.
    if (task.kind == TaskKindScreening && !(event & 1) && !(task.flags & kFlagDisabled) &&
        MatchesDateRule(task, now) && IsInsideWindow(task, now))
        AddScreeningRule(g_screeningRules, slot, task);
    SYSTEMTIME moment{};
    int next = 0;
    if (!NextEventMoment(task, event, counter, now, nowUniversal, moment, next)) {
        RemoveEventNotification(event);
        return;
    }
    RegisterEventNotification(event, moment, next);
}

void RegisterEventNotification(int event, const SYSTEMTIME& moment, int counter) {
    WCHAR launcher[MAX_PATH];
    if (!LauncherPath(launcher)) {
        WCHAR text[260] = u"Error";
        LoadStringW(g_language, IDS_NO_LAUNCHER_PATH, text, 260);
        MessageBoxW(nullptr, text, u"Error", MB_OK | MB_ICONSTOP);
        return;
    }
    int kind = event < kEventTimeChanged ? int(SlotRecord(event / 2).kind) : 0;
    int part = EventPartOf(event);
    WCHAR arguments[16];
    FormatEventCode(BuildEventCode(kind, part, counter), arguments);

    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.lpszApplication = launcher;
    trigger.lpszArguments = arguments;
    if (event == kEventTimeChanged) {
        trigger.dwType = CNT_EVENT;
        trigger.dwEvent = NOTIFICATION_EVENT_TIME_CHANGE;
    } else {
        trigger.dwType = CNT_PERIOD;
        trigger.stStartTime = moment;
        trigger.stEndTime = FromDate(ToDate(moment) + kNotificationSpan, moment.wMilliseconds);
    }
    if (g_batch.open) {
        PrepareBatch(event, 2);
        PendingChange& set = g_batch.changes[g_batch.count++];
        set.event = event;
        set.clear = nullptr;
        wcscpy(set.application, launcher);
        wcscpy(set.arguments, arguments);
        set.trigger = trigger;
        if (HANDLE previous = g_engine.EventNotificationTable[event]) {
            PendingChange& removal = g_batch.changes[g_batch.count++];
            removal.event = -1;
            removal.clear = previous;
        }
        return;
    }
    HANDLE previous = g_engine.EventNotificationTable[event];
    g_engine.EventNotificationTable[event] = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    if (previous) CeClearUserNotification(previous);
}

int HourlyTriggerMoments(const SYSTEMTIME& now, SYSTEMTIME (&moments)[kHourlyTriggers]) {
    // Hours are added to the local time as the clock reads it, so that a zone
    // that shifts by half an hour keeps its triggers on the full hour too.
    SYSTEMTIME base = now;
    base.wMinute = 0;
    base.wSecond = 10;
    base.wMilliseconds = 0;
    FILETIME start{};
    SystemTimeToFileTime(&base, &start);
    int count = 0;
    for (int hour = 1; count < kHourlyTriggers && hour <= kHourlyTriggers + 3; ++hour) {
        FILETIME reading = FromTicks(Ticks(start) + hour * kFileTimeHour);
        SYSTEMTIME moment{};
        FileTimeToSystemTime(&reading, &moment);
        if (OccursLocally(moment)) moments[count++] = moment;
    }
    return count;
}

void ArmHourlyTriggers() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SYSTEMTIME moments[kHourlyTriggers];
    int count = HourlyTriggerMoments(now, moments);
    for (int i = 0; i < count; ++i) RegisterEventNotification(kEventFirstHourly + i, moments[i], 0);
}

void ArmAtStartup() {
    OpenBatch();
    ArmHourlyTriggers();
    for (int event = 0; event < kTaskEvents; ++event) ArmEvent(event, 0);
    RefreshCalendarTask(g_tasks, ArmEvent);
    RegisterEventNotification(kEventTimeChanged, SYSTEMTIME{}, 0);
    CloseBatch();
    WCHAR launcher[MAX_PATH];
    if (LauncherPath(launcher)) CeRunAppAtEvent(launcher, NOTIFICATION_EVENT_WAKEUP);
}

void RearmAll() {
    g_tasks.slots[kCalendarSlot].kind = TaskKindEmpty;  // the refresh then sees a change
    OpenBatch();
    ArmHourlyTriggers();
    for (int event = 0; event < kTaskEvents; ++event) ArmEvent(event, 0);
    RefreshCalendarTask(g_tasks, ArmEvent);
    CloseBatch();
}

void ClearEventNotifications() {
    for (int event = 0; event < kEventCount; ++event) RemoveEventNotification(event);
}

void RunLauncherAt(bool shortDelay) {
    WCHAR launcher[MAX_PATH];
    if (!LauncherPath(launcher)) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SYSTEMTIME moment =
        FromDate(ToDate(now) + (shortDelay ? kShortLauncherDelay : kLongLauncherDelay), 0);
    CeRunAppAtTime(launcher, &moment);
}

void RunLauncherLater() {
    RunLauncherAt(false);
}

void TakeUnattendedHold() {
    ++g_engine.unattendedHolds;
    PowerPolicyNotify(PPN_UNATTENDEDMODE, TRUE);
}

void ReleaseUnattendedHold() {
    if (g_engine.unattendedHolds <= 0) return;
    --g_engine.unattendedHolds;
    PowerPolicyNotify(PPN_UNATTENDEDMODE, FALSE);
    if (g_engine.unattendedHolds == 0) g_engine.wokenFlag = false;
}

void OnRunEvent(EventCode code) {
    int event = EventCodePart(code);
    if (g_engine.busy) {
        // A countdown is running its own message loop: try again a little later.
        if (event < kEventCount) {
            SYSTEMTIME now{};
            GetLocalTime(&now);
            RegisterEventNotification(event, FromDate(ToDate(now) + kBusyRetry, now.wMilliseconds),
                                      0);
        }
        return;
    }
    g_engine.busy = true;
    if (g_engine.wokenFlag) TakeUnattendedHold();
    if (!g_engine.wokenFlag && g_engine.settlePending) {
        g_engine.busy = false;  // the settle period ends by arming everything again
        return;
    }
    ExecuteTaskEvent(code & 0xFFFF);
    if (event == kEventCalendarEnd)
        RefreshCalendarTask(g_tasks, ArmEvent);
    else if (event < kEventCalendarBegin)
        ArmEvent(event, EventCodeCounter(code));
    g_engine.busy = false;
    if (g_engine.wokenFlag) ReleaseUnattendedHold();
}
