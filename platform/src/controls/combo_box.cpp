// The combo box (class "combobox"), as a drop-down list: one row showing the
// chosen item; the action key or a tap opens the list below it, the d-pad
// moves through the list, the action key or a tap on a row chooses, Back closes
// it unchanged. Left and right change the choice without opening the list, as
// on the phone. A choice made by the user sends CBN_SELCHANGE to the parent.
//
// The height given at creation is the height with the list open; closed, the
// control takes one row, so that it does not lie over the controls below it.
// Open, it grows to show the list over them and shrinks back when it closes.
#include "combo_items.h"
#include "control_state.h"
#include "controls.h"
#include "look.h"

namespace platform::controls {
namespace {

// The state of one combo box, made at WM_CREATE. selected is -1 for no choice and keeps pointing
// at the same item as items are inserted or deleted. hot and top matter only while the list is
// open.
struct ComboState {
    explicit ComboState(bool sorted) : items(sorted) {}
    ComboItems items;
    int selected = -1;
    bool open = false;
    int hot = 0;            // the highlighted row of the open list
    int top = 0;            // the first item the open list shows
    int droppedHeight = 0;  // the height asked for at creation
    int rowHeight = 0;
};

ControlStates<ComboState> g_states;

// A row is the font's text height plus 4 pixels of padding, measured with the control's font
// selected into a window DC.
int RowHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight + 4;
}

// The open list's rows are the creation height less one row for the chosen-item row, at least one,
// and no more than there are items. With a created height of 120 and rows of 20, that is 120 / 20
// - 1 = 5 rows, or 3 if there are only 3 items; with no items it is 0.
int VisibleRows(const ComboState& s) {
    int rows = s.droppedHeight / s.rowHeight - 1;
    if (rows < 1) rows = 1;
    return rows < s.items.Count() ? rows : s.items.Count();
}

// Resizes in place: the window's screen top-left is turned into parent client coordinates for
// MoveWindow. When open, the height adds the rows plus 2 pixels for the list's top and bottom edge
// lines; with rows of 20 and 5 rows that is 20 + 100 + 2 = 122.
void Place(HWND hwnd, ComboState& s) {
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT p{r.left, r.top};
    if (HWND parent = GetParent(hwnd)) ScreenToClient(parent, &p);
    int height = s.rowHeight + (s.open ? VisibleRows(s) * s.rowHeight + 2 : 0);
    MoveWindow(hwnd, p.x, p.y, r.right - r.left, height, TRUE);
}

// Opening an empty list does nothing. The highlight starts on the chosen item, or on the first.
// The list scrolls only as far as needed to show it on its last row: with 5 rows and item 7
// chosen, top is 3 and rows 3 to 7 show.
void Open(HWND hwnd, ComboState& s) {
    if (s.open || s.items.Count() == 0) return;
    s.open = true;
    s.hot = s.items.Valid(s.selected) ? s.selected : 0;
    int rows = VisibleRows(s);
    s.top = s.hot - rows + 1 > 0 ? s.hot - rows + 1 : 0;
    NotifyParent(hwnd, CBN_DROPDOWN);
    Place(hwnd, s);
}

// The control shrinks before CBN_CLOSEUP, so the parent is told after it is back to one row.
void Close(HWND hwnd, ComboState& s) {
    if (!s.open) return;
    s.open = false;
    Place(hwnd, s);
    NotifyParent(hwnd, CBN_CLOSEUP);
}

// Closes whether or not the choice changes. CBN_SELCHANGE comes last, and only for a different,
// existing index, so choosing the current item or a bad index just closes the list.
void Choose(HWND hwnd, ComboState& s, int index) {
    bool changed = index != s.selected && s.items.Valid(index);
    if (changed) s.selected = index;
    Close(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (changed) NotifyParent(hwnd, CBN_SELCHANGE);
}

// Moves the highlight with wrap-around and scrolls just enough to keep it visible. With 4 items,
// going up from 0 gives (0 - 1 + 4) % 4 = 3, and with 2 rows shown from 0, top becomes 2.
void MoveHot(HWND hwnd, ComboState& s, int by) {
    int n = s.items.Count();
    if (n == 0) return;
    s.hot = (s.hot + by + n) % n;
    int rows = VisibleRows(s);
    if (s.hot < s.top) s.top = s.hot;
    if (s.hot >= s.top + rows) s.top = s.hot - rows + 1;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Paint(HWND hwnd, const ComboState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    bool enabled = IsWindowEnabled(hwnd), focused = GetFocus() == hwnd;
    RECT row{all.left, all.top, all.right, all.top + s.rowHeight};
    DrawButtonFace(dc, row, false, false);
    RECT inside{row.left + 1, row.top + 1, row.right - 1, row.bottom - 1};
    if (focused && !s.open) FillHighlight(dc, inside);
    // The arrow that says there is a list: a small triangle at the right.
    int arrow = s.rowHeight / 3;
    RECT label{row.left + 3, row.top, row.right - arrow * 2 - 4, row.bottom};
    if (s.items.Valid(s.selected))
        DrawControlText(dc, hwnd, s.items.At(s.selected).c_str(), label,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled, focused && !s.open);
    // The arrow and the list's top edge share the row text's colour: highlight text when focused
    // and closed, otherwise normal or grey.
    HBRUSH ink = GetSysColorBrush(focused && !s.open ? COLOR_HIGHLIGHTTEXT
                                  : enabled          ? COLOR_WINDOWTEXT
                                                     : COLOR_GRAYTEXT);
    // The arrow is drawn as arrow lines, each one pixel shorter at both ends than the one above,
    // so it points down. With rows of 18, arrow is 6 and the lines are 12, 10, 8, 6, 4 and 2
    // pixels wide; the label rectangle stops short of it.
    int ax = row.right - arrow * 2 - 3, ay = row.top + (s.rowHeight - arrow) / 2;
    for (int i = 0; i < arrow; ++i) {
        RECT line{ax + i, ay + i, ax + arrow * 2 - i, ay + i + 1};
        FillRect(dc, &line, ink);
    }
    if (s.open) {
        // The list area begins under the row. After its one-pixel top edge, row k starts at
        // list.top + 1 + k * rowHeight, which is the layout the tap handler inverts. Drawing stops
        // at the last item even if rows remain.
        RECT list{all.left, row.bottom, all.right, all.bottom};
        FillBackground(dc, list);
        RECT topEdge{list.left, list.top, list.right, list.top + 1};
        FillRect(dc, &topEdge, ink);
        int rows = VisibleRows(s);
        for (int k = 0; k < rows && s.items.Valid(s.top + k); ++k) {
            int i = s.top + k;
            RECT item{list.left + 1, list.top + 1 + k * s.rowHeight, list.right - 1,
                      list.top + 1 + (k + 1) * s.rowHeight};
            if (i == s.hot) FillHighlight(dc, item);
            item.left += 3;
            DrawControlText(dc, hwnd, s.items.At(i).c_str(), item,
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE, true, i == s.hot);
        }
        HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
        RECT edges[] = {{list.left, list.top, list.left + 1, list.bottom},
                        {list.right - 1, list.top, list.right, list.bottom},
                        {list.left, list.bottom - 1, list.right, list.bottom}};
        for (const RECT& edge : edges) FillRect(dc, &edge, frame);
    }
    EndPaint(hwnd, &ps);
}

// Writes the item and a terminating zero without knowing the buffer's size, so the caller must
// give room for CB_GETLBTEXTLEN plus one. Returns the length without the zero.
LRESULT CopyItem(const ComboState& s, int index, LPWSTR out) {
    if (!s.items.Valid(index) || !out) return CB_ERR;
    const std::u16string& text = s.items.At(index);
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return LRESULT(text.size());
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The state is made before anything else is handled. The created height is kept as the open
    // height, and the window is shrunk at once to one row, without a repaint.
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto state = std::make_shared<ComboState>((DWORD(cs->style) & CBS_SORT) != 0);
        state->rowHeight = RowHeight(hwnd);
        state->droppedHeight = cs->cy;
        g_states.Add(hwnd, state);
        MoveWindow(hwnd, cs->x, cs->y, cs->cx, state->rowHeight, FALSE);
        return 0;
    }
    auto state = g_states.Of(hwnd);
    if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
    ComboState& s = *state;
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        // Passes the message on first, then remeasures the row with ControlFont and resizes, open
        // or closed, to the new row height.
        case WM_SETFONT:
            DefWindowProcW(hwnd, msg, wParam, lParam);
            s.rowHeight = RowHeight(hwnd);
            Place(hwnd, s);
            return 0;
        case WM_SETFOCUS:
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        // Losing focus closes an open list without changing the choice.
        case WM_KILLFOCUS:
            Close(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // Open, the list takes every key; closed, the action key opens it and
            // left and right change the choice, while up and down leave the control.
            if (s.open) return DLGC_WANTALLKEYS;
            return wParam == VK_RETURN || wParam == VK_LEFT || wParam == VK_RIGHT ? DLGC_WANTALLKEYS
                                                                                  : 0;
        case WM_KEYDOWN:
            if (s.open) {
                if (wParam == VK_UP) MoveHot(hwnd, s, -1);
                if (wParam == VK_DOWN) MoveHot(hwnd, s, 1);
                if (wParam == VK_RETURN) Choose(hwnd, s, s.hot);
                if (wParam == VK_ESCAPE) {
                    Close(hwnd, s);
                    InvalidateRect(hwnd, nullptr, TRUE);
                }
            } else if (wParam == VK_RETURN) {
                Open(hwnd, s);
            } else if ((wParam == VK_LEFT || wParam == VK_RIGHT) && s.items.Count() > 0) {
                int n = s.items.Count();
                int from = s.items.Valid(s.selected) ? s.selected : (wParam == VK_LEFT ? 0 : n - 1);
                Choose(hwnd, s, (from + (wParam == VK_LEFT ? n - 1 : 1)) % n);
            }
            return 0;
        case WM_LBUTTONDOWN: {
            if (!IsWindowEnabled(hwnd)) return 0;
            SetFocus(hwnd);
            // y is sign-extended. While open, a tap on the top row closes the list unchanged.
            // Below it, row k = (y - rowHeight - 1) / rowHeight, so with rows of 20 a tap at y 45
            // gives (45 - 21) / 20 = 1, which is item top + 1. A row past the last item fails the
            // index check in Choose.
            int y = short(HIWORD(lParam));
            if (!s.open) {
                Open(hwnd, s);
            } else if (y < s.rowHeight) {
                Close(hwnd, s);
                InvalidateRect(hwnd, nullptr, TRUE);
            } else {
                int k = (y - s.rowHeight - 1) / s.rowHeight;
                if (k >= 0 && k < VisibleRows(s)) Choose(hwnd, s, s.top + k);
            }
            return 0;
        }
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            if (!text) return CB_ERR;
            int index = msg == CB_ADDSTRING ? s.items.Add(text) : s.items.Insert(int(wParam), text);
            // An item added at or before the selection pushes it down one, so the same item stays
            // chosen: selection 2 with an insert at 1 becomes 3. A failed insert returns -1, the
            // value of CB_ERR.
            if (index >= 0 && s.selected >= index) ++s.selected;
            // The open list may have room for one more row now, so it is resized.
            if (s.open) Place(hwnd, s);
            return index;
        }
        case CB_DELETESTRING:
            if (!s.items.Delete(int(wParam))) return CB_ERR;
            // Deleting the chosen item leaves no choice; deleting one above it moves the index up.
            // An open list's highlight is pulled back onto the last item. The reply is the number
            // of items left.
            if (s.selected == int(wParam))
                s.selected = -1;
            else if (s.selected > int(wParam))
                --s.selected;
            if (s.open && s.hot >= s.items.Count()) s.hot = s.items.Count() - 1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return s.items.Count();
        case CB_RESETCONTENT:
            s.items.Clear();
            s.selected = -1;
            Close(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return CB_OKAY;
        case CB_GETCOUNT:
            return s.items.Count();
        case CB_GETCURSEL:
            return s.selected;
        case CB_SETCURSEL:
            // An index out of range clears the choice and answers CB_ERR. A choice set this way
            // sends no CBN_SELCHANGE.
            s.selected = s.items.Valid(int(wParam)) ? int(wParam) : -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return s.selected >= 0 ? s.selected : CB_ERR;
        case CB_GETLBTEXT:
            return CopyItem(s, int(wParam), reinterpret_cast<LPWSTR>(lParam));
        case CB_GETLBTEXTLEN:
            return s.items.Valid(int(wParam)) ? LRESULT(s.items.At(int(wParam)).size()) : CB_ERR;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT: {
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            if (!text) return CB_ERR;
            return s.items.Find(int(wParam), text, msg == CB_FINDSTRINGEXACT);
        }
        case CB_SELECTSTRING: {
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            // Searches by prefix as CB_FINDSTRING does. On failure the choice is left as it was.
            int found = text ? s.items.Find(int(wParam), text, false) : -1;
            if (found < 0) return CB_ERR;
            s.selected = found;
            InvalidateRect(hwnd, nullptr, TRUE);
            return found;
        }
        case CB_SHOWDROPDOWN:
            // Open does nothing while the list is empty, yet the reply is TRUE either way.
            if (wParam)
                Open(hwnd, s);
            else
                Close(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return s.open ? TRUE : FALSE;
        case WM_DESTROY:
            g_states.Remove(hwnd);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace platform::controls
