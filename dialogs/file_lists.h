// The drop-down lists of files the editor's pages pick from: sounds, programs
// and schedule files, found by walking a fixed set of folders. Sound entries
// carry a one-character prefix naming their folder, as the engine resolves it.
#pragma once

#include "windows.h"

// List kinds.
inline constexpr int kListAnnouncementSounds = 9;  // into the pages' sound, file and schedule lists
inline constexpr int kListAlarmSounds = 10;
inline constexpr int kListProgramsAndSchedules = 11;
inline constexpr int kListScheduleFiles = 12;

// Adds the files of list `kind` to its list of `dialog`; non-zero when at least
// one folder could be searched.
int BuildFileList(HWND dialog, int kind);
// Adds the files below `folder` with the list's extension, each behind
// `prefix` (0 for none); non-zero when a search in the folder could be started.
int FillFileList(HWND dialog, const WCHAR* folder, WCHAR prefix, int listCode);
