// What a program keeps of its own windows and classes: window procedures,
// properties and per-window values. The host keeps what other programs must see.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user {

struct ThreadQueue;

struct WindowClass {
    WNDCLASSW info{};
    std::u16string name;
    ATOM atom = 0;
};

struct LocalWindow {
    HWND hwnd = nullptr;
    WNDPROC proc = nullptr;
    std::shared_ptr<const WindowClass> windowClass;
    ThreadQueue* thread = nullptr;  // the owning thread's queue
    HWND parent = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    LONG_PTR userData = 0;
    HFONT font = nullptr;                    // WM_SETFONT's; none draws with the system font
    std::map<std::u16string, HANDLE> props;  // names folded to lower case
    bool destroying = false;
};

// The process's classes.
std::shared_ptr<const WindowClass> FindClass(std::u16string_view name);

// The process's windows. Lookups return a copy of the record's shared pointer,
// so a window destroyed meanwhile stays readable.
std::shared_ptr<LocalWindow> FindLocal(HWND hwnd);
// The child of one of this process's windows with control id `id`, if this
// process made it.
std::shared_ptr<LocalWindow> FindLocalChild(HWND parent, UINT id);
// The children of one of this process's windows, in the order they were made
// (children are always made by their parent's thread, so this is all of them).
std::vector<HWND> LocalChildren(HWND parent);
void AddLocal(std::shared_ptr<LocalWindow> window);
void RemoveLocal(HWND hwnd);
// Removes every window record of a thread that is ending.
void RemoveThreadWindows(const ThreadQueue* thread);

// The window if the calling thread owns it.
std::shared_ptr<LocalWindow> OwnWindow(HWND hwnd);

// Wire form of a window handle: the host's id without the low bits a caller may set.
inline std::uint64_t WireHandle(HWND hwnd) {
    return reinterpret_cast<std::uint64_t>(hwnd) & ~std::uint64_t(3);
}
inline HWND FromWire(std::uint64_t hwnd) {
    return reinterpret_cast<HWND>(hwnd);
}

std::u16string FoldText(std::u16string_view text);

}  // namespace platform::user
