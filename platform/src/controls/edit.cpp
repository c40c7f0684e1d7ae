// The edit control (class "edit"), single-line or multi-line: typing at the
// caret (WM_CHAR), Backspace and the phone's Back key deleting the character
// before it while there is text, left and right moving it (up and down too in
// a multi-line control), digits only (ES_NUMBER), dots instead of the
// characters (ES_PASSWORD), read only (ES_READONLY, EM_SETREADONLY), a length
// limit (EM_LIMITTEXT) and the selection (EM_SETSEL, EM_GETSEL). The parent
// hears EN_SETFOCUS and, after every change of the text, EN_CHANGE.
#include "control_state.h"
#include "controls.h"
#include "edit_buffer.h"
#include "look.h"

namespace platform::controls {
namespace {

struct EditState {
    EditBuffer buffer;
    int scrollX = 0;    // pixels of a single line scrolled off to the left
    int firstLine = 0;  // the first line a multi-line control shows
};

ControlStates<EditState> g_states;

DWORD Style(HWND hwnd) {
    return DWORD(GetWindowLongW(hwnd, GWL_STYLE));
}

bool ReadOnly(HWND hwnd) {
    return (Style(hwnd) & ES_READONLY) != 0;
}

// What is shown for the text: dots for a password.
std::u16string Shown(HWND hwnd, const std::u16string& text) {
    if (!(Style(hwnd) & ES_PASSWORD)) return text;
    return std::u16string(text.size(), u'*');
}

int Width(HDC dc, const std::u16string& text, int from, int to) {
    if (to <= from) return 0;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str() + from, to - from, &size);
    return size.cx;
}

// The text changed: the host's copy of the window text follows, then the parent hears.
void Changed(HWND hwnd, EditState& s) {
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.buffer.Text().c_str()));
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, EN_CHANGE);
}

void Paint(HWND hwnd, EditState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd), focused = GetFocus() == hwnd;
    FillRect(dc, &r, GetSysColorBrush(ReadOnly(hwnd) || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    DrawFieldFrame(dc, r, focused);

    HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int lineHeight = tm.tmHeight;
    RECT inner{r.left + 3, r.top + 2, r.right - 3, r.bottom - 2};
    std::u16string shown = Shown(hwnd, s.buffer.Text());
    const EditBuffer& b = s.buffer;
    bool multiline = b.multiline;
    if (!multiline) inner.top = r.top + (r.bottom - r.top - lineHeight) / 2;

    // Keep the caret in view: a single line scrolls sideways, several lines up and down.
    int caretLine = 0;
    for (int i = 0; i < b.Caret(); ++i)
        if (shown[size_t(i)] == u'\n') ++caretLine;
    int caretX = Width(dc, shown, b.LineStart(b.Caret()), b.Caret());
    int room = inner.right - inner.left;
    if (!multiline) {
        if (caretX - s.scrollX > room - 1) s.scrollX = caretX - room + 1;
        if (caretX < s.scrollX) s.scrollX = caretX;
    } else {
        int rows = (inner.bottom - inner.top) / (lineHeight > 0 ? lineHeight : 1);
        if (rows < 1) rows = 1;
        if (caretLine < s.firstLine) s.firstLine = caretLine;
        if (caretLine >= s.firstLine + rows) s.firstLine = caretLine - rows + 1;
    }

    SetBkMode(dc, TRANSPARENT);
    COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    int line = 0, start = 0;
    int selStart = b.SelectionStart(), selEnd = b.SelectionEnd();
    for (;;) {
        int next = start;
        while (next < int(shown.size()) && shown[size_t(next)] != u'\n') ++next;
        // A line ends at its line feed; a carriage return before it is not shown.
        int end = next > start && shown[size_t(next - 1)] == u'\r' ? next - 1 : next;
        int y = inner.top + (line - s.firstLine) * lineHeight;
        if (line >= s.firstLine && y + lineHeight <= inner.bottom + lineHeight / 2) {
            int x = inner.left - (multiline ? 0 : s.scrollX);
            // The selected part of this line, on the highlight colour.
            int a = std::max(selStart, start), z = std::min(selEnd, end);
            if (a < z && focused) {
                RECT sel{x + Width(dc, shown, start, a), y, x + Width(dc, shown, start, z),
                         y + lineHeight};
                IntersectRect(&sel, &sel, &inner);
                FillHighlight(dc, sel);
            }
            SetTextColor(dc, ink);
            ExtTextOutW(dc, x, y, ETO_CLIPPED, &inner, shown.c_str() + start, UINT(end - start),
                        nullptr);
            if (a < z && focused) {
                RECT sel{x + Width(dc, shown, start, a), y, x + Width(dc, shown, start, z),
                         y + lineHeight};
                IntersectRect(&sel, &sel, &inner);
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                ExtTextOutW(dc, x + Width(dc, shown, start, a), y, ETO_CLIPPED, &sel,
                            shown.c_str() + a, UINT(z - a), nullptr);
            }
            if (focused && line == caretLine && !ReadOnly(hwnd)) {
                RECT caret{x + caretX, y, x + caretX + 1, y + lineHeight};
                IntersectRect(&caret, &caret, &inner);
                FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
            }
        }
        if (next >= int(shown.size())) break;
        start = next + 1;
        ++line;
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto state = std::make_shared<EditState>();
        DWORD style = DWORD(cs->style);
        state->buffer.digitsOnly = (style & ES_NUMBER) != 0;
        state->buffer.multiline = (style & ES_MULTILINE) != 0;
        // The caret starts at the end of the text, where typing goes on.
        state->buffer.SetText(cs->lpszName ? std::u16string_view(cs->lpszName) : u"");
        g_states.Add(hwnd, state);
        return 0;
    }
    auto state = g_states.Of(hwnd);
    if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
    EditState& s = *state;
    EditBuffer& b = s.buffer;
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFOCUS:
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE: {
            // Left and right (and, with several lines, up and down) stay in the
            // control; Back deletes while there is text; a multi-line control that
            // wants Return keeps the action key.
            // The dialog selects the whole text when it brings the focus here.
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL;
            if (wParam == VK_LEFT || wParam == VK_RIGHT) code |= DLGC_WANTALLKEYS;
            if ((wParam == VK_UP || wParam == VK_DOWN) && b.multiline) code |= DLGC_WANTALLKEYS;
            if (wParam == VK_ESCAPE && !b.Text().empty() && !ReadOnly(hwnd))
                code |= DLGC_WANTALLKEYS;
            if (wParam == VK_RETURN && b.multiline && (Style(hwnd) & ES_WANTRETURN))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_KEYDOWN: {
            bool shift = GetKeyState(VK_SHIFT) & 0x8000;
            bool changed = false;
            switch (wParam) {
                case VK_LEFT:
                    b.Move(-1, shift);
                    break;
                case VK_RIGHT:
                    b.Move(1, shift);
                    break;
                case VK_UP:
                    if (b.multiline) b.MoveLine(-1, shift);
                    break;
                case VK_DOWN:
                    if (b.multiline) b.MoveLine(1, shift);
                    break;
                case VK_HOME:
                    b.Home(shift);
                    break;
                case VK_END:
                    b.End(shift);
                    break;
                case VK_DELETE:
                    changed = !ReadOnly(hwnd) && b.DeleteForward();
                    break;
                case VK_ESCAPE:  // the phone's Back key
                    changed = !ReadOnly(hwnd) && b.DeleteBack();
                    break;
                case VK_RETURN:
                    if (b.multiline && (Style(hwnd) & ES_WANTRETURN) && !ReadOnly(hwnd))
                        changed = b.NewLine();
                    break;
            }
            if (changed)
                Changed(hwnd, s);
            else
                InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case WM_CHAR: {
            if (ReadOnly(hwnd)) return 0;
            char16_t ch = char16_t(wParam);
            bool changed = ch == 0x08 ? b.DeleteBack() : ch >= 0x20 ? b.Type(ch) : false;
            if (changed) Changed(hwnd, s);
            return 0;
        }
        case WM_LBUTTONDOWN:
            if (IsWindowEnabled(hwnd)) SetFocus(hwnd);
            return 0;
        case WM_SETTEXT: {
            b.SetText(lParam ? std::u16string_view(reinterpret_cast<LPCWSTR>(lParam)) : u"");
            s.scrollX = 0;
            s.firstLine = 0;
            LRESULT done = DefWindowProcW(hwnd, msg, 0, reinterpret_cast<LPARAM>(b.Text().c_str()));
            InvalidateRect(hwnd, nullptr, TRUE);
            if (!b.multiline) NotifyParent(hwnd, EN_CHANGE);
            return done;
        }
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<LPWSTR>(lParam);
            int room = int(wParam);
            if (!out || room <= 0) return 0;
            int n = std::min(int(b.Text().size()), room - 1);
            std::copy(b.Text().begin(), b.Text().begin() + n, out);
            out[n] = 0;
            return n;
        }
        case WM_GETTEXTLENGTH:
            return LRESULT(b.Text().size());
        case EM_SETSEL:
            // (-1, …) removes the selection; (0, -1) selects everything.
            if (int(wParam) == -1)
                b.Select(-1, b.Caret());
            else
                b.Select(int(wParam), int(lParam));
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case EM_GETSEL: {
            DWORD start = DWORD(b.SelectionStart()), end = DWORD(b.SelectionEnd());
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            return LRESULT((start & 0xFFFF) | ((end & 0xFFFF) << 16));
        }
        case EM_LIMITTEXT:
            b.limit = wParam ? int(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
            return 0;
        case EM_SETREADONLY:
            SetWindowLongW(
                hwnd, GWL_STYLE,
                LONG(wParam ? (Style(hwnd) | ES_READONLY) : (Style(hwnd) & ~ES_READONLY)));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case EM_SCROLLCARET:
            InvalidateRect(hwnd, nullptr, TRUE);  // painting brings the caret into view
            return TRUE;
        case WM_DESTROY:
            g_states.Remove(hwnd);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace platform::controls
