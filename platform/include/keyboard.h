// Keys: the phone's key codes, focus, low-level keyboard hooks, hot keys and
// simulated key presses.
#pragma once

#include "wintypes.h"
#include "winuser.h"

// The phone's keys.
#define VK_LBUTTON 0x01  // the stylus
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_TSOFT1 VK_F1
#define VK_TSOFT2 VK_F2
#define VK_TTALK VK_F3
#define VK_TEND VK_F4
#define VK_TVOLUMEUP VK_F6
#define VK_TVOLUMEDOWN VK_F7
#define VK_TSTAR VK_F8
#define VK_TPOUND VK_F9
#define VK_TRECORD VK_F10
#define VK_THOME VK_LWIN
#define VK_TBACK VK_ESCAPE
#define VK_TACTION VK_RETURN
#define VK_TUP VK_UP
#define VK_TDOWN VK_DOWN
#define VK_TLEFT VK_LEFT
#define VK_TRIGHT VK_RIGHT
#define VK_APP1 0xC1
#define VK_APP2 0xC2
#define VK_APP3 0xC3
#define VK_APP4 0xC4
#define VK_APP5 0xC5
#define VK_APP6 0xC6
#define VK_OFF 0xDF  // the power key
// Punctuation of a phone with a keyboard.
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF  // slash
#define VK_OEM_5 0xDC  // backslash

#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#define MOD_KEYUP 0x1000
#define ERROR_HOTKEY_ALREADY_REGISTERED 1409L
#define ERROR_HOTKEY_NOT_REGISTERED 1419L

#define KEYEVENTF_KEYUP 0x0002
#define KEYEVENTF_SILENT 0x0004

#define WH_KEYBOARD_LL 20
#define HC_ACTION 0
// KBDLLHOOKSTRUCT::flags: the key came from keybd_event, not from the device's keys.
#define LLKHF_INJECTED 0x10
#define LLKHF_UP 0x80

HW_DECLARE_HANDLE(HHOOK);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

struct KBDLLHOOKSTRUCT {
    DWORD vkCode;
    DWORD scanCode;
    DWORD flags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};
using PKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT*;

// The keyboard focus of the calling thread; messages for keys go to it when the
// thread's program is in the foreground.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Low-level keyboard hooks see every key before anybody else, in the hooking
// thread's message loop: wParam is WM_KEYDOWN or WM_KEYUP, lParam a
// KBDLLHOOKSTRUCT. A non-zero answer eats the key. The chain is the device's:
// CallNextHookEx answers 0 (let it pass on).
HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
BOOL UnregisterHotKey(HWND hwnd, int id);
// Releases the shell's claim on a key so that a program may register it. The
// device's shell claims no keys, so there is never anything to release.
BOOL UnregisterFunc1(UINT modifiers, UINT vk);

// A key press or release entering the device as if typed, through the hooks.
void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra);
// Bit 15 set while the key is down.
SHORT GetAsyncKeyState(int vk);
// The key as the calling thread's messages so far tell it: bit 15 set while down.
SHORT GetKeyState(int vk);
// Switches the device's own keys off (FALSE) and on; keybd_event still works.
BOOL EnableHardwareKeyboard(BOOL enable);
