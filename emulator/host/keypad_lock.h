// The device's keypad lock. The key-lock key (virtual key 0x85) locks the
// keypad and, pressed again, unlocks it. The lock is published where programs
// look for it: bit 1 (2) of "Lock" under HKLM\System\State, and "L" under
// HKLM\Security\Phone, which reads 3 while the lock is shown and 0 otherwise.
// While the keypad is locked, keys reach the low-level hooks (a program that
// watches the keyboard still sees them) but no hot key and no window, except
// the key-lock key, the power key and the call keys for a call (see
// handlers_device_keys.cpp); the device shows a padlock on the status bar and,
// for a key of the device pressed meanwhile, a short hint that says how to
// unlock. Its changes are in the event log ("keypad.lock").
#pragma once

#include <cstdint>

namespace hw::host {

class Host;

inline constexpr std::uint32_t kVkKeyLock = 0x85;

// A press of the key-lock key: toggles the keypad lock.
void PressKeyLockKey(Host& host);

// Whether the keypad is locked now.
bool KeypadLocked(Host& host);

}  // namespace hw::host
