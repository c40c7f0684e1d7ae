#include "keypad_lock.h"

#include "host.h"

namespace hw::host {
namespace {

constexpr std::u16string_view kStateKey = u"System\\State", kLockValue = u"Lock";
constexpr std::u16string_view kSecurityKey = u"Security\\Phone", kLockWordValue = u"L";
constexpr std::uint32_t kKeyLockBit = 0x2;
constexpr std::uint32_t kLockShown = 0x3;

}  // namespace

void PressKeyLockKey(Host& host) {
    std::uint32_t state =
        host.ReadDeviceDword(RegRoot::LocalMachine, kStateKey, kLockValue).value_or(0);
    bool lock = !(state & kKeyLockBit);
    // The lock word first: a program told of the change of "Lock" reads it
    // right away and must find it in step.
    host.WriteDeviceValue(RegRoot::LocalMachine, kSecurityKey, kLockWordValue,
                          DwordValue(lock ? kLockShown : 0));
    host.WriteDeviceValue(RegRoot::LocalMachine, kStateKey, kLockValue,
                          DwordValue(lock ? state | kKeyLockBit : state & ~kKeyLockBit));
    host.Log("keypad.lock", lock ? "keypad locked" : "keypad unlocked");
}

bool KeypadLocked(Host& host) {
    return host.ReadDeviceDword(RegRoot::LocalMachine, kStateKey, kLockValue).value_or(0) &
           kKeyLockBit;
}

}  // namespace hw::host
