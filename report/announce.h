// What an announcement plays, in order: the prelude, the bell, and the number
// and word sounds of the chosen rule. The platform calls (playing, waiting,
// posting the end) come in through ReportActions, so that the whole order can
// be checked without a device.
#pragma once

#include "rules.h"
#include "windows.h"

// Bits of TimeReport's option word.
constexpr DWORD kReportTwelveHour = 1;  // hour mod 12, with 0 shown as 12
constexpr DWORD kReportSpeak = 2;       // on the hour: speak the rules instead of the bell
constexpr DWORD kReportSilent = 4;      // play nothing: wait, then report the end
constexpr DWORD kReportOnTheHour = 8;   // hourly announcement: prelude at minute 0, report the end

// How long a silent announcement waits before it reports its end.
constexpr DWORD kSilentReportMs = 15000;

// The size of the path buffer, in characters with the terminator.
constexpr int kReportPathChars = MAX_PATH;

struct ReportActions {
    void* context;
    // Plays one sound file and returns when it has finished; a file that cannot
    // be played is skipped.
    void (*play)(void* context, const WCHAR* path);
    void (*sleep)(void* context, DWORD milliseconds);
    // Tells the main window that the announcement is over (IDM_REPORT_DONE).
    void (*reportDone)(void* context);
};

struct ReportSettings {
    const WCHAR* baseFolder;   // where TimeFormat.ini, Sound and Alarms are
    const WCHAR* preludePath;  // empty when no prelude was set
    const Rule* rules;
};

// The first rule whose condition holds at hour:minute, or null.
const Rule* ChooseRule(const Rule* rules, int hour, int minute);

// Plays the sounds of the first rule that holds. `path` is a buffer of
// kReportPathChars characters; a file name that would not fit is skipped.
// Returns whether a rule was chosen.
BOOL SpeakTime(const ReportSettings* settings, int hour, int minute, BOOL twelveHour, WCHAR* path,
               const ReportActions* actions);

// The announcement for the option word at the local time hour:minute (hour
// 0..23). `path` is the announcement's path buffer, null when it could not be
// allocated. Returns the thread's exit code: 1 after a complete run, 0 when the
// buffer was missing.
DWORD RunTimeReport(const ReportSettings* settings, DWORD options, int hour, int minute,
                    WCHAR* path, const ReportActions* actions);
