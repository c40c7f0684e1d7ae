/*
 * Keeps the process's table of window classes and its table of the windows it made, both under one
 * lock. Class names match regardless of case because they are folded to lower case, and a second
 * registration of the same folded name fails. Windows are keyed by wire handle and carry the queue
 * of their thread, which is how OwnWindow tells this thread's windows from the rest. FindClass
 * registers the platform's control classes the first time they are looked up. Removals move the
 * last references out before the lock is released, so a window is freed outside the lock.
 */
#include "local_windows.h"

#include <algorithm>
#include <unordered_map>

#include "controls/controls.h"
#include "message_queue.h"
#include "utf.h"
#include "wstring.h"

namespace platform::user {
namespace {

// Class atoms start at 0xC000 and rise by one with each registration; unregistering never gives an
// atom back.
struct Tables {
    std::mutex lock;
    std::map<std::u16string, std::shared_ptr<const WindowClass>> classes;
    std::unordered_map<std::uint64_t, std::shared_ptr<LocalWindow>> windows;
    ATOM nextAtom = 0xC000;
};

Tables& TheTables() {
    static Tables* tables = new Tables;  // outlives static destructors
    return *tables;
}

}  // namespace

// Each UTF-16 unit is lowered on its own, so "Dialog" and "DIALOG" fold to the same key.
std::u16string FoldText(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded) c = towlower(c);
    return folded;
}

std::shared_ptr<const WindowClass> FindClass(std::u16string_view name) {
    Tables& t = TheTables();
    std::u16string key = FoldText(name);
    {
        std::lock_guard lock(t.lock);
        auto it = t.classes.find(key);
        if (it != t.classes.end()) return it->second;
    }
    // The platform's control classes are registered on first use.
    const platform::controls::SystemClass* system = platform::controls::FindSystemClass(name);
    if (!system) return nullptr;
    WNDCLASSW wc{};
    wc.lpfnWndProc = system->proc;
    wc.lpszClassName = system->name;
    RegisterClassW(&wc);  // may lose a race with another thread; either one is fine
    // The lookup runs again under the lock and returns whichever registration is stored. It
    // returns null if none is.
    std::lock_guard lock(t.lock);
    auto it = t.classes.find(key);
    return it == t.classes.end() ? nullptr : it->second;
}

std::shared_ptr<LocalWindow> FindLocal(HWND hwnd) {
    Tables& t = TheTables();
    std::lock_guard lock(t.lock);
    auto it = t.windows.find(WireHandle(hwnd));
    return it == t.windows.end() ? nullptr : it->second;
}

// Windows are gathered under the lock and sorted outside it. Windows being destroyed are left out.
std::vector<HWND> LocalChildren(HWND parent) {
    Tables& t = TheTables();
    std::vector<std::uint64_t> found;
    {
        std::lock_guard lock(t.lock);
        for (const auto& [handle, w] : t.windows)
            if (w->parent && WireHandle(w->parent) == WireHandle(parent) && !w->destroying)
                found.push_back(handle);
    }
    std::sort(found.begin(), found.end());  // handles grow in the order windows are made
    std::vector<HWND> children;
    for (std::uint64_t handle : found) children.push_back(FromWire(handle));
    return children;
}

// Compares the HWND of the parent directly and keeps the child with the smallest wire handle among
// the matches.
std::shared_ptr<LocalWindow> FindLocalChild(HWND parent, UINT id) {
    Tables& t = TheTables();
    std::lock_guard lock(t.lock);
    std::shared_ptr<LocalWindow> found;
    // Of several children with the id, the one made first: it is the front one.
    for (const auto& [handle, w] : t.windows)
        if (w->parent == parent && w->id == id && !w->destroying &&
            (!found || WireHandle(w->hwnd) < WireHandle(found->hwnd)))
            found = w;
    return found;
}

void AddLocal(std::shared_ptr<LocalWindow> window) {
    Tables& t = TheTables();
    std::lock_guard lock(t.lock);
    t.windows[WireHandle(window->hwnd)] = std::move(window);
}

// An unknown handle is ignored.
void RemoveLocal(HWND hwnd) {
    std::shared_ptr<LocalWindow> gone;  // released outside the lock
    Tables& t = TheTables();
    std::lock_guard lock(t.lock);
    auto it = t.windows.find(WireHandle(hwnd));
    if (it == t.windows.end()) return;
    gone = std::move(it->second);
    t.windows.erase(it);
}

// Drops every window whose queue is `thread`, whatever its parent.
void RemoveThreadWindows(const ThreadQueue* thread) {
    std::vector<std::shared_ptr<LocalWindow>> gone;  // released outside the lock
    Tables& t = TheTables();
    std::lock_guard lock(t.lock);
    for (auto it = t.windows.begin(); it != t.windows.end();) {
        if (it->second->thread == thread) {
            gone.push_back(std::move(it->second));
            it = t.windows.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns null when the window is unknown or belongs to another thread.
std::shared_ptr<LocalWindow> OwnWindow(HWND hwnd) {
    auto w = FindLocal(hwnd);
    return w && w->thread == &CurrentQueue() ? w : nullptr;
}

}  // namespace platform::user

using platform::user::WindowClass;

// The class is copied. Its name is kept in the stored class, and lpszClassName is pointed at that
// copy so the caller's buffer may go away. The menu name is dropped.
ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpszClassName[0] || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& t = platform::user::TheTables();
    std::lock_guard lock(t.lock);
    std::u16string key = platform::user::FoldText(wc->lpszClassName);
    if (t.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->info = *wc;
    c->name = wc->lpszClassName;
    c->info.lpszClassName = c->name.c_str();
    c->info.lpszMenuName = nullptr;
    c->atom = t.nextAtom++;
    t.classes[key] = c;
    return c->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto& t = platform::user::TheTables();
    std::lock_guard lock(t.lock);
    // Removal matches the folded name, so any spelling in any case removes the class; the instance
    // is ignored.
    if (!className || !t.classes.erase(platform::user::FoldText(className))) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

// Goes through FindClass, so asking about a platform control class registers that class as a side
// effect.
BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* wc) {
    auto c = className ? platform::user::FindClass(className) : nullptr;
    if (!c || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = c->info;
    return TRUE;
}
