// The schedule files ("profiles") under My Documents across an installation:
// the user's "Sample.set" parked in My Documents itself while an update
// replaces the package's files, and the package's profiles placed from the
// staging folder it installs them into.
#pragma once

#include "windows.h"

// The schedule folder under My Documents, and the folder the package puts its
// profiles into.
inline constexpr const WCHAR* kScheduleFolder = u"Hushwarden";
inline constexpr const WCHAR* kStagingFolder = u"Hushwarden0";
inline constexpr const WCHAR* kSampleSchedule = u"Sample.set";

// "<My Documents>\<name>" into `out` (MAX_PATH characters); FALSE when My
// Documents is not known or the path does not fit.
BOOL MyDocumentsPath(HWND parent, const WCHAR* name, WCHAR* out);

// Copies the user's "Sample.set" from the schedule folder to My Documents.
void ParkSampleSchedule(HWND parent);
// Puts the parked copy back over the schedule folder's "Sample.set" and
// removes it; nothing when there is none (a first installation).
void RestoreSampleSchedule(HWND parent);

// Copies every "*.set" in the staging folder into the schedule folder (made
// when missing) unless a schedule of that name is there already, then removes
// the staging folder with what is in it. Nothing when there is no staging
// folder.
void StageProfiles(HWND parent);

// Removes the package's "Sample.set" from the schedule folder, and the folder
// when nothing else is left in it; the user's other schedules stay.
void RemoveSampleSchedule(HWND parent);
