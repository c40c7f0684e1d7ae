// The keypad lock and the action hot key: the main window's side of the
// Keysnare library, the lock-state notification and the keys the program takes
// from the shell. Everything here runs on the main window's thread.
//
// The main window calls, one line per message or timer:
//   WM_CREATE, after the radios:            StartKeyboardFeatures();
//   IDM_HIDE with lParam != 0:              ArmLockOnHide();
//   IDM_OPTIONS: before OptionsParam        KeyboardSettings before = CurrentKeyboardSettings();
//                dialog confirmed           ReapplyKeyboardSettings(before);
//   IDM_EXIT, before the caller-number notification closes:  StopKeyboardFeaturesAtExit();
//   WM_DESTROY, after the menu bar:         GiveActionKeyBackAtDestroy();
//   WM_TIMER IDT_LOCK_CHECK, IDT_STYLUS_POLL, IDT_LOCK_WAIT:  KeyboardTimer(id);
//   WM_TIMER IDT_HOTKEY_SECOND (a single press of the action key):  PassActionKeyOn();
//   WM_LOCK_STATE:                          OnLockState();
//   WM_HOTKEY of the action key:            counted unless IsOwnActionKeyPress();
//   WM_CALLER_NUMBER:                       ScreenIncomingCall(rules, SimulateKeyPress);
// OptionsParam takes HotkeyMode().
#pragma once

#include "windows.h"

// The keyboard settings as they were before the Options dialog.
struct KeyboardSettings {
    BOOL EnableAutoLock;
    BOOL EnableHotKey;
    LONG HotkeyValue;
};

// The hook could not be installed at window creation: the action key (always
// virtual key 0x73 then) is held with RegisterHotKey and auto-lock is off until
// the program starts again.
BOOL HotkeyMode();

// ---- the operations of the keyboard features --------------------------------------

// Loads "Keysnare.dll" and binds its six exports, unless it is loaded. False
// when the library does not load or lacks one of them.
bool LoadKeysnare();
// Frees the library when it is loaded, after taking its hook away.
void UnloadKeysnare();
bool KeysnareLoaded();
// Hooks the keyboard for the main window and, with auto-lock on, restarts the
// idle clock and starts the idle check and the stylus poll. False when the hook
// or the idle check's timer cannot be had.
bool StartKeyboardWatch();
// Stops both timers; unhooks the keyboard unless the action key still needs it.
void StopKeyboardWatch();
// Releases the shell's claim on virtual key `vk` and registers it as a hot key
// of the main window with the id `vk`.
void TakeKey(UINT vk);
// Gives the action key (0x73) back to the phone window.
void GiveActionKeyBack();
// Asks for WM_LOCK_STATE on changes of the key-lock bit of the device's lock
// state, unless that is asked for already; a failure is ignored.
void RegisterLockNotification();
void CloseLockNotification();
// Switches the device's own keys off (FALSE) or on.
void KeyboardInput(BOOL on);
// A press and release of `vk` as if typed, 50 ms apart. Every key the program
// presses goes through here, so that its presses never count as the user's:
// the hook passes over them, and in hot-key mode a press of the held action
// key is remembered until it comes back (IsOwnActionKeyPress).
void SimulateKeyPress(BYTE vk);
// Locks the keypad: stops the watch, switches the keys off, presses the key-lock
// key and switches the keys on again. Blocks the thread for about 1.1 s.
void RunLockSequence();

// ---- the device's state ------------------------------------------------------------

// "L" under HKLM\Security\Phone, read afresh: bits 0 and 1 a phone lock is
// shown, bit 2 a state the watch must wait out. 0 when it cannot be read.
DWORD PhoneLockWord();
// The idle time before the keypad locks for a LockTime setting; its low byte
// picks one of eight delays, and a larger index the longest.
DWORD LockDelayMs(DWORD lockTime);

// ---- the main window's handlers ------------------------------------------------------

// Loads the library and starts the watch when a keyboard feature is on; without
// the hook it falls back to hot-key mode.
void StartKeyboardFeatures();
// The idle check, the stylus poll and the lock wait; false for other timers.
bool KeyboardTimer(UINT_PTR id);
void OnLockState();
void ArmLockOnHide();
// A single press of the action key: hands it on to whoever would have got it.
void PassActionKeyOn();
// Whether a WM_HOTKEY of the action key is a press the program made itself (in
// hot-key mode the held key brings the program's own presses back to it).
bool IsOwnActionKeyPress();
KeyboardSettings CurrentKeyboardSettings();
void ReapplyKeyboardSettings(const KeyboardSettings& before);
void StopKeyboardFeaturesAtExit();
void GiveActionKeyBackAtDestroy();
