// The device's keypad lock. The key-lock key (virtual key 0x85) locks the
// keypad and, pressed again, unlocks it. The lock is published where programs
// look for it: bit 1 (2) of "Lock" under HKLM\System\State, and "L" under
// HKLM\Security\Phone, which reads 3 while the lock is shown and 0 otherwise.
// Keys still travel as usual while the keypad is locked; the lock is state
// only, with its changes in the event log ("keypad.lock").
#pragma once

#include <cstdint>

namespace hw::host {

class Host;

inline constexpr std::uint32_t kVkKeyLock = 0x85;

// A press of the key-lock key: toggles the keypad lock.
void PressKeyLockKey(Host& host);

}  // namespace hw::host
