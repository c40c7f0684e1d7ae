#include "sim_pin.h"

#include <cstring>

#include "ids.h"
#include "radios.h"

namespace {

bool ClassIs(HWND hwnd, const WCHAR* name) {
    WCHAR cls[7] = {};  // the platform's dialog classes fit; longer names are cut and differ
    GetClassNameW(hwnd, cls, 7);
    return wcscmp(cls, name) == 0;
}

struct PinSearch {
    HWND dialog = nullptr;
    HWND edit = nullptr;
};

BOOL LookAtWindow(HWND hwnd, LPARAM param) {
    if (!ClassIs(hwnd, u"Dialog")) return TRUE;
    HWND edit = nullptr;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassIs(child, u"Edit"))
            edit = child;
        else if (!ClassIs(child, u"static") && !ClassIs(child, u"Dialer"))
            return TRUE;  // a child of another kind: not the PIN dialog
    }
    if (!edit) return TRUE;
    auto* search = reinterpret_cast<PinSearch*>(param);
    search->dialog = hwnd;
    search->edit = edit;
    return FALSE;
}

}  // namespace

HSIM OpenSim() {
    HSIM sim = nullptr;
    if (SimInitialize(0, nullptr, 0, &sim) != S_OK) return nullptr;
    SIMCAPS caps{};
    caps.cbSize = sizeof caps;
    if (SimGetDevCaps(sim, SIM_CAPSTYPE_LOCKFACILITIES, &caps) != S_OK) {
        SimDeinitialize(sim);
        return nullptr;
    }
    return sim;
}

int SimLockState(HSIM sim) {
    if (!sim) return -1;
    auto locked = [&](DWORD facility) {
        BOOL enabled = FALSE;
        return SimGetLockingStatus(sim, facility, nullptr, &enabled) == S_OK && enabled ? 1 : 0;
    };
    int sim8 = locked(SIM_LOCKFACILITY_SIM), phSim = locked(SIM_LOCKFACILITY_PH_SIM);
    int phFsim = locked(SIM_LOCKFACILITY_PH_FSIM), pin2 = locked(SIM_LOCKFACILITY_SIM_PIN2);
    return phSim + 4 * sim8 + 2 * phFsim + 8 * pin2;
}

void FormatPin(DWORD pinCode, WCHAR* out) {
    PinDigitsFromForm(pinCode, out);
}

HWND FindPinWindow(HWND* dialog) {
    PinSearch search;
    EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
    if (dialog) *dialog = search.dialog;
    return search.edit;
}

bool EnterSimPin(bool waitForRadio, const SettingsBlock& settings, HWND mainWindow) {
    if (waitForRadio && !WaitForRadio(kRadioPhone, true, kRadioOnTries)) return false;
    HSIM sim = OpenSim();
    if (SimLockState(sim) <= 0) {
        if (sim) SimDeinitialize(sim);
        return false;
    }
    if (!waitForRadio) {
        SimDeinitialize(sim);
        return true;
    }
    // A PIN that reads as none (missing, or a protected value that cannot be
    // read) is never typed: Enter on an empty field would use up a try. It is
    // the same as no stored PIN.
    WCHAR pin[10] = {};
    if (settings.UnlockPIN && PinDigitsFromForm(settings.PINcode, pin) > 0) {
        // With one try left a wrong stored PIN would block the SIM: the user
        // types it then, not the program.
        DWORD tries = 0;
        bool safe = SimGetPinTriesLeft(sim, &tries) != S_OK || tries > 1;
        for (int i = 0; safe && i < 11; ++i) {
            Sleep(1000);
            HWND dialog = nullptr;
            HWND edit = FindPinWindow(&dialog);
            if (!edit) continue;
            SetWindowTextW(edit, pin);
            Sleep(50);
            PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0x005A0001);
            PostMessageW(dialog, WM_KEYUP, VK_RETURN, LPARAM(0xC05A0001u));
            Sleep(100);
            break;
        }
    } else {
        MessageBoxW(mainWindow, u"PIN code is NULL or wrong!\nHushwarden has exitted!",
                    u"Hushwarden Announce:", MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        PostMessageW(mainWindow, WM_COMMAND, IDM_EXIT, 0);
    }
    SimDeinitialize(sim);
    return true;
}
