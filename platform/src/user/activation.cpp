/*
 * Keeps the keyboard focus in step with activation changes from the host: DeliverActivation sends
 * WM_ACTIVATE to the window that lost activation and then to the one that gained it, and
 * FollowActivation moves the focus into the activated window or clears it from the deactivated
 * one.
 */
#include "activation.h"

#include <algorithm>

#include "gdi/paint_state.h"
#include "local_windows.h"
#include "message_queue.h"

namespace platform::user {

void FollowActivation(HWND hwnd, WPARAM state) {
    HWND focus = GetFocus();
    bool inside = focus && IsInside(focus, hwnd);
    if (LOWORD(state) != WA_INACTIVE) {
        if (!inside && IsWindow(hwnd)) SetFocus(hwnd);
    } else if (inside) {
        SetFocus(nullptr);
    }
}

void DeliverActivation(const hw::proto::Activation& a) {
    if (!a.inactive && !a.active) return;
    // Queued WM_ACTIVATE messages are dropped so none arrives after this newer change.
    std::erase_if(CurrentQueue().posted, [](const MSG& m) { return m.message == WM_ACTIVATE; });
    if (HWND lost = FromWire(a.inactive); lost && OwnWindow(lost)) {
        CallLocal(lost, WM_ACTIVATE, WA_INACTIVE, LPARAM(a.inactiveOther));
        // Only when another program took over: else the window that did takes
        // the focus itself, from the one that had it.
        if (!a.active) FollowActivation(lost, WA_INACTIVE);
    }
    if (HWND won = FromWire(a.active); won && OwnWindow(won)) {
        platform::gdi::OnWindowRaised(won);
        CallLocal(won, WM_ACTIVATE, WA_ACTIVE, LPARAM(a.activeOther));
        FollowActivation(won, WA_ACTIVE);
    }
}

void FocusLeaves(HWND hwnd) {
    HWND focus = GetFocus();
    if (!focus || !IsInside(focus, hwnd)) return;
    auto w = FindLocal(hwnd);
    // The focus moves up to the parent only when that parent is one of this thread's windows;
    // otherwise it is cleared.
    SetFocus(w && w->parent && OwnWindow(w->parent) ? w->parent : nullptr);
}

}  // namespace platform::user
