#include "keyboard_watch.h"

#include "ids.h"
#include "shell_state.h"
#include "task_execution.h"

namespace {

bool g_hotkeyMode = false;

// The Keysnare library and its exports, bound while it is loaded.
struct Keysnare {
    HMODULE library;
    int (*UnhookKeyboard)();
    int (*HookKeyboard)(HWND target, int reportEnabled, DWORD key);
    DWORD (*GetStrokeTime)();
    void (*SetStrokeTime)(DWORD t);
    void (*BeginTimer)();
    void (*HotkeyPassed)();
};
Keysnare g_keysnare{};

// Hot-key mode: whether the main window holds the action key, and how many
// presses of it the program made itself that have not come back yet. A key
// the program presses goes the way of the user's keys, so such a press reaches
// the main window as WM_HOTKEY; it is the program's, not the user's.
bool g_actionKeyHeld = false;
int g_ownActionPresses = 0;

HREGNOTIFY g_lockNotification = nullptr;
SHORT g_stylusDown = 0;  // the stylus's down bit (0x8000) at the last poll

// Idle times before the keypad locks: 12 s, 30 s, 1, 2, 5, 10, 30 and 60 min.
constexpr DWORD kLockDelayTable[8] = {12000,  30000,  60000,   120000,
                                      300000, 600000, 1800000, 3600000};

constexpr UINT kLockCheckMs = 1000;
constexpr UINT kStylusPollMs = 80;
constexpr UINT kLockWaitMs = 5000;

constexpr BYTE kVkKeyLock = 0x85;       // the device locks its keypad on this key
constexpr UINT kVkActionHotKey = 0x73;  // the key held in hot-key mode
constexpr DWORD kPhoneLockShown = 0x3;
constexpr DWORD kPhoneLockWait = 0x4;
constexpr DWORD kKeyLockBit = 0x2;  // of the device's lock state "Lock"

template <class F>
bool Bind(F& export_, LPCWSTR name) {
    export_ = reinterpret_cast<F>(GetProcAddressW(g_keysnare.library, name));
    return export_ != nullptr;
}

// A DWORD under HKEY_LOCAL_MACHINE, or `fallback` when it cannot be read.
DWORD ReadMachineDword(LPCWSTR keyPath, LPCWSTR name, DWORD fallback) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, 0, &key) != ERROR_SUCCESS) return fallback;
    DWORD value = 0, size = sizeof value, type = 0;
    LONG status =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && size == sizeof value ? value : fallback;
}

// Hooks the keyboard with the current settings; 0 when the library is not bound.
int Hook() {
    if (!g_keysnare.HookKeyboard) return 0;
    return g_keysnare.HookKeyboard(g_mainWindow, g_settings.EnableHotKey,
                                   DWORD(g_settings.HotkeyValue));
}

void Unhook() {
    if (g_keysnare.UnhookKeyboard) g_keysnare.UnhookKeyboard();
}

// Stops the watch until the keypad is open again. With AutoUnlock the left soft
// key is held meanwhile, so that its presses do nothing; otherwise the
// lock-state notification tells when the lock goes.
void WaitForUnlock() {
    StopKeyboardWatch();
    if (g_settings.AutoUnlock)
        TakeKey(HOTKEY_ID_SOFTKEY1);
    else
        RegisterLockNotification();
}

}  // namespace

BOOL HotkeyMode() {
    return g_hotkeyMode;
}

// ---- the operations ---------------------------------------------------------------------

bool LoadKeysnare() {
    if (g_keysnare.library) return true;
    g_keysnare.library = LoadLibraryW(u"Keysnare.dll");
    if (!g_keysnare.library) return false;
    // The program needs every one of them; a library without them all is no use.
    if (Bind(g_keysnare.UnhookKeyboard, u"UnhookKeyboard") &&
        Bind(g_keysnare.HookKeyboard, u"HookKeyboard") &&
        Bind(g_keysnare.GetStrokeTime, u"GetStrokeTime") &&
        Bind(g_keysnare.SetStrokeTime, u"SetStrokeTime") &&
        Bind(g_keysnare.BeginTimer, u"BeginTimer") &&
        Bind(g_keysnare.HotkeyPassed, u"HotkeyPassed"))
        return true;
    FreeLibrary(g_keysnare.library);
    g_keysnare = {};
    return false;
}

void UnloadKeysnare() {
    if (!g_keysnare.library) return;
    // A hook left behind would call into the freed library at the next key.
    Unhook();
    FreeLibrary(g_keysnare.library);
    g_keysnare = {};
}

bool KeysnareLoaded() {
    return g_keysnare.library != nullptr;
}

bool StartKeyboardWatch() {
    if (!Hook()) return false;
    if (g_settings.EnableAutoLock) {
        g_keysnare.BeginTimer();
        if (!SetTimer(g_mainWindow, IDT_LOCK_CHECK, kLockCheckMs, nullptr)) return false;
        SetTimer(g_mainWindow, IDT_STYLUS_POLL, kStylusPollMs, nullptr);
    }
    return true;
}

void StopKeyboardWatch() {
    KillTimer(g_mainWindow, IDT_LOCK_CHECK);
    KillTimer(g_mainWindow, IDT_STYLUS_POLL);
    if (!g_settings.EnableHotKey) Unhook();
}

void TakeKey(UINT vk) {
    HMODULE core = LoadLibraryW(u"coredll.dll");
    if (!core) return;
    // The shell holds some keys for itself; it lets go of them only when asked.
    auto release =
        reinterpret_cast<BOOL (*)(UINT, UINT)>(GetProcAddressW(core, u"UnregisterFunc1"));
    if (release) release(0, vk);
    BOOL held = RegisterHotKey(g_mainWindow, int(vk), 0, vk);
    if (vk == kVkActionHotKey) g_actionKeyHeld = held != FALSE;
    FreeLibrary(core);
}

void GiveActionKeyBack() {
    UnregisterHotKey(g_mainWindow, HOTKEY_ID_ACTION);
    g_actionKeyHeld = false;
    g_ownActionPresses = 0;
    RegisterHotKey(g_phoneWindow, 0, MOD_KEYUP, kVkActionHotKey);
}

void RegisterLockNotification() {
    if (g_lockNotification) return;
    NOTIFICATIONCONDITION condition{};
    condition.ctComparisonType = REG_CT_ANYCHANGE;
    condition.dwMask = kKeyLockBit;
    condition.TargetValue.dw = 0;
    HREGNOTIFY notify = nullptr;
    if (SUCCEEDED(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", g_mainWindow,
                                       WM_LOCK_STATE, 0, &condition, &notify)))
        g_lockNotification = notify;
}

void CloseLockNotification() {
    if (!g_lockNotification) return;
    RegistryCloseNotification(g_lockNotification);
    g_lockNotification = nullptr;
}

void KeyboardInput(BOOL on) {
    EnableHardwareKeyboard(on);
}

void SimulateKeyPress(BYTE vk) {
    if (g_hotkeyMode && g_actionKeyHeld && vk == kVkActionHotKey) ++g_ownActionPresses;
    keybd_event(vk, 0, KEYEVENTF_SILENT, 0);
    Sleep(50);
    keybd_event(vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}

void RunLockSequence() {
    StopKeyboardWatch();
    Sleep(50);
    // The hook goes while the keys are off, so that the key-lock key below
    // does not count as activity.
    if (g_settings.EnableHotKey) Unhook();
    KeyboardInput(FALSE);
    Sleep(500);
    Sleep(500);
    SimulateKeyPress(kVkKeyLock);
    if (g_newPlatform && !g_settings.AutoUnlock) RegisterLockNotification();
    KeyboardInput(TRUE);
    if (g_settings.EnableHotKey) Hook();
}

// ---- the device's state ------------------------------------------------------------------

DWORD PhoneLockWord() {
    return ReadMachineDword(u"Security\\Phone", u"L", 0);
}

DWORD LockDelayMs(DWORD lockTime) {
    DWORD index = lockTime & 0xFF;
    return kLockDelayTable[index < 8 ? index : 7];
}

// ---- the main window's handlers -------------------------------------------------------

namespace {

void OnLockCheck() {
    if (!g_keysnare.GetStrokeTime) return;
    DWORD lock = PhoneLockWord();
    DWORD lastStroke = g_keysnare.GetStrokeTime();
    DWORD now = GetTickCount();
    if (lock & kPhoneLockWait) {
        StopKeyboardWatch();
        SetTimer(g_mainWindow, IDT_LOCK_WAIT, kLockWaitMs, nullptr);
        if (g_newPlatform && !g_settings.AutoUnlock) RegisterLockNotification();
        return;
    }
    if (now - lastStroke >= LockDelayMs(g_settings.LockTime)) {
        if (lock != 0) return;
        // A call keeps the keypad open: the idle time starts again after it.
        if (IsCallActive())
            g_keysnare.BeginTimer();
        else
            RunLockSequence();
        return;
    }
    if (lock & kPhoneLockShown) WaitForUnlock();
}

void OnStylusPoll() {
    SHORT down = SHORT(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    if (down == g_stylusDown) return;
    // Putting the stylus down and lifting it are both activity.
    if (g_keysnare.SetStrokeTime) g_keysnare.SetStrokeTime(GetTickCount());
    g_stylusDown = down;
}

void OnLockWait() {
    if (PhoneLockWord() & kPhoneLockWait) return;
    KillTimer(g_mainWindow, IDT_LOCK_WAIT);
    StartKeyboardWatch();
}

}  // namespace

void StartKeyboardFeatures() {
    g_hotkeyMode = false;
    g_actionKeyHeld = false;
    g_ownActionPresses = 0;
    g_stylusDown = 0;
    if (!g_settings.EnableAutoLock && !g_settings.EnableHotKey) return;
    if (LoadKeysnare() && StartKeyboardWatch()) return;
    // Without the hook the action key is taken from the shell instead, and
    // auto-lock, which needs the hook's idle clock, stays off for this run.
    g_settings.EnableAutoLock = 0;
    if (g_settings.EnableHotKey) TakeKey(kVkActionHotKey);
    UnloadKeysnare();
    g_hotkeyMode = true;
}

bool IsOwnActionKeyPress() {
    if (g_ownActionPresses == 0) return false;
    --g_ownActionPresses;
    return true;
}

bool KeyboardTimer(UINT_PTR id) {
    switch (id) {
        case IDT_LOCK_CHECK:
            OnLockCheck();
            return true;
        case IDT_STYLUS_POLL:
            OnStylusPoll();
            return true;
        case IDT_LOCK_WAIT:
            OnLockWait();
            return true;
    }
    return false;
}

void OnLockState() {
    if (PhoneLockWord() != 0) return;
    StartKeyboardWatch();
    CloseLockNotification();
}

void ArmLockOnHide() {
    if (!g_settings.EnableAutoLock) return;
    DWORD lock = PhoneLockWord();
    if ((lock & kPhoneLockShown) && !(lock & kPhoneLockWait)) WaitForUnlock();
}

void PassActionKeyOn() {
    if (g_hotkeyMode) {
        // The key reached only this program; the phone window gets its press
        // and release as the shell would have sent them.
        PostMessageW(g_phoneWindow, WM_HOTKEY, 0, LPARAM(kVkActionHotKey << 16));
        PostMessageW(g_phoneWindow, WM_HOTKEY, 0, LPARAM(kVkActionHotKey << 16 | MOD_KEYUP));
        return;
    }
    // The key went on to the system already; this press is typed again for
    // whoever waited for it, and the hook must not report it back.
    if (g_keysnare.HotkeyPassed) g_keysnare.HotkeyPassed();
    SimulateKeyPress(BYTE(g_settings.HotkeyValue & 0xFF));
}

KeyboardSettings CurrentKeyboardSettings() {
    return KeyboardSettings{g_settings.EnableAutoLock, g_settings.EnableHotKey,
                            g_settings.HotkeyValue};
}

void ReapplyKeyboardSettings(const KeyboardSettings& before) {
    const BOOL oldAutoLock = before.EnableAutoLock, oldHotKey = before.EnableHotKey;
    const BOOL autoLock = g_settings.EnableAutoLock, hotKey = g_settings.EnableHotKey;
    if (!oldAutoLock && !oldHotKey) {
        if (!autoLock && !hotKey) return;
        LoadKeysnare();
    }
    if (!autoLock != !oldAutoLock) {
        if (autoLock)
            StartKeyboardWatch();
        else
            StopKeyboardWatch();
    }
    if (!hotKey != !oldHotKey) {
        if (g_hotkeyMode) {
            if (hotKey)
                TakeKey(kVkActionHotKey);
            else
                GiveActionKeyBack();
        } else if (!autoLock && !hotKey) {
            Unhook();
        } else {
            Hook();
        }
    } else if (hotKey && g_settings.HotkeyValue != before.HotkeyValue && !g_hotkeyMode) {
        Unhook();
        Hook();
    }
    if ((oldAutoLock || oldHotKey) && !autoLock && !hotKey) UnloadKeysnare();
}

void StopKeyboardFeaturesAtExit() {
    if (g_settings.EnableAutoLock) {
        if (g_settings.AutoUnlock && PhoneLockWord() != 0) {
            UnregisterHotKey(g_mainWindow, HOTKEY_ID_SOFTKEY1);
            RegisterHotKey(nullptr, 0, MOD_KEYUP, HOTKEY_ID_SOFTKEY1);
        } else {
            StopKeyboardWatch();
        }
    }
    CloseLockNotification();
    if (!g_hotkeyMode && (g_settings.EnableAutoLock || g_settings.EnableHotKey)) {
        Unhook();
        UnloadKeysnare();
    }
}

void GiveActionKeyBackAtDestroy() {
    if (g_hotkeyMode && g_settings.EnableHotKey) GiveActionKeyBack();
}
