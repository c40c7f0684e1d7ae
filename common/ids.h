// The main window's command ids, timer ids, private messages and hot-key ids.
// Wakelaunch, the Report library and the installer hooks post these commands to
// the main window of class "Hushwarden" by number, so the numbers never change.
#pragma once

#include "windows.h"

// WM_COMMAND wParam values, compared whole.
inline constexpr WORD IDM_REPORT_DONE = 1048;
inline constexpr WORD IDM_HIDE = 1050;
inline constexpr WORD IDM_MENU = 1051;
inline constexpr WORD IDM_EXIT = 1052;
inline constexpr WORD IDM_EDIT_TASK = 1053;
inline constexpr WORD IDM_RUN_EVENT = 1056;
inline constexpr WORD IDM_TIMED_EVENT = 1057;
inline constexpr WORD IDM_TIMED_ANNOUNCE = 1058;
inline constexpr WORD IDM_TIME_CHANGED = 1059;
inline constexpr WORD IDM_ABOUT = 1062;
inline constexpr WORD IDM_OPTIONS = 1063;
inline constexpr WORD IDM_HELP = 1074;
inline constexpr WORD IDM_RESET_DEVICE = 1075;
inline constexpr WORD IDM_SPEAK_NOW = 1081;
inline constexpr WORD IDM_UNATTENDED = 1139;

// The countdown's cancel key.
inline constexpr WORD IDM_CANCEL_COUNTDOWN = 1055;

// Timers of the main window.
inline constexpr UINT IDT_HOTKEY_SECOND = 3002;
inline constexpr UINT IDT_RESET_FOLLOWUP = 3010;
inline constexpr UINT IDT_SETTLE = 3014;
inline constexpr UINT IDT_LOCK_CHECK = 3016;
inline constexpr UINT IDT_STYLUS_POLL = 3017;
inline constexpr UINT IDT_LOCK_WAIT = 3018;
inline constexpr UINT IDT_RING_MODE_WAIT = 3028;
// The countdown dialog's timer, not the main window's.
inline constexpr UINT IDT_COUNTDOWN = 3004;

// Private messages of the main window.
inline constexpr UINT WM_LOCK_STATE = 10001;
inline constexpr UINT WM_CALLER_NUMBER = 10002;

// Hot-key ids.
inline constexpr int HOTKEY_ID_ACTION = 0x73;
inline constexpr int HOTKEY_ID_SOFTKEY1 = 0x70;

// The task editor's menu: schedule files.
inline constexpr WORD IDM_NEW_SCHEDULE = 1095;
inline constexpr WORD IDM_LOAD_SCHEDULE = 1096;
inline constexpr WORD IDM_SAVE_SCHEDULE_AS = 1097;
inline constexpr WORD IDM_DELETE_SCHEDULE = 1103;
