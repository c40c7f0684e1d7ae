// The Options dialog: automatic keypad lock and its delay, the twelve-hour
// spoken time, the action key and which key it is, and starting with the
// device. It edits the block OptionsParam handed over; OK writes every changed
// setting to the block and the registry, Cancel touches neither.
#pragma once

#include "windows.h"

inline constexpr WORD IDC_AUTO_LOCK = 1046;
// Both lists carry this id: the delay list and the key list.
inline constexpr WORD IDC_OPTIONS_LIST = 1032;
inline constexpr WORD IDC_HOT_TIMER12 = 1047;
inline constexpr WORD IDC_ENABLE_HOTKEY = 1106;
inline constexpr WORD IDC_AUTO_START = 1060;

// A key offered for the action key: its name as listed and its virtual-key code.
struct HotKeyEntry {
    const WCHAR* name;
    LONG code;
};
inline constexpr int kHotKeyCount = 30;
extern const HotKeyEntry HotKeyTable[kHotKeyCount];
// The index of the first key whose code is `code`, or -1 when none is.
int HotKeyIndex(LONG code);

// The eight auto-lock delays in minutes, as the list shows them before the unit.
inline constexpr int kLockDelayCount = 8;
extern const WCHAR* const LockDelayNames[kLockDelayCount];

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
