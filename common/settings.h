// The program-wide settings block and the registry settings store behind it.
// The field names are the registry value names under kSettingsKey
// (HKEY_CURRENT_USER). The block belongs to the program; the Dialogs library
// fills and edits it through a reference.
#pragma once

#include "windows.h"

inline constexpr const WCHAR* kSettingsKey = u"Software\\Tallowmere\\Hushwarden";

struct SettingsBlock {
    BOOL EnableAutoLock;
    BOOL AutoStart;
    BOOL HotTimer12;
    BOOL Reset;
    BOOL UnlockPIN;
    BOOL EnableHotKey;
    DWORD LockTime;  // index 0..7 into the auto-lock delays; only the low 8 bits are kept
    BOOL AutoUnlock;
    DWORD PINcode;  // PIN form, see PinFormFromDigits
    LONG HotkeyValue;
    // Texts from malloc, owned by the block; nullptr for none.
    WCHAR* Schedule;  // file name of the active schedule file
    WCHAR* FilePath;  // folder of the running program, no trailing backslash
};

// Defaults of the values that may be missing from the key.
inline constexpr DWORD kDefaultEnableHotKey = 1;
inline constexpr DWORD kDefaultHotkeyValue = 115;  // the key "End"
inline constexpr DWORD kDefaultAutoUnlock = 1;
inline constexpr DWORD kDefaultEnableAutoLock = 0;
inline constexpr DWORD kDefaultLockTime = 1;
inline constexpr DWORD kDefaultAutoStart = 1;
inline constexpr DWORD kDefaultHotTimer12 = 1;
inline constexpr DWORD kDefaultReset = 0;
inline constexpr DWORD kDefaultUnlockPIN = 0;
inline constexpr DWORD kDefaultPrompt = 1;

// ---- the settings store --------------------------------------------------------

// The value from an open key, or `defaultValue` when it is missing or cannot be
// read into four bytes. The stored type is not checked: a shorter value only
// replaces the low bytes of the default.
DWORD ReadDwordSetting(HKEY key, LPCWSTR name, DWORD defaultValue);
// A malloc'd copy of a string value (the caller owns it), or nullptr when the
// value cannot be read or memory runs out.
WCHAR* ReadStringSetting(HKEY key, LPCWSTR name);
// Opens the settings key, stores the value as REG_DWORD and closes the key; does
// nothing when the key cannot be opened.
void WriteDwordSetting(LPCWSTR name, DWORD value);
// Stores `text` as REG_SZ under HKEY_CURRENT_USER\`keyPath`, or deletes the
// value when `text` is nullptr. Returns the error of opening the key, else the
// result of closing it.
LONG WriteStringSetting(const WCHAR* text, LPCWSTR keyPath, LPCWSTR name);

// ---- the SIM PIN ------------------------------------------------------------------

// A PIN of n digits d1..dn is held as 10^n + d1..dn, so that the leading 1 keeps
// the length and any leading zeros; an empty PIN is 0. Returns 0 also for text
// that is not all digits or longer than 9 digits (the form would not fit).
DWORD PinFormFromDigits(const WCHAR* digits);
// The digits of a PIN form into `digits` (at least 10 characters); empty for 0
// or a number that is no PIN form. Returns the number of digits.
int PinDigitsFromForm(DWORD pinForm, WCHAR* digits);

// Older installations kept the PIN form unprotected as a REG_DWORD, multiplied
// by this factor. A SIM PIN has at most 8 digits, and such a form times 4 still
// fits in 32 bits.
inline constexpr DWORD kPinScaleFactor = 4;
// The PIN form stored in the open key's "PINcode": a REG_BINARY protected by the
// platform's per-user data protection, or the older REG_DWORD form. 0 when the
// value is missing, cannot be unprotected, or holds 0.
DWORD ReadPinCodeSetting(HKEY key);
// Stores the PIN form protected, as REG_BINARY "PINcode" in the settings key.
// FALSE when the key cannot be opened or the protection fails.
BOOL WritePinCodeSetting(DWORD pinForm);

// ---- loading ----------------------------------------------------------------------

// Fills the block from the settings key (every value with its default), brings
// "FilePath" up to date with the running program's folder, and reads the PIN
// when UnlockPIN is set. Returns 0 and touches nothing when the key cannot be
// opened, else 1. The schedule file is not loaded here.
int LoadSettingsBlock(SettingsBlock& block);
// The folder of the running program: its file name cut at the last backslash,
// as a malloc'd text; nullptr when it cannot be had.
WCHAR* ProgramFolder();
