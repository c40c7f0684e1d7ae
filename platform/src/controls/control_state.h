// What controls share besides their look: the per-window state of a control
// class kept by window handle, and telling the parent about a change.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "windows.h"

namespace platform::controls {

// The state of each window of one control class. A window's state is made at
// WM_CREATE and dropped at WM_DESTROY (the phone sends no non-client messages);
// between them only the thread that owns the window touches it, so the lock
// guards the map alone. What reaches a window after WM_DESTROY gets the
// default handling.
template <class State>
class ControlStates {
public:
    std::shared_ptr<State> Add(HWND hwnd, std::shared_ptr<State> state) {
        std::lock_guard lock(lock_);
        states_[hwnd] = state;
        return state;
    }
    std::shared_ptr<State> Of(HWND hwnd) {
        std::lock_guard lock(lock_);
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second;
    }
    void Remove(HWND hwnd) {
        std::lock_guard lock(lock_);
        states_.erase(hwnd);
    }

private:
    std::mutex lock_;
    std::map<HWND, std::shared_ptr<State>> states_;
};

// Sends WM_COMMAND with the control's id and `code` to its parent.
inline void NotifyParent(HWND hwnd, WORD code) {
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, WM_COMMAND, WPARAM(DWORD(GetDlgCtrlID(hwnd)) | (DWORD(code) << 16)),
                     reinterpret_cast<LPARAM>(hwnd));
}

// WM_SETTEXT for a control that shows its text: the window keeps it as any
// window does, and the control draws it anew.
inline LRESULT SetTextAndRepaint(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LRESULT done = DefWindowProcW(hwnd, WM_SETTEXT, wParam, lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return done;
}

}  // namespace platform::controls
