// Power: sleep and wake-up, reboot, and the unattended mode.
#pragma once

#include "wintypes.h"

#define POWER_STATE_ON 0x00010000u
#define POWER_STATE_OFF 0x00020000u
#define POWER_STATE_SUSPEND 0x00200000u  // the same as off here
#define POWER_STATE_RESET 0x00800000u    // reboot
#define POWER_FORCE 0x00001000u          // options: without asking the programs

#define IOCTL_HAL_REBOOT 0x0101003Cu

#define PPN_UNATTENDEDMODE 0x0003u

// Puts the device to sleep (its programs pause, the screen goes dark), wakes
// it, or reboots it. The state name is not used. Returns ERROR_SUCCESS or an
// error code.
DWORD SetSystemPowerState(LPCWSTR stateName, DWORD state, DWORD options);
// IOCTL_HAL_REBOOT ends every device program and boots the device again (the
// calling program ends with them). Other codes fail with ERROR_NOT_SUPPORTED.
BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned);
// PPN_UNATTENDEDMODE: data TRUE takes a hold on unattended mode, FALSE gives one
// back. Other messages fail with ERROR_NOT_SUPPORTED.
BOOL PowerPolicyNotify(DWORD message, DWORD data);

// ---- database volumes of the object store ----------------------------------------------
// The device's object store is one mounted volume, "\pim.vol" (the calendar and
// contacts live there); flushing it writes everything pending to the device's
// storage.
struct CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
};
using PCEGUID = CEGUID*;
inline void CREATE_INVALIDGUID(PCEGUID guid) {
    guid->Data1 = guid->Data2 = guid->Data3 = guid->Data4 = 0xFFFFFFFFu;
}
// The volume after `guid` (start from the invalid id): its id into `guid` and
// its name into `buffer`; FALSE with ERROR_NO_MORE_ITEMS after the last.
BOOL CeEnumDBVolumes(PCEGUID guid, LPWSTR buffer, DWORD chars);
BOOL CeFlushDBVol(PCEGUID guid);
