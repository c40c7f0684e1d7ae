// The button control (class "button"): push buttons, check boxes (automatic
// or not) and group boxes. A click (a tap released inside, or the action key
// on the focused button) sends WM_COMMAND BN_CLICKED to the parent; an
// automatic check box changes its check first.
#include "control_state.h"
#include "controls.h"
#include "look.h"

namespace platform::controls {
namespace {

// Checks and presses are kept as window properties, not state objects; a property being present
// means the flag is on, whatever handle value it holds.
constexpr LPCWSTR kCheckProp = u"hwButtonCheck";
constexpr LPCWSTR kPressedProp = u"hwButtonPressed";

UINT Kind(HWND hwnd) {
    return UINT(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsCheckBox(UINT kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

bool Flag(HWND hwnd, LPCWSTR name) {
    return GetPropW(hwnd, name) != nullptr;
}

// Changes the flag and repaints only when the value differs, so a repeated BM_SETCHECK with the
// same value, or another key-down from auto-repeat, draws nothing.
void SetFlag(HWND hwnd, LPCWSTR name, bool on) {
    if (on == Flag(hwnd, name)) return;
    if (on)
        SetPropW(hwnd, name, reinterpret_cast<HANDLE>(1));
    else
        RemovePropW(hwnd, name);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// An automatic check box flips its check before the notification. NotifyParent sends
// synchronously, so a parent that asks BM_GETCHECK while handling BN_CLICKED already sees the new
// state.
void Click(HWND hwnd) {
    if (Kind(hwnd) == BS_AUTOCHECKBOX) SetFlag(hwnd, kCheckProp, !Flag(hwnd, kCheckProp));
    NotifyParent(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    WCHAR text[256];
    GetWindowTextW(hwnd, text, 256);
    UINT kind = Kind(hwnd);
    bool enabled = IsWindowEnabled(hwnd), focused = GetFocus() == hwnd;
    // The title is measured in the control's font. Its height and its span, starting 6 pixels in,
    // go to DrawGroupFrame and to the title rectangle. The earlier font is selected back before
    // drawing.
    if (kind == BS_GROUPBOX) {
        FillBackground(dc, r);
        HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
        SIZE size{};
        GetTextExtentPoint32W(dc, text, int(wcslen(text)), &size);
        SelectObject(dc, old);
        int left = r.left + 6;
        DrawGroupFrame(dc, r, size.cy, left, left + size.cx);
        RECT title{left, r.top, left + size.cx, r.top + size.cy};
        DrawControlText(dc, hwnd, text, title, DT_LEFT | DT_SINGLELINE, enabled, false);
    } else if (IsCheckBox(kind)) {
        FillBackground(dc, r);
        // DrawCheckSquare returns the width it took, so the label and its focus highlight start
        // right after the square, and the text starts 2 pixels further in.
        int used = DrawCheckSquare(dc, r, Flag(hwnd, kCheckProp), enabled);
        RECT label{r.left + used, r.top, r.right, r.bottom};
        if (focused) FillHighlight(dc, label);
        label.left += 2;
        DrawControlText(dc, hwnd, text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled,
                        focused);
    } else {
        // While pressed, the face is drawn pressed and the text loses its focused look.
        DrawButtonFace(dc, r, focused, Flag(hwnd, kPressedProp));
        DrawControlText(dc, hwnd, text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled,
                        focused && !Flag(hwnd, kPressedProp));
    }
    EndPaint(hwnd, &ps);
}

// Coordinates go through short so that a point left of or above the window gives a negative value,
// not a large positive one.
bool Inside(HWND hwnd, LPARAM lParam) {
    RECT r;
    GetClientRect(hwnd, &r);
    int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        // Each Paint branch draws its own background or face, so the default erase is skipped.
        case WM_ERASEBKGND:
            return 1;
        case WM_SETTEXT:
            return SetTextAndRepaint(hwnd, wParam, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // The action key clicks the focused button instead of ending the dialog.
            return wParam == VK_RETURN && Kind(hwnd) != BS_GROUPBOX ? DLGC_WANTALLKEYS : 0;
        case WM_KEYDOWN:
            // The action key only marks the button pressed on key-down. The click happens on
            // key-up, and only if this control saw the press.
            if (wParam == VK_RETURN && Kind(hwnd) != BS_GROUPBOX) SetFlag(hwnd, kPressedProp, true);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_RETURN && Flag(hwnd, kPressedProp)) {
                SetFlag(hwnd, kPressedProp, false);
                Click(hwnd);
            }
            return 0;
        case WM_LBUTTONDOWN:
            // Group boxes and disabled buttons ignore taps. A tap takes the focus before pressing,
            // so the button repaints in its focused, pressed look.
            if (Kind(hwnd) == BS_GROUPBOX || !IsWindowEnabled(hwnd)) return 0;
            SetFocus(hwnd);
            SetFlag(hwnd, kPressedProp, true);
            return 0;
        case WM_LBUTTONUP:
            // A release counts only after a press here. The press ends either way, but lifting
            // outside the client area cancels the click.
            if (!Flag(hwnd, kPressedProp)) return 0;
            SetFlag(hwnd, kPressedProp, false);
            if (Inside(hwnd, lParam)) Click(hwnd);
            return 0;
        case BM_GETCHECK:
            return Flag(hwnd, kCheckProp) ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            // Push buttons and group boxes keep no check. Any value other than BST_CHECKED
            // unchecks, BST_INDETERMINATE included.
            if (IsCheckBox(Kind(hwnd))) SetFlag(hwnd, kCheckProp, wParam == BST_CHECKED);
            return 0;
        case BM_CLICK:
            Click(hwnd);
            return 0;
        case WM_DESTROY:
            RemovePropW(hwnd, kCheckProp);
            RemovePropW(hwnd, kPressedProp);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace platform::controls
