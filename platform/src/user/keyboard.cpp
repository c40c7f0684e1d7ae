// Keys on the program's side: focus, the thread's keyboard hooks, hot keys,
// simulated presses and turning key presses into characters.
#include "keyboard.h"

#include <map>
#include <mutex>

#include "client/host_call.h"
#include "kernel/builtin_modules.h"
#include "local_windows.h"
#include "message_queue.h"

namespace platform::user {
namespace {

namespace proto = hw::proto;

// A registered low-level keyboard hook, kept with the queue of the thread that set it.
struct Hook {
    HOOKPROC proc;
    ThreadQueue* thread;
};

std::mutex g_hooksLock;
// The map is allocated once and never deleted, so it stays usable during static destruction. Every
// access holds g_hooksLock.
std::map<std::uint64_t, Hook>& Hooks() {
    static auto* hooks = new std::map<std::uint64_t, Hook>;
    return *hooks;
}

// The character a key types, or 0: digits, letters (capitals with shift), the
// star and pound keys, space, back and enter.
WCHAR CharacterOf(UINT vk) {
    // The virtual keys of digits and letters equal their character codes, and lower case is 32
    // higher: 'A' (65) becomes 'a' (97) without shift.
    if (vk >= '0' && vk <= '9') return WCHAR(vk);
    // Shift as it was when this key's message was taken, not as it is now: the
    // keys of typed text arrive faster than a program reads them.
    if (vk >= 'A' && vk <= 'Z') return WCHAR((GetKeyState(VK_SHIFT) & 0x8000) ? vk : vk + 32);
    switch (vk) {
        case VK_TSTAR:
            return u'*';
        case VK_TPOUND:
            return u'#';
        case VK_SPACE:
            return u' ';
        case VK_BACK:
            // Backspace types character 8.
            return 8;
        case VK_RETURN:
            return u'\r';
        case VK_OEM_MINUS:
            return u'-';
        case VK_OEM_PERIOD:
            return u'.';
        case VK_OEM_2:
            return u'/';
        case VK_OEM_5:
            return u'\\';
    }
    return 0;
}

}  // namespace

// Walks up the parents of this process's windows, comparing wire handles. A window counts as
// inside itself. A window missing from the local table ends the walk, and the depth cap of 64
// stops a parent cycle from looping forever.
bool IsInside(HWND window, HWND ancestor) {
    for (int depth = 0; window && depth < 64; ++depth) {
        if (WireHandle(window) == WireHandle(ancestor)) return true;
        auto w = FindLocal(window);
        window = w ? w->parent : nullptr;
    }
    return false;
}

// Keys go to the focused window when it lies inside `target`, otherwise to `target` itself.
HWND KeyTarget(HWND target) {
    HWND focus = CurrentQueue().focus;
    return focus && IsInside(focus, target) ? focus : target;
}

// Runs the hook calls queued for this thread in arrival order and tells the host, for each one,
// whether the hook ate the key. A hook removed in the meantime answers "not eaten".
void AnswerHookCalls() {
    ThreadQueue& q = CurrentQueue();
    while (!q.hookCalls.empty()) {
        HookCall call = q.hookCalls.front();
        q.hookCalls.pop_front();
        HOOKPROC proc = nullptr;
        {
            // The lock is held only for the lookup. The hook runs unlocked, so it may call
            // UnhookWindowsHookEx, which takes the same non-recursive mutex, without deadlocking.
            std::lock_guard lock(g_hooksLock);
            auto it = Hooks().find(call.hook);
            if (it != Hooks().end()) proc = it->second.proc;
        }
        DWORD flags =
            (call.down ? 0u : DWORD(LLKHF_UP)) | (call.injected ? DWORD(LLKHF_INJECTED) : 0u);
        // The scan code and extra info are always 0. Only the key, its up flag, its injected flag
        // and its time come from the host.
        KBDLLHOOKSTRUCT info{call.vk, 0, flags, call.time, 0};
        LRESULT eaten = proc ? proc(HC_ACTION, call.down ? WM_KEYDOWN : WM_KEYUP,
                                    reinterpret_cast<LPARAM>(&info))
                             : 0;
        TellHost(proto::HookAnswer{call.call, eaten != 0});
    }
}

}  // namespace platform::user

using namespace platform::user;

// The focus belongs to the calling thread's queue. The queue is updated before any message is
// sent, so GetFocus inside WM_KILLFOCUS or WM_SETFOCUS already returns the new window. Setting the
// current focus again sends nothing.
HWND SetFocus(HWND hwnd) {
    if (hwnd && !OwnWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    ThreadQueue& q = CurrentQueue();
    HWND old = q.focus;
    if (WireHandle(old) == WireHandle(hwnd)) return old;
    q.focus = hwnd;
    // The old window hears WM_KILLFOCUS only if it is still a window of this thread.
    if (old && OwnWindow(old)) CallLocal(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) CallLocal(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

SHORT GetKeyState(int vk) {
    // Only the down bit is reported. The key is masked to 0–255, so any int indexes inside the
    // table.
    return (CurrentQueue().keyState[size_t(vk) & 0xFF] & 0x80) ? SHORT(0x8000) : 0;
}

HWND GetFocus() {
    return CurrentQueue().focus;
}

// Only WH_KEYBOARD_LL with a procedure is accepted. The id the host hands out doubles as the
// HHOOK.
HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE, DWORD) {
    if (type != WH_KEYBOARD_LL || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto r = platform::CallHost(hw::proto::HookAdd{});
    if (!r || r->status != 0) return nullptr;
    std::lock_guard lock(g_hooksLock);
    Hooks()[r->hook] = Hook{proc, &CurrentQueue()};
    return reinterpret_cast<HHOOK>(r->hook);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto id = reinterpret_cast<std::uint64_t>(hook);
    {
        std::lock_guard lock(g_hooksLock);
        // The hook is forgotten locally before the host is told. From then on its calls answer
        // "not eaten", even if the host call below fails.
        if (!Hooks().erase(id)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    auto r = platform::CallHost(hw::proto::HookRemove{id});
    return r && r->status == 0 ? TRUE : FALSE;
}

// Hooks are not chained; the next hook's answer is always 0.
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) {
    return 0;
}

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    auto r = platform::CallHost(hw::proto::HotKeyRegister{WireHandle(hwnd), id, modifiers, vk});
    if (!r) return FALSE;
    if (r->status != 0) {
        // The host's status becomes the thread's last error.
        SetLastError(r->status);
        return FALSE;
    }
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
    auto r = platform::CallHost(hw::proto::HotKeyUnregister{WireHandle(hwnd), id});
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    return TRUE;
}

BOOL UnregisterFunc1(UINT, UINT) {
    return TRUE;
}

UINT GetDoubleClickTime() {
    return 500;
}

void keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR) {
    platform::CallHost(hw::proto::KeyInput{vk, !(flags & KEYEVENTF_KEYUP), false, 0});
}

// Asks the host for the key's state now. By contrast, GetKeyState reads the state kept in this
// thread's queue.
SHORT GetAsyncKeyState(int vk) {
    auto r = platform::CallHost(hw::proto::KeyState{std::uint32_t(vk)});
    return r && r->down ? SHORT(0x8000) : SHORT(0);
}

BOOL EnableHardwareKeyboard(BOOL enable) {
    auto r = platform::CallHost(hw::proto::KeyboardEnable{enable != FALSE});
    return r && r->status == 0 ? TRUE : FALSE;
}

// A key press that types a character is followed by WM_CHAR for it, ahead of
// everything else of the thread's input.
BOOL TranslateMessage(const MSG* msg) {
    // Only a WM_KEYDOWN whose key types a character produces a WM_CHAR. The new message goes to
    // the front of the thread's input, so it arrives next, before any key already waiting.
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    WCHAR c = CharacterOf(UINT(msg->wParam));
    if (!c) return FALSE;
    CurrentQueue().input.push_front(
        MSG{msg->hwnd, WM_CHAR, WPARAM(c), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

namespace {

// Programs look some of the keyboard calls up in coredll.dll by name.
const bool g_exported = [] {
    using platform::ExportOf;
    // These exports are added during static initialisation, before any program code runs.
    platform::AddBuiltinExports(
        u"coredll.dll", {
                            {u"UnregisterFunc1", 0, ExportOf(&UnregisterFunc1)},
                            {u"EnableHardwareKeyboard", 0, ExportOf(&EnableHardwareKeyboard)},
                            {u"keybd_event", 0, ExportOf(&keybd_event)},
                            {u"GetAsyncKeyState", 0, ExportOf(&GetAsyncKeyState)},
                        });
    return true;
}();

}  // namespace
