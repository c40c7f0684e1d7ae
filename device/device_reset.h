// Soft-resetting the device without losing anything written, and coming back
// afterwards. With a PIN-locked SIM whose PIN the program knows, the phone
// radio goes off first so that the device restarts without asking for the PIN;
// after the restart the program switches it on again and types the PIN itself.
#pragma once

#include "settings.h"
#include "windows.h"

// The program's DWORD in its settings key; nothing when the key cannot be opened.
inline void WriteProgramDword(LPCWSTR name, DWORD value) {
    WriteDwordSetting(name, value);
}

// Resets the device; returns only when the reboot request fails.
// `runLauncherLater` arranges the launcher's run after the restart, which brings
// the program back.
void ResetDevice(SettingsBlock& settings, HWND mainWindow, void (*runLauncherLater)());
// The follow-up after a restart made with the radio off: radio on, PIN typed,
// "Reset" back to 0. Run by IDT_RESET_FOLLOWUP, which it stops.
void FinishResetFollowup(SettingsBlock& settings, HWND mainWindow);
