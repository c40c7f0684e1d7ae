// The Keysnare library: a keyboard hook that keeps the idle clock of auto-lock
// and reports single presses of the action key to the program's main window.
// The program loads "Keysnare.dll" while a keyboard feature is on and looks the
// exports up by name.
#pragma once

#include "key_counter.h"
#include "windows.h"

// The platform's hook calls, looked up by name in coredll.dll when the library
// is attached to a process.
using SetWindowsHookExWProc = HHOOK (*)(int type, HOOKPROC proc, HINSTANCE module, DWORD thread);
using CallNextHookExProc = LRESULT (*)(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
using UnhookWindowsHookExProc = BOOL (*)(HHOOK hook);

// Everything the library keeps for the process it is attached to.
struct SnareState {
    HINSTANCE instance = nullptr;
    SetWindowsHookExWProc setHook = nullptr;
    CallNextHookExProc callNext = nullptr;
    UnhookWindowsHookExProc unhook = nullptr;
    HWND target = nullptr;  // receives the WM_HOTKEY reports
    KeyCounter counter;
    // The hook this process installed, 0 for none.
    HHOOK hook = nullptr;
    // While this process holds the hook, an open handle of the device-wide
    // named mutex kHookMarkName: another process that loads the library finds
    // the name taken and knows that a hook is installed (see HookKeyboard).
    HANDLE marker = nullptr;
};

extern SnareState g_snare;

// The name whose existence on the device says that some process holds the hook.
inline constexpr const WCHAR* kHookMarkName = u"Keysnare keyboard hook";

// The hook procedure the library installs.
LRESULT SnareHookProc(int code, WPARAM message, LPARAM record);

extern "C" {
// Keeps the window, the report switch and the key; installs the hook unless one
// is installed already. 1 when a hook is installed after the call, else 0.
int HookKeyboard(HWND target, int reportEnabled, DWORD key);
// Removes the hook this process installed: 1, or 0 when there was none.
int UnhookKeyboard();
DWORD GetStrokeTime();
void SetStrokeTime(DWORD t);
// Restarts the idle clock: the stroke time becomes now.
void BeginTimer();
// The next release of the key is not reported (the program hands it on).
void HotkeyPassed();
BOOL DllMain(HANDLE module, DWORD reason, LPVOID reserved);
}
