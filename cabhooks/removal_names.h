// The names of what Hushwarden leaves on the device outside its folder, as
// the removal looks for them.
#pragma once

#include "windows.h"

// The program arms clock alarms for its task slots 0..22 under the numbers
// 4..26: a clock entry "SOFTWARE\Microsoft\Clock\<n>" (local machine) and a
// sound copy "\Windows\Alarm<n>.wav" each.
inline constexpr int kFirstClockEntry = 4;
inline constexpr int kLastClockEntry = 26;

// The main window's class, which the hooks close the program through.
inline constexpr const WCHAR* kMainWindowClass = u"Hushwarden";
// The program's file in its folder, and the launcher's copy in the Startup
// folder, which has the same name.
inline constexpr const WCHAR* kProgramFile = u"Hushwarden.exe";
// The Start Menu shortcut the package installs, in whichever folder of the
// Start Menu it is found.
inline constexpr const WCHAR* kShortcutFile = u"Hushwarden.lnk";

// "<folder>\<name>" into `out` (MAX_PATH characters). FALSE, with `out`
// empty, when it does not fit.
BOOL JoinPath(WCHAR* out, const WCHAR* folder, const WCHAR* name);

// The clock entry's key and the sound copy of alarm number `number`, into
// `out` (MAX_PATH characters).
void ClockEntryKey(int number, WCHAR* out);
void AlarmSoundPath(int number, WCHAR* out);
