// The Dialogs library's own state. There is one instance; it is all zero when
// the library has just been loaded, and the program frees the library after each
// use, so nothing survives from one use to the next.
#pragma once

#include "settings.h"
#include "task_table.h"
#include "windows.h"

// Scratch space shared by the whole library: loaded strings, formatted lines
// and the schedule file's current line.
inline constexpr int kTextBufferChars = 260;

// Module handle of the library (the library entry sets it).
extern HINSTANCE libraryInstance;
// The system reports version 5.2 exactly.
extern BOOL systemVersion52;
// Set by CallDialog: the program and the language resource file; every numbered
// string of the library is loaded from languageModule.
extern HINSTANCE programModule;
extern HINSTANCE languageModule;
// Set by CallDialog: the screen is at least 240 pixels wide; the user interface
// is a Chinese one (never cleared while the library stays loaded).
extern BOOL wideScreen;
extern BOOL chineseUi;
extern WCHAR textBuffer[kTextBufferChars];

// The Options dialog's data, set by OptionsParam: the program's block, edited
// in place, and whether the lock key is held as a hot key.
extern SettingsBlock* optionsBlock;
extern BOOL optionsHotkeyMode;

// The task editor's data, set by SendTasksSettings.
extern TaskTable liveTable;  // slots 0..22: a deep copy of the program's
extern SettingsBlock* editorBlock;
extern BOOL editorUnlockPIN;
extern DWORD editorPINcode;
extern BOOL bluetoothPresent;
extern BOOL wifiPresent;
extern int initialSlot;
// One flag per slot 0..22, set by the task editor when it commits a slot.
extern DWORD changedFlags[kUserTaskSlots];
// The task editor's copy of "Schedule": the file SaveScheduleFile writes.
extern WCHAR* activeScheduleName;

// Set by the task editor when it opens, for the file lists of its pages: the
// folder of the running program (no trailing backslash; nullptr when it could
// not be had) and the storage card's folder (empty when there is none).
extern WCHAR* programFolder;
extern WCHAR storageCardFolder[MAX_PATH];
// Bitmap 144 of the library (a loudspeaker with level bars), loaded by the task
// editor while it is open.
extern HBITMAP levelBitmap;
