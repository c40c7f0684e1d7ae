// The up-down control (class "msctls_updown32"): two arrow buttons that step a
// number within a range, usually shown in a buddy edit control. With
// UDS_SETBUDDYINT the buddy shows the number; with UDS_ALIGNRIGHT the control
// sits at the right edge of the buddy, which gives up that room; with
// UDS_ARROWKEYS the buddy's arrow keys (left and right for UDS_HORZ, else up
// and down) step the number instead of moving the caret. Each step tells the
// parent with WM_HSCROLL or WM_VSCROLL (SB_THUMBPOSITION and the new position);
// a step past the end of the range changes nothing and tells nothing.
#include <algorithm>
#include <string>

#include "control_state.h"
#include "controls.h"
#include "look.h"

namespace platform::controls {
namespace {

constexpr LPCWSTR kUpDownProp = u"hwUpDown";  // on the buddy: its up-down control

struct UpDownState {
    int lower = 0;
    int upper = 100;
    int position = 0;
    HWND buddy = nullptr;
    WNDPROC buddyProc = nullptr;  // the buddy's own procedure, behind ours
};

ControlStates<UpDownState> g_states;

DWORD Style(HWND hwnd) {
    return DWORD(GetWindowLongW(hwnd, GWL_STYLE));
}

int Clamp(const UpDownState& s, int value) {
    int low = s.lower < s.upper ? s.lower : s.upper, high = s.lower < s.upper ? s.upper : s.lower;
    return value < low ? low : value > high ? high : value;
}

void ShowInBuddy(HWND hwnd, const UpDownState& s) {
    if (!s.buddy || !(Style(hwnd) & UDS_SETBUDDYINT)) return;
    std::u16string text;
    for (char c : std::to_string(s.position)) text.push_back(char16_t(c));
    SetWindowTextW(s.buddy, text.c_str());
}

// The number the buddy shows, if it is one within the range.
bool ReadBuddy(const UpDownState& s, int& value) {
    if (!s.buddy) return false;
    WCHAR text[32];
    GetWindowTextW(s.buddy, text, 32);
    std::u16string digits;
    for (const WCHAR* p = text; *p; ++p)
        if (*p != u',' && *p != u' ') digits.push_back(*p);  // thousands separators
    if (digits.empty() || digits.size() > 9) return false;
    long parsed = 0;
    size_t i = digits[0] == u'-' ? 1 : 0;
    if (i == digits.size()) return false;
    for (; i < digits.size(); ++i) {
        if (digits[i] < u'0' || digits[i] > u'9') return false;
        parsed = parsed * 10 + (digits[i] - u'0');
    }
    if (digits[0] == u'-') parsed = -parsed;
    if (Clamp(s, int(parsed)) != parsed) return false;
    value = int(parsed);
    return true;
}

// Steps the number by `delta` (towards `upper` for a positive one), wrapping
// with UDS_WRAP, and tells the parent.
void Step(HWND hwnd, UpDownState& s, int delta) {
    int current = s.position;
    ReadBuddy(s, current);
    int direction = s.lower <= s.upper ? 1 : -1;
    int next = current + delta * direction;
    if (Clamp(s, next) != next) {
        if (!(Style(hwnd) & UDS_WRAP))
            next = Clamp(s, next);
        else
            next = delta * direction > 0 ? (s.lower < s.upper ? s.lower : s.upper)
                                         : (s.lower < s.upper ? s.upper : s.lower);
    }
    if (next == current) return;  // at the end of the range: nothing to tell
    s.position = next;
    ShowInBuddy(hwnd, s);
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, (Style(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                     WPARAM(SB_THUMBPOSITION | (DWORD(WORD(s.position)) << 16)),
                     reinterpret_cast<LPARAM>(hwnd));
}

// The buddy's procedure while it has an up-down control with UDS_ARROWKEYS.
LRESULT BuddyProc(HWND buddy, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto updown = static_cast<HWND>(GetPropW(buddy, kUpDownProp));
    auto state = updown ? g_states.Of(updown) : nullptr;
    if (!state) return DefWindowProcW(buddy, msg, wParam, lParam);
    bool horizontal = Style(updown) & UDS_HORZ;
    UINT less = horizontal ? VK_LEFT : VK_DOWN, more = horizontal ? VK_RIGHT : VK_UP;
    if (msg == WM_GETDLGCODE && (wParam == less || wParam == more))
        return CallWindowProcW(state->buddyProc, buddy, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    if (msg == WM_KEYDOWN && (wParam == less || wParam == more)) {
        Step(updown, *state, wParam == more ? 1 : -1);
        return 0;
    }
    return CallWindowProcW(state->buddyProc, buddy, msg, wParam, lParam);
}

void Attach(HWND hwnd, UpDownState& s, HWND buddy) {
    if (s.buddy && s.buddyProc) {
        SetWindowLongPtrW(s.buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(s.buddyProc));
        RemovePropW(s.buddy, kUpDownProp);
    }
    s.buddy = buddy;
    s.buddyProc = nullptr;
    if (!buddy) return;
    DWORD style = Style(hwnd);
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // The control takes the buddy's right (or left) end, its own width kept.
        RECT own, field;
        GetWindowRect(hwnd, &own);
        GetWindowRect(buddy, &field);
        POINT at{field.left, field.top};
        ScreenToClient(GetParent(buddy), &at);
        int width = own.right - own.left, height = field.bottom - field.top;
        int fieldWidth = field.right - field.left - width;
        if (fieldWidth < 0) fieldWidth = 0;
        bool right = style & UDS_ALIGNRIGHT;
        MoveWindow(buddy, right ? at.x : at.x + width, at.y, fieldWidth, height, TRUE);
        MoveWindow(hwnd, right ? at.x + fieldWidth : at.x, at.y, width, height, TRUE);
    }
    if (style & UDS_ARROWKEYS) {
        SetPropW(buddy, kUpDownProp, hwnd);
        s.buddyProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWL_WNDPROC));
        SetWindowLongPtrW(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
    }
    ShowInBuddy(hwnd, s);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    bool horizontal = Style(hwnd) & UDS_HORZ;
    RECT halves[2] = {r, r};  // the "less" button, then the "more" one
    if (horizontal) {
        halves[0].right = halves[1].left = (r.left + r.right) / 2;
    } else {
        halves[1].bottom = halves[0].top = (r.top + r.bottom) / 2;
    }
    bool enabled = IsWindowEnabled(hwnd);
    DrawArrowButton(dc, halves[0], horizontal ? Arrow::Left : Arrow::Down, enabled);
    DrawArrowButton(dc, halves[1], horizontal ? Arrow::Right : Arrow::Up, enabled);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        g_states.Add(hwnd, std::make_shared<UpDownState>());
        return 0;
    }
    auto state = g_states.Of(hwnd);
    if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
    UpDownState& s = *state;
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_LBUTTONDOWN: {
            if (!IsWindowEnabled(hwnd)) return 0;
            RECT r;
            GetClientRect(hwnd, &r);
            int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            bool more =
                (Style(hwnd) & UDS_HORZ) ? x >= (r.left + r.right) / 2 : y < (r.top + r.bottom) / 2;
            Step(hwnd, s, more ? 1 : -1);
            return 0;
        }
        case UDM_SETRANGE:
            s.upper = short(LOWORD(lParam));
            s.lower = short(HIWORD(lParam));
            s.position = Clamp(s, s.position);
            return 0;
        case UDM_GETRANGE:
            return LRESULT(DWORD(WORD(s.upper)) | (DWORD(WORD(s.lower)) << 16));
        case UDM_SETPOS: {
            int old = s.position;
            s.position = Clamp(s, short(LOWORD(lParam)));
            ShowInBuddy(hwnd, s);
            return old;
        }
        case UDM_GETPOS: {
            // The buddy's number when it shows a valid one; else the last position
            // with the high word set.
            int value = s.position;
            if (s.buddy && (Style(hwnd) & UDS_SETBUDDYINT)) {
                if (!ReadBuddy(s, value)) return LRESULT(DWORD(WORD(s.position)) | 0x10000u);
                s.position = value;
            }
            return LRESULT(DWORD(WORD(s.position)));
        }
        case UDM_SETBUDDY: {
            HWND old = s.buddy;
            Attach(hwnd, s, reinterpret_cast<HWND>(wParam));
            return reinterpret_cast<LRESULT>(old);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(s.buddy);
        case WM_DESTROY:
            Attach(hwnd, s, nullptr);
            g_states.Remove(hwnd);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace platform::controls

HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id,
                         HINSTANCE instance, HWND buddy, int upper, int lower, int position) {
    HWND hwnd =
        CreateWindowExW(0, UPDOWN_CLASSW, u"", style, x, y, cx, cy, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (!hwnd) return nullptr;
    SendMessageW(hwnd, UDM_SETRANGE, 0, LPARAM(DWORD(WORD(upper)) | (DWORD(WORD(lower)) << 16)));
    SendMessageW(hwnd, UDM_SETPOS, 0, LPARAM(WORD(position)));
    if (buddy) SendMessageW(hwnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    return hwnd;
}
