// The date-time picker (class "SysDateTimePick32"): a date or a time of day
// shown in a display format (DTM_SETFORMATW), one field of it chosen. Left and
// right choose the field, digits typed set it, and with DTS_UPDOWN two arrow
// buttons at the right end step it (up and down step it too when the control
// gets those keys; in a dialog they move the focus, as on the phone). A tap
// on a field chooses it. Every change the user makes is told to the parent as
// WM_NOTIFY with DTN_DATETIMECHANGE and the new time; a time set by the
// program (DTM_SETSYSTEMTIME) is not.
//
// The window text is the time as shown, so that other programs can read it.
#include <cstring>

#include "control_state.h"
#include "controls.h"
#include "date_time_fields.h"
#include "look.h"

namespace platform::controls {
namespace {

struct PickerState {
    SYSTEMTIME time{};
    std::vector<DatePiece> pieces;
    int current = -1;  // the chosen field: an index into `pieces`, -1 for none
    DigitEntry entry;
};

ControlStates<PickerState> g_states;

DWORD Style(HWND hwnd) {
    return DWORD(GetWindowLongW(hwnd, GWL_STYLE));
}

// The formats of the device's language (English) for the three styles.
std::u16string_view StyleFormat(DWORD style) {
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return u"h:mm:ss tt";
    if (style & DTS_LONGDATEFORMAT) return u"dddd, MMMM dd, yyyy";
    return u"M/d/yyyy";
}

std::u16string ShownText(const PickerState& s) {
    std::u16string text;
    for (const DatePiece& piece : s.pieces) text += PieceText(piece, s.time);
    return text;
}

// The next editable field from `from` in direction `step` (±1), wrapping; -1 for none.
int NextField(const PickerState& s, int from, int step) {
    int n = int(s.pieces.size());
    for (int k = 1; k <= n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (s.pieces[size_t(i)].Editable()) return i;
    }
    return -1;
}

// Shows the time in `format`, or in the style's format when it is null.
void SetFormat(HWND hwnd, PickerState& s, LPCWSTR format) {
    s.pieces = ParseDateFormat(format ? std::u16string_view(format) : StyleFormat(Style(hwnd)));
    s.current = s.pieces.empty() ? -1 : NextField(s, -1, 1);
    s.entry.typed.clear();
}

// The time or the format changed: the window text follows and the control is
// drawn anew; a change by the user is told to the parent.
void Changed(HWND hwnd, PickerState& s, bool byUser) {
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ShownText(s).c_str()));
    InvalidateRect(hwnd, nullptr, TRUE);
    if (!byUser) return;
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    NMDATETIMECHANGE change{};
    change.nmhdr.hwndFrom = hwnd;
    change.nmhdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    change.nmhdr.code = DTN_DATETIMECHANGE;
    change.dwFlags = GDT_VALID;
    change.st = s.time;
    SendMessageW(parent, WM_NOTIFY, WPARAM(change.nmhdr.idFrom), reinterpret_cast<LPARAM>(&change));
}

void Step(HWND hwnd, PickerState& s, int delta) {
    if (s.current < 0) return;
    SYSTEMTIME before = s.time;
    StepField(s.time, s.pieces[size_t(s.current)].field, delta);
    s.entry.typed.clear();
    if (memcmp(&before, &s.time, sizeof before) != 0) Changed(hwnd, s, true);
}

void ChooseField(HWND hwnd, PickerState& s, int index) {
    if (index < 0 || index == s.current) return;
    s.current = index;
    s.entry.typed.clear();
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Where things are: the text area, the arrow buttons (empty without
// DTS_UPDOWN) and each piece's extent.
struct Layout {
    RECT text{}, up{}, down{};
    std::vector<RECT> pieces;
};

Layout LayOut(HWND hwnd, const PickerState& s, HDC dc) {
    Layout l;
    RECT r;
    GetClientRect(hwnd, &r);
    l.text = RECT{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
    if (Style(hwnd) & DTS_UPDOWN) {
        int width = (r.bottom - r.top) * 3 / 4;
        if (width > (r.right - r.left) / 3) width = (r.right - r.left) / 3;
        int middle = (r.top + r.bottom) / 2;
        l.up = RECT{r.right - width, r.top, r.right, middle};
        l.down = RECT{r.right - width, middle, r.right, r.bottom};
        l.text.right = r.right - width - 2;
    }
    int x = l.text.left;
    for (const DatePiece& piece : s.pieces) {
        std::u16string text = PieceText(piece, s.time);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        l.pieces.push_back(RECT{x, l.text.top, x + size.cx, l.text.bottom});
        x += size.cx;
    }
    return l;
}

void Paint(HWND hwnd, const PickerState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd), focused = GetFocus() == hwnd;
    FillRect(dc, &r, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawFieldFrame(dc, r, focused);

    HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
    Layout l = LayOut(hwnd, s, dc);
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        bool chosen = focused && int(i) == s.current;
        RECT piece = l.pieces[i];
        IntersectRect(&piece, &piece, &l.text);
        if (chosen) FillHighlight(dc, piece);
        std::u16string text = PieceText(s.pieces[i], s.time);
        DrawControlText(dc, hwnd, text.c_str(), piece, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                        enabled, chosen);
    }
    SelectObject(dc, oldFont);
    if (Style(hwnd) & DTS_UPDOWN) {
        DrawArrowButton(dc, l.up, Arrow::Up, enabled);
        DrawArrowButton(dc, l.down, Arrow::Down, enabled);
    }
    EndPaint(hwnd, &ps);
}

void Tap(HWND hwnd, PickerState& s, POINT at) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
    Layout l = LayOut(hwnd, s, dc);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    if (PtInRect(&l.up, at)) return Step(hwnd, s, 1);
    if (PtInRect(&l.down, at)) return Step(hwnd, s, -1);
    for (size_t i = 0; i < l.pieces.size(); ++i)
        if (s.pieces[i].Editable() && at.x >= l.pieces[i].left && at.x < l.pieces[i].right)
            return ChooseField(hwnd, s, int(i));
}

}  // namespace

LRESULT DateTimePickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto state = std::make_shared<PickerState>();
        GetLocalTime(&state->time);
        SetFormat(hwnd, *state, nullptr);
        g_states.Add(hwnd, state);
        Changed(hwnd, *state, false);
        return 0;
    }
    auto state = g_states.Of(hwnd);
    if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
    PickerState& s = *state;
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            DefWindowProcW(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_KILLFOCUS:
            s.entry.typed.clear();
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // Left and right choose the field; up and down leave the control.
            return DLGC_WANTCHARS |
                   (wParam == VK_LEFT || wParam == VK_RIGHT ? DLGC_WANTALLKEYS : 0);
        case WM_KEYDOWN:
            if (!IsWindowEnabled(hwnd)) return 0;
            if (wParam == VK_LEFT || wParam == VK_RIGHT)
                ChooseField(hwnd, s, NextField(s, s.current, wParam == VK_RIGHT ? 1 : -1));
            if (wParam == VK_UP || wParam == VK_DOWN) Step(hwnd, s, wParam == VK_UP ? 1 : -1);
            return 0;
        case WM_CHAR: {
            if (!IsWindowEnabled(hwnd) || s.current < 0) return 0;
            bool complete = false;
            bool changed =
                s.entry.Type(s.time, s.pieces[size_t(s.current)].field, char16_t(wParam), complete);
            if (changed) Changed(hwnd, s, true);
            if (complete) {
                // The field is full: typing goes on in the next one.
                int next = NextField(s, s.current, 1);
                if (next > s.current) ChooseField(hwnd, s, next);
                s.entry.typed.clear();
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
            if (!IsWindowEnabled(hwnd)) return 0;
            SetFocus(hwnd);
            Tap(hwnd, s, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
            return 0;
        case WM_SETTEXT:
            return FALSE;  // the text is the time's; set the time instead
        case DTM_GETSYSTEMTIME:
            if (!lParam) return GDT_ERROR;
            *reinterpret_cast<SYSTEMTIME*>(lParam) = s.time;
            return GDT_VALID;
        case DTM_SETSYSTEMTIME: {
            // Only a valid time: the picker has no "none" state.
            auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (wParam != GDT_VALID || !time || !ValidDateTime(*time)) return FALSE;
            s.time = *time;
            SetDayOfWeek(s.time);
            s.entry.typed.clear();
            Changed(hwnd, s, false);
            return TRUE;
        }
        case DTM_SETFORMATW: {
            SetFormat(hwnd, s, reinterpret_cast<LPCWSTR>(lParam));
            Changed(hwnd, s, false);
            return TRUE;
        }
        case WM_DESTROY:
            g_states.Remove(hwnd);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace platform::controls

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
