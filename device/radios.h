// The device's three radios (phone, Bluetooth, Wi-Fi) through the platform's
// wireless-device manager, which the program loads at run time and whose
// functions it takes by ordinal. Without the library every radio reads as off
// and switching does nothing.
#pragma once

#include "task_kinds.h"
#include "windows.h"

// The platform's radio types: the one numbering of the radios.
enum RadioType : int { kRadioWifi = 1, kRadioPhone = 2, kRadioBluetooth = 3 };

// The radio a task kind switches: the phone radio for flight mode, and the
// Bluetooth and Wi-Fi radios for their windows.
constexpr RadioType RadioOfKind(LONG kind) {
    return kind == TaskKindBluetooth ? kRadioBluetooth
           : kind == TaskKindWifi    ? kRadioWifi
                                     : kRadioPhone;
}

// Loads "ossvcs.dll" and its three functions; false as soon as one is missing.
bool LoadRadioLibrary();
void UnloadRadioLibrary();

// Switches the first radio of `type`: 0 done (also when there is no such
// radio), -1 the device list could not be had, -2 the platform refused. The
// radio reaches its new state a moment later.
int SetRadioState(int type, bool on);
// Copies the state of each radio present into its output and leaves the
// others alone; -1 when the list could not be had, else 0.
int GetRadioStates(DWORD* wifi, DWORD* phone, DWORD* bluetooth);
// The state of the first radio of `type`; 0 for an absent radio, an
// unreadable list or any other number.
DWORD GetRadioState(RadioType type);

// Which optional radios the device has, found at start-up.
struct RadioPresence {
    bool bluetooth = false;
    bool wifi = false;
};
RadioPresence DetectRadios();

// Polls the radio of `type` every `everyMs` until it reads `on`, at most
// `tries` times; true when it did.
bool WaitForRadio(RadioType type, bool on, int tries, DWORD everyMs = 1000);
