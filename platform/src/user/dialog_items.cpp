// Enabling windows and reaching a dialog's controls by their ids.
#include <string>

#include "client/host_call.h"
#include "gdi/paint_state.h"
#include "gdi/window_geometry.h"
#include "local_windows.h"
#include "message_queue.h"
#include "wstring.h"

namespace {

using namespace platform::user;
namespace proto = hw::proto;

}  // namespace

// Returns whether the window was disabled before the call, not whether the call succeeded. Only a
// window of the calling thread is accepted; any other handle fails with an invalid-handle error.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    auto w = OwnWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // The window is already in the asked state, so nothing is sent and nothing repaints. For
    // example, enabling an enabled window returns FALSE at once and sends no WM_ENABLE.
    if (wasDisabled == !enable) return wasDisabled;
    SetWindowLongW(hwnd, GWL_STYLE,
                   LONG(enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED)));
    // A disabled window takes no keys: the focus leaves it.
    if (!enable && GetFocus() == hwnd) SetFocus(nullptr);
    // WM_ENABLE comes after the style change and after the focus has left. A procedure that reads
    // its style while handling it therefore sees the new state.
    CallLocal(hwnd, WM_ENABLE, WPARAM(enable ? TRUE : FALSE), 0);
    platform::gdi::WindowPlace place = platform::gdi::PlaceOf(hwnd);
    // The whole window is invalidated and erased so that it repaints in its new enabled or
    // disabled look. A window with no valid place is skipped.
    if (place.valid)
        platform::gdi::Invalidate(
            hwnd, platform::gdi::Rect{0, 0, place.screen.Width(), place.screen.Height()}, true);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    return (DWORD(GetWindowLongW(hwnd, GWL_STYLE)) & WS_DISABLED) == 0;
}

// A local lookup that finds nothing falls through to the host. The host also answers for windows
// missing from this process's table. A failed host call or a nonzero status reports an invalid
// handle rather than a missing id.
HWND GetDlgItem(HWND dialog, int id) {
    // A dialog of this process knows its own controls without asking the host.
    if (FindLocal(dialog)) {
        if (auto child = FindLocalChild(dialog, UINT(id))) return child->hwnd;
    }
    auto r = platform::CallHost(proto::WindowChildren{WireHandle(dialog)});
    if (!r || r->status != 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (const auto& child : r->windows)
        if (child.id == UINT(id)) return FromWire(child.hwnd);
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    return int(GetWindowLongW(hwnd, GWL_ID));
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int chars) {
    // The buffer is emptied first, so a missing item leaves an empty string rather than whatever
    // the buffer held before.
    if (text && chars > 0) text[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(GetWindowTextW(item, text, chars)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    WCHAR text[16];
    // The value is passed as UINT, so with %d the bits print as signed: 0xFFFFFFFF prints "-1".
    // Sixteen characters hold the longest result, "-2147483648" plus its terminator.
    wsprintfW(text, isSigned ? u"%d" : u"%u", value);
    return SetDlgItemTextW(dialog, id, text);
}

// Accepts optional spaces, a minus sign only when isSigned, at least one digit, then optional
// spaces. Anything else returns 0 with *translated left FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    WCHAR text[32];
    if (translated) *translated = FALSE;
    if (!GetDlgItemTextW(dialog, id, text, 32)) return 0;
    const WCHAR* p = text;
    while (*p == u' ') ++p;
    bool negative = false;
    if (isSigned && *p == u'-') {
        negative = true;
        ++p;
    }
    if (*p < u'0' || *p > u'9') return 0;
    unsigned long long value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + unsigned(*p - u'0');
        // Parsing stops as soon as the value passes 32 bits, so a long run of digits can never
        // overflow the 64-bit accumulator.
        if (value > 0xFFFFFFFFull) return 0;
    }
    while (*p == u' ') ++p;
    if (*p) return 0;
    // For signed input, "-2147483648" passes (value 0x80000000) and "2147483648" fails.
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (translated) *translated = TRUE;
    // Negation is done in 64 bits and then truncated. For example, "-5" gives 0xFFFFFFFB.
    return negative ? UINT(-static_cast<long long>(value)) : UINT(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageW(item, BM_SETCHECK, WPARAM(check), 0);
    return TRUE;
}

// This is the control's raw BM_GETCHECK answer, or 0 when the item is missing.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    return UINT(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}
