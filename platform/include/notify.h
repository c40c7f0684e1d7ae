// Timed notifications: programs the device starts at a time or on a system
// event, and the clock's user notifications (alarms).
//
// Times in a trigger are the device's local time. A time notification fires
// once, at its start time, and is then gone; one whose time has already passed
// when it is set fires at once. A CNT_PERIOD notification's end time only bounds
// it: when the device could not fire it before the end (the host was down, or
// the clock was set past it), it still fires, late. Event registrations stay
// until cleared. Handles are small non-zero numbers that stay valid across
// restarts of the device.
#pragma once

#include "wintypes.h"

// Trigger types.
#define CNT_EVENT 1
#define CNT_TIME 2
#define CNT_PERIOD 3
#define CNT_CLASSICTIME 4

// System events a CNT_EVENT trigger or CeRunAppAtEvent waits for.
#define NOTIFICATION_EVENT_NONE 0
#define NOTIFICATION_EVENT_TIME_CHANGE 1
#define NOTIFICATION_EVENT_WAKEUP 11

// What a user notification does when it fires.
#define PUN_LED 1
#define PUN_VIBRATE 2
#define PUN_DIALOG 4
#define PUN_SOUND 8
#define PUN_REPEAT 16

struct CE_NOTIFICATION_TRIGGER {
    DWORD dwSize;   // sizeof(CE_NOTIFICATION_TRIGGER)
    DWORD dwType;   // CNT_*
    DWORD dwEvent;  // NOTIFICATION_EVENT_* for CNT_EVENT
    WCHAR* lpszApplication;
    WCHAR* lpszArguments;
    SYSTEMTIME stStartTime;
    SYSTEMTIME stEndTime;
};
using PCE_NOTIFICATION_TRIGGER = CE_NOTIFICATION_TRIGGER*;

struct CE_USER_NOTIFICATION {
    DWORD ActionFlags;  // PUN_*
    WCHAR* pwszDialogTitle;
    WCHAR* pwszDialogText;
    WCHAR* pwszSound;
    DWORD nMaxSound;
    DWORD dwReserved;
};
using PCE_USER_NOTIFICATION = CE_USER_NOTIFICATION*;

// What CeGetUserNotification writes at the start of its buffer; the trigger, the
// user notification (null when there is none) and their strings follow it in
// the same buffer.
struct CE_NOTIFICATION_INFO_HEADER {
    HANDLE hNotification;
    DWORD dwStatus;  // 0: pending
    CE_NOTIFICATION_TRIGGER* pcent;
    CE_USER_NOTIFICATION* pceun;
};
using PCE_NOTIFICATION_INFO_HEADER = CE_NOTIFICATION_INFO_HEADER*;

// Adds a notification, or replaces `replace` (which keeps its handle). Returns
// its handle, or 0 with ERROR_INVALID_PARAMETER (a trigger of the wrong size,
// type, event or time, or neither a program nor a user notification) or
// ERROR_INVALID_HANDLE (no such `replace`).
HANDLE CeSetUserNotificationEx(HANDLE replace, CE_NOTIFICATION_TRIGGER* trigger,
                               CE_USER_NOTIFICATION* notification);
// One change of ApplyUserNotificationChanges: hClear not null removes that
// notification; otherwise the trigger (with its user notification, if any) is
// set as by CeSetUserNotificationEx, replacing hReplace when that is not null.
struct USER_NOTIFICATION_CHANGE {
    HANDLE hClear;
    HANDLE hReplace;
    CE_NOTIFICATION_TRIGGER* pTrigger;
    CE_USER_NOTIFICATION* pUserNotification;
    HANDLE hNotification;  // out: the handle set; null for a clear or a failed change
    DWORD dwError;         // out: 0, or the error the change's own call would give
};
// Makes `count` changes in their order, sent to the host as one request and
// committed there in one transaction. This one is our platform's own, beside
// the single calls: a program that registers many notifications at once (after
// the clock was set) saves a round trip and a commit for each. TRUE when the
// batch was made: each change then has the outcome and the handle its own call
// would have given, in hNotification and dwError. FALSE, with the last error,
// when none of the changes was made (the host cannot be reached, or its
// database refused one of them or the commit); the pending notifications are
// then as they were before the call.
BOOL ApplyUserNotificationChanges(USER_NOTIFICATION_CHANGE* changes, DWORD count);
// Sets a user notification (an alarm) of `application` for `time`. The
// application owns it and is not started; when it fires, the device raises the
// alarm (for now the event log records its title, text and sound).
HANDLE CeSetUserNotification(HANDLE replace, const WCHAR* application, SYSTEMTIME* time,
                             CE_USER_NOTIFICATION* notification);
BOOL CeClearUserNotification(HANDLE notification);
// The handles of every pending notification. `needed` gets their number; with
// fewer than that in `count` the call fails with ERROR_INSUFFICIENT_BUFFER.
BOOL CeGetUserNotificationHandles(HANDLE* buffer, DWORD count, DWORD* needed);
// The notification's record (see CE_NOTIFICATION_INFO_HEADER). `needed` gets the
// size it takes; a smaller (or no) buffer fails with ERROR_INSUFFICIENT_BUFFER.
BOOL CeGetUserNotification(HANDLE notification, DWORD bufferSize, DWORD* needed, BYTE* buffer);
// Runs `application` with the argument "AppRunAtTime" at the local `time`,
// replacing its earlier request; a null time removes that request.
BOOL CeRunAppAtTime(const WCHAR* application, SYSTEMTIME* time);
// Runs `application` whenever `event` happens: after a wake-up with the argument
// "AppRunAfterWakeup", after the time was set with "AppRunAfterTimeChange".
// Registering twice for one event is one registration; NOTIFICATION_EVENT_NONE
// removes all of the application's registrations. Other events fail with
// ERROR_NOT_SUPPORTED (CeSetUserNotificationEx registers for any of them).
BOOL CeRunAppAtEvent(const WCHAR* application, LONG event);
