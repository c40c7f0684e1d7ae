/*
 * Restarts the device after writing out every database volume and registry root, first switching
 * the phone radio off when the stored PIN setting is on, the SIM is locked and the radio is on.
 * That switch-off is recorded as 1 in both the settings block and the program's "Reset" value.
 * FinishResetFollowup turns the radio back on and sets both to 0.
 */
#include "device_reset.h"

#include <initializer_list>

#include "ids.h"
#include "radios.h"
#include "sim_pin.h"

void ResetDevice(SettingsBlock& settings, HWND mainWindow, void (*runLauncherLater)()) {
    if (settings.UnlockPIN && EnterSimPin(false, settings, mainWindow) &&
        GetRadioState(kRadioPhone)) {
        SetRadioState(kRadioPhone, false);
        settings.Reset = 1;
        WriteProgramDword(u"Reset", 1);
        // Up to a minute for the radio to go off; the reset goes ahead anyway.
        for (int i = 0; i < 20; ++i) {
            Sleep(3000);
            if (!GetRadioState(kRadioPhone)) break;
        }
    }
    if (runLauncherLater) runLauncherLater();

    CEGUID volume;
    CREATE_INVALIDGUID(&volume);
    WCHAR name[64];
    while (CeEnumDBVolumes(&volume, name, 64)) CeFlushDBVol(&volume);
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        RegFlushKey(root);

    Sleep(1000);
    Sleep(1000);
    KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
}

void FinishResetFollowup(SettingsBlock& settings, HWND mainWindow) {
    KillTimer(mainWindow, IDT_RESET_FOLLOWUP);
    // The PIN is typed only when switching the radio on succeeded.
    if (SetRadioState(kRadioPhone, true) == 0) EnterSimPin(true, settings, mainWindow);
    settings.Reset = 0;
    WriteProgramDword(u"Reset", 0);
}
