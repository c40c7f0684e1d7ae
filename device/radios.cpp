/*
 * Loads the wireless-device library once into a shared table, then reads or switches radios by
 * walking the device list it returns. Every call fetches a fresh list and frees it before
 * returning, so no list outlives a call. Until LoadRadioLibrary succeeds, and after
 * UnloadRadioLibrary, getDevices is null. Calls then report -1, or read every radio as 0.
 */
#include "radios.h"

namespace {

struct RadioLibrary {
    HMODULE module = nullptr;
    GetWirelessDevicesProc getDevices = nullptr;
    ChangeRadioStateProc changeState = nullptr;
    FreeDeviceListProc freeList = nullptr;
};
RadioLibrary g_radios;

}  // namespace

bool LoadRadioLibrary() {
    // Built locally and copied into g_radios only when all three functions were found, so a failed
    // load leaves the table as it was.
    RadioLibrary lib;
    lib.module = LoadLibraryW(u"ossvcs.dll");
    if (!lib.module) return false;
    lib.getDevices = reinterpret_cast<GetWirelessDevicesProc>(
        GetProcAddressW(lib.module, MAKEINTRESOURCEW(WIRELESS_ORDINAL_GET_DEVICES)));
    // Each lookup runs only when the previous one succeeded, so a non-null freeList means all
    // three are set.
    if (lib.getDevices)
        lib.changeState = reinterpret_cast<ChangeRadioStateProc>(
            GetProcAddressW(lib.module, MAKEINTRESOURCEW(WIRELESS_ORDINAL_CHANGE_STATE)));
    if (lib.changeState)
        lib.freeList = reinterpret_cast<FreeDeviceListProc>(
            GetProcAddressW(lib.module, MAKEINTRESOURCEW(WIRELESS_ORDINAL_FREE_LIST)));
    if (!lib.freeList) {
        FreeLibrary(lib.module);
        return false;
    }
    g_radios = lib;
    return true;
}

void UnloadRadioLibrary() {
    if (g_radios.module) FreeLibrary(g_radios.module);
    g_radios = RadioLibrary{};
}

int SetRadioState(int type, bool on) {
    RDD* list = nullptr;
    if (!g_radios.getDevices || g_radios.getDevices(&list, 0) != 0) return -1;
    // An empty list means no radios and is reported as done.
    if (!list) return 0;
    HRESULT result = 0;
    for (RDD* radio = list; radio; radio = radio->pNext) {
        if (int(radio->DeviceType) != type) continue;
        result = g_radios.changeState(radio, on ? 1 : 0, RADIODEVICES_PRE_SAVE);
        break;  // only the first radio of the type
    }
    g_radios.freeList(list);
    return result != 0 ? -2 : 0;
}

int GetRadioStates(DWORD* wifi, DWORD* phone, DWORD* bluetooth) {
    RDD* list = nullptr;
    if (!g_radios.getDevices || g_radios.getDevices(&list, 0) != 0) return -1;
    for (RDD* radio = list; radio; radio = radio->pNext) {
        switch (radio->DeviceType) {
            case RADIODEVICES_MANAGED:
                *wifi = radio->dwState;
                break;
            case RADIODEVICES_PHONE:
                *phone = radio->dwState;
                break;
            case RADIODEVICES_BLUETOOTH:
                *bluetooth = radio->dwState;
                break;
        }
    }
    if (list) g_radios.freeList(list);
    return 0;
}

DWORD GetRadioState(RadioType type) {
    DWORD wifi = 0, phone = 0, bluetooth = 0;
    // The return value is ignored: when the list cannot be had, all three stay 0.
    GetRadioStates(&wifi, &phone, &bluetooth);
    switch (type) {
        case kRadioPhone:
            return phone;
        case kRadioBluetooth:
            return bluetooth;
        case kRadioWifi:
            return wifi;
    }
    return 0;
}

RadioPresence DetectRadios() {
    // A radio that is present overwrites its marker with its state.
    constexpr DWORD kAbsent = 0xFFFF;
    DWORD wifi = kAbsent, phone = kAbsent, bluetooth = kAbsent;
    GetRadioStates(&wifi, &phone, &bluetooth);
    return RadioPresence{bluetooth != kAbsent, wifi != kAbsent};
}

bool WaitForRadio(RadioType type, bool on, int tries, DWORD everyMs) {
    for (int i = 0; i < tries; ++i) {
        if ((GetRadioState(type) != 0) == on) return true;
        Sleep(everyMs);
    }
    // One last read after the final sleep: 120 tries of 1000 ms wait up to about 120 s and read
    // the state 121 times.
    return (GetRadioState(type) != 0) == on;
}
