// The self-drawn push button "MyButton". All of its state lives in named
// properties of its window; its procedure answers 0 to every message it does
// not handle and leaves nothing to the default handling.
#include "push_button.h"

#include <cstdlib>

// Copied at WM_CREATE, so it must be filled right before each button is created and may be reused
// at once after.
WCHAR pendingButtonLabel[50];
// Posted as the WPARAM of each WM_COMMAND to the parent, so an id up to 0xFFFF arrives as
// LOWORD(wParam) with a notification code of 0.
DWORD pendingButtonId;

namespace {

constexpr LPCWSTR kClassName = u"MyButton";
// One unit more is allocated for the terminator, so a 60-character label keeps its first 49.
constexpr int kLabelChars = 49;
// The command the button posts itself once a key press has been shown, and how
// long the pressed look then stays: a key tapped faster than a paint still
// shows as a press.
constexpr WPARAM kEndKeyPress = 100;
constexpr DWORD kKeyPressShownMs = 50;

constexpr LPCWSTR kText = u"Text";
constexpr LPCWSTR kId = u"ID";
constexpr LPCWSTR kKeyDown = u"bKeyDown";
constexpr LPCWSTR kKeyUping = u"bKeyuping";
constexpr LPCWSTR kPainted = u"bPainted";
constexpr LPCWSTR kLButtonDown = u"bLBttonDown";
constexpr LPCWSTR kLButtonUping = u"bLBttonUping";
constexpr LPCWSTR kFocused = u"bFocused";
// Create zeroes and Destroy removes every flag in this list, so a new state flag belongs here too.
constexpr LPCWSTR kFlags[] = {kKeyDown, kKeyUping, kPainted, kLButtonDown, kLButtonUping, kFocused};

ULONG_PTR Get(HWND button, LPCWSTR name) {
    return reinterpret_cast<ULONG_PTR>(GetPropW(button, name));
}
void Set(HWND button, LPCWSTR name, ULONG_PTR value) {
    SetPropW(button, name, reinterpret_cast<HANDLE>(value));
}

void Repaint(HWND button) {
    InvalidateRect(button, nullptr, TRUE);
}

// Posted, not sent, so the parent acts only after the button has finished the message it is
// handling.
void SendToParent(HWND button) {
    PostMessageW(GetParent(button), WM_COMMAND, WPARAM(Get(button, kId)), 0);
}

bool IsPressKey(WPARAM key) {
    return key == VK_RETURN || key == VK_SPACE;
}

// If the label cannot be allocated, no property is set: no label is drawn, every flag reads 0 and
// id 0 is posted.
void Create(HWND button) {
    auto* text = static_cast<WCHAR*>(malloc((kLabelChars + 1) * sizeof(WCHAR)));
    if (!text) return;
    int n = 0;
    while (n < kLabelChars && pendingButtonLabel[n]) {
        text[n] = pendingButtonLabel[n];
        ++n;
    }
    text[n] = 0;
    Set(button, kText, reinterpret_cast<ULONG_PTR>(text));
    Set(button, kId, pendingButtonId);
    for (LPCWSTR flag : kFlags) Set(button, flag, 0);
    Set(button, kFocused, GetFocus() == button ? 1 : 0);
}

// RemovePropW returns the label pointer to free; after a failed Create it is null, where free does
// nothing.
void Destroy(HWND button) {
    free(RemovePropW(button, kText));
    RemovePropW(button, kId);
    for (LPCWSTR flag : kFlags) RemovePropW(button, flag);
}

void Paint(HWND button) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(button, &ps);
    RECT r;
    GetClientRect(button, &r);
    // A key press traced: WM_KEYUP leaves bKeyuping 1 and bPainted 0, so the next paint draws
    // pressed, posts kEndKeyPress and sets bPainted; the repaint after the wait sees bKeyuping and
    // bPainted both 1, draws raised and clears them. A mouse press shows from WM_LBUTTONDOWN to
    // WM_LBUTTONUP.
    bool pressed = Get(button, kKeyDown) || (Get(button, kKeyUping) && !Get(button, kPainted)) ||
                   Get(button, kLButtonDown);
    COLORREF oldBack, oldText;
    if (pressed) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNSHADOW));
        oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // A finished key press: shown now, taken back once the command to
        // itself has waited its while.
        if (!Get(button, kPainted) && Get(button, kKeyUping))
            PostMessageW(button, WM_COMMAND, kEndKeyPress, 0);
        // Set on each pressed paint, so one key press posts kEndKeyPress only once.
        Set(button, kPainted, 1);
    } else {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        oldText = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        Set(button, kKeyUping, 0);
        Set(button, kLButtonUping, 0);
        Set(button, kPainted, 0);
    }
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right - 1, r.top);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    LineTo(dc, r.left, r.top);
    // The background colour matches the fill, so text cells painted in an opaque background mode
    // blend with the face.
    if (auto* text = static_cast<LPCWSTR>(GetPropW(button, kText)))
        DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    // DrawFocusRect inverts pixels, so it is drawn once per paint, after the fill and one pixel
    // inside the frame.
    if (Get(button, kFocused)) {
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        DrawFocusRect(dc, &inner);
    }
    EndPaint(button, &ps);
}

LRESULT CALLBACK PushButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            Create(button);
            return 0;
        case WM_DESTROY:
            Destroy(button);
            return 0;
        case WM_SETFOCUS:
            Set(button, kFocused, 1);
            Repaint(button);
            return 0;
        case WM_KILLFOCUS:
            Set(button, kFocused, 0);
            Repaint(button);
            return 0;
        // lParam may be null; only Enter messages are claimed, so Tab and the arrows still move
        // focus in the dialog.
        case WM_GETDLGCODE: {
            // Enter belongs to the button, not to the dialog's default.
            auto* examined = reinterpret_cast<const MSG*>(lParam);
            if (examined && (examined->message == WM_KEYDOWN || examined->message == WM_KEYUP) &&
                examined->wParam == VK_RETURN)
                return DLGC_WANTALLKEYS;
            return 0;
        }
        case WM_KEYDOWN:
            if (IsPressKey(wParam)) Set(button, kKeyDown, 1);
            Repaint(button);
            return 0;
        case WM_KEYUP:
            // Counts only after a press this button saw, so a key pressed elsewhere and released
            // here posts nothing; Enter down then Space up still counts.
            if (IsPressKey(wParam) && Get(button, kKeyDown)) {
                Set(button, kKeyDown, 0);
                Set(button, kKeyUping, 1);
                SendToParent(button);
            }
            Repaint(button);
            return 0;
        case WM_LBUTTONDOWN:
            Set(button, kLButtonDown, 1);
            // Otherwise SetFocus sends WM_SETFOCUS, whose repaint already shows the press.
            if (GetFocus() == button) {
                Repaint(button);
            } else {
                SetFocus(button);
                Set(button, kFocused, 1);
            }
            return 0;
        case WM_LBUTTONUP:
            Set(button, kLButtonDown, 0);
            Set(button, kLButtonUping, 1);
            Repaint(button);
            SendToParent(button);
            return 0;
        case WM_COMMAND:
            if (wParam == kEndKeyPress) {
                Sleep(kKeyPressShownMs);
                Repaint(button);
            }
            return 0;
        case WM_PAINT:
            Paint(button);
            return 0;
    }
    return 0;
}

}  // namespace

BOOL RegisterPushButtonClass(HINSTANCE instance) {
    WNDCLASSW wc{};
    // The label is centred in the client area, so any resize redraws all of it.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PushButtonProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    return RegisterClassW(&wc) != 0;
}

void UnregisterPushButtonClass(HINSTANCE instance) {
    UnregisterClassW(kClassName, instance);
}
