// Typing the stored SIM PIN into the phone's PIN dialog when the phone radio
// comes back on, and telling whether the SIM is locked by a PIN at all.
#pragma once

#include "settings.h"
#include "windows.h"

// The SIM manager, opened with its lock facilities read; 0 when it cannot be.
HSIM OpenSim();
// Which locks are on, combined as PH-SIM + 4 SIM + 2 PH-FSIM + 8 PIN2; more
// than 0 means a lock is on, -1 for no SIM manager.
int SimLockState(HSIM sim);
// The digits of a stored PIN form into `out` (10 characters); empty for 0.
void FormatPin(DWORD pinCode, WCHAR* out);
// The platform's PIN dialog among the top-level windows: a "Dialog" whose
// children are all "static", "Edit" or "Dialer", with at least one "Edit".
// Returns its last "Edit" child and puts the dialog in `dialog`; null for none.
HWND FindPinWindow(HWND* dialog);

// How long EnterSimPin waits for the phone radio to report on before it gives
// up and leaves the radio as it is: tries of one second each.
inline constexpr int kRadioOnTries = 120;

// When the SIM is PIN-locked: with `waitForRadio`, waits for the phone radio,
// then types the stored PIN into the PIN dialog (or, with no PIN stored, warns
// and posts IDM_EXIT to `mainWindow`). Without it, only answers whether the SIM
// is locked. Returns true when a lock was found.
bool EnterSimPin(bool waitForRadio, const SettingsBlock& settings, HWND mainWindow);
