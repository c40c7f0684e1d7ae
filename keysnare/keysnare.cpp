#include "keysnare.h"

#include "ids.h"

SnareState g_snare;

namespace {

// Whether another process holds the hook: the marker's name is taken. On the
// phone the hook handle sat in a data section shared by every process that
// mapped the library; our libraries have no shared sections, so the device-wide
// name stands in for that shared word. The hook itself can only be removed by
// the process that installed it, and it goes when that process ends, which
// also frees the name.
bool HookedElsewhere() {
    HANDLE probe = CreateMutexW(nullptr, FALSE, kHookMarkName);
    if (!probe) return false;
    bool taken = GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(probe);
    return taken;
}

}  // namespace

LRESULT SnareHookProc(int code, WPARAM message, LPARAM record) {
    SnareState& s = g_snare;
    if (code == HC_ACTION) {
        auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(record);
        bool injected = (event->flags & LLKHF_INJECTED) != 0;
        if (CountKeyEvent(s.counter, GetTickCount(), message, event->vkCode, injected))
            PostMessageW(s.target, WM_HOTKEY, WPARAM(HOTKEY_ID_ACTION),
                         LPARAM(s.counter.key.load() << 16));
    }
    // Every event goes on to the next hook: the library never eats a key.
    return s.callNext ? s.callNext(s.hook, code, message, record) : 0;
}

int HookKeyboard(HWND target, int reportEnabled, DWORD key) {
    SnareState& s = g_snare;
    s.target = target;
    s.counter.reportEnabled = reportEnabled;
    s.counter.key = key;
    if (s.hook) return 1;
    if (HookedElsewhere()) return 1;
    if (!s.setHook) return 0;
    s.hook = s.setHook(WH_KEYBOARD_LL, SnareHookProc, s.instance, 0);
    if (!s.hook) return 0;
    s.marker = CreateMutexW(nullptr, FALSE, kHookMarkName);
    return 1;
}

int UnhookKeyboard() {
    SnareState& s = g_snare;
    if (!s.hook) return 0;
    if (s.unhook) s.unhook(s.hook);
    s.hook = nullptr;
    if (s.marker) CloseHandle(s.marker);
    s.marker = nullptr;
    return 1;
}

DWORD GetStrokeTime() {
    return g_snare.counter.lastStroke;
}

void SetStrokeTime(DWORD t) {
    g_snare.counter.lastStroke = t;
}

void BeginTimer() {
    g_snare.counter.lastStroke = GetTickCount();
}

void HotkeyPassed() {
    g_snare.counter.passNext = 1;
}

BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    SnareState& s = g_snare;
    s.instance = static_cast<HINSTANCE>(module);
    // coredll.dll is part of every program, but the platform lists a built-in
    // library as loaded only once somebody has asked for it; this library asks
    // when it is not listed yet. The reference is never given back: the entry
    // does nothing when the library goes, and the built-in library stays anyway.
    HMODULE core = GetModuleHandleW(u"coredll.dll");
    if (!core) core = LoadLibraryW(u"coredll.dll");
    if (core) {
        s.setHook =
            reinterpret_cast<SetWindowsHookExWProc>(GetProcAddressW(core, u"SetWindowsHookExW"));
        s.callNext = reinterpret_cast<CallNextHookExProc>(GetProcAddressW(core, u"CallNextHookEx"));
        s.unhook = reinterpret_cast<UnhookWindowsHookExProc>(
            GetProcAddressW(core, u"UnhookWindowsHookEx"));
    }
    return TRUE;
}
