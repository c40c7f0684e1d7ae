// The device's radios and its SIM card.
//
// The wireless-device manager is the built-in library "ossvcs.dll", whose
// functions programs take by ordinal: 276 GetWirelessDevices, 273
// ChangeRadioState, 280 FreeDeviceList. The SIM manager's functions are
// linked directly.
#pragma once

#include "wintypes.h"

// ---- the wireless-device manager ------------------------------------------------------

enum RADIODEVTYPE : DWORD {
    RADIODEVICES_MANAGED = 1,  // Wi-Fi
    RADIODEVICES_PHONE = 2,
    RADIODEVICES_BLUETOOTH = 3,
};

// One radio of the device list that GetWirelessDevices returns.
struct RDD {
    LPWSTR pszDeviceName;
    LPWSTR pszDisplayName;
    DWORD dwState;    // 0 off, 1 on
    DWORD dwDesired;  // where a pending switch goes
    RADIODEVTYPE DeviceType;
    RDD* pNext;
};

enum SAVEACTION : DWORD {
    RADIODEVICES_DONT_SAVE = 0,
    RADIODEVICES_PRE_SAVE = 1,
    RADIODEVICES_POST_SAVE = 2
};

#define WIRELESS_ORDINAL_GET_DEVICES 276
#define WIRELESS_ORDINAL_CHANGE_STATE 273
#define WIRELESS_ORDINAL_FREE_LIST 280

// The three entry points, as programs call them through GetProcAddressW.
using GetWirelessDevicesProc = HRESULT (*)(RDD** devices, DWORD flags);
using ChangeRadioStateProc = HRESULT (*)(RDD* device, DWORD state, SAVEACTION action);
using FreeDeviceListProc = HRESULT (*)(RDD* devices);
HRESULT GetWirelessDevices(RDD** devices, DWORD flags);
HRESULT ChangeRadioState(RDD* device, DWORD state, SAVEACTION action);
HRESULT FreeDeviceList(RDD* devices);

// ---- the SIM manager ---------------------------------------------------------------------

HW_DECLARE_HANDLE(HSIM);
using SIMCALLBACK = void (*)(DWORD notifyCode, const void* data, DWORD dataSize, DWORD param);

#define SIM_CAPSTYPE_LOCKFACILITIES 0x00000004
#define SIM_LOCKFACILITY_PH_SIM 0x00000002
#define SIM_LOCKFACILITY_PH_FSIM 0x00000004
#define SIM_LOCKFACILITY_SIM 0x00000008
#define SIM_LOCKFACILITY_SIM_PIN2 0x00000010
#define SIM_NUMLOCKFACILITIES 10

#define SIM_LOCKEDSTATE_UNKNOWN 0x00000000
#define SIM_LOCKEDSTATE_READY 0x00000001
#define SIM_LOCKEDSTATE_SIM_PIN 0x00000002
#define SIM_LOCKEDSTATE_SIM_PUK 0x00000003

#define SIM_E_SIMFAILURE (static_cast<HRESULT>(0x88000001u))
#define SIM_E_INCORRECTPASSWORD (static_cast<HRESULT>(0x8800000Du))
#define SIM_E_SIMPUKREQUIRED (static_cast<HRESULT>(0x88000004u))
#define SIM_E_NOSIM (static_cast<HRESULT>(0x8800002Bu))

struct SIMLOCKINGPWDLENGTH {
    DWORD dwFacility;
    DWORD dwPasswordLength;
};

// The SIM's capabilities; 124 bytes, cbSize first.
struct SIMCAPS {
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwPBStorages;
    DWORD dwMinPBIndex;
    DWORD dwMaxPBIndex;
    DWORD dwMaxPBEAddressLength;
    DWORD dwMaxPBETextLength;
    DWORD dwLockFacilities;
    DWORD dwReadMsgStorages;
    DWORD dwWriteMsgStorages;
    DWORD dwNumLockingPwdLengths;
    SIMLOCKINGPWDLENGTH rgLockingPwdLengths[SIM_NUMLOCKFACILITIES];
};

HRESULT SimInitialize(DWORD flags, SIMCALLBACK callback, DWORD param, HSIM* sim);
HRESULT SimDeinitialize(HSIM sim);
HRESULT SimGetDevCaps(HSIM sim, DWORD capsType, SIMCAPS* caps);
// Whether the lock of `facility` is on.
HRESULT SimGetLockingStatus(HSIM sim, DWORD facility, LPWSTR password, BOOL* enabled);
// What the SIM waits for: SIM_LOCKEDSTATE_READY, _SIM_PIN or _SIM_PUK.
HRESULT SimGetPhoneLockedState(HSIM sim, DWORD* state);
// How many wrong PINs the SIM still takes before it blocks.
HRESULT SimGetPinTriesLeft(HSIM sim, DWORD* tries);
// Gives the PIN the SIM asks for (`newPassword` is for a PUK and must be null).
HRESULT SimUnlockPhone(HSIM sim, LPCWSTR password, LPCWSTR newPassword);
