// Modal dialogs from a dialog template resource: DialogBoxIndirectParamW,
// EndDialog, the dialog's default handling and its keyboard navigation.
//
// A dialog is a top-level window of class "Dialog" whose window procedure
// gives every message to the program's dialog procedure first; what that
// leaves (it answers FALSE) gets the default handling here. The modal loop runs
// on the calling thread and dispatches every message of the thread, so the
// owner's timers and posted messages keep being handled while the dialog is up.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "device_config.h"
#include "dialog_class.h"
#include "local_windows.h"
#include "message_queue.h"
#include "resources/resource_access.h"
#include "windows.h"

namespace {

using platform::resources::DialogTemplate;

constexpr LPCWSTR kDialogClass = u"Dialog";

struct DialogState {
    DLGPROC proc = nullptr;
    INT_PTR result = 0;
    bool ended = false;
    HFONT font = nullptr;
    bool scrolls = false;  // made full screen: its controls may reach below it
    int scrolled = 0;      // how far its controls are moved up
    HWND focus = nullptr;  // the control that had the focus when the dialog last had it
};

// Dialogs of this process by window; a dialog is reached from its own
// procedure on the thread that runs it.
std::map<HWND, std::shared_ptr<DialogState>>& Dialogs() {
    static std::map<HWND, std::shared_ptr<DialogState>> dialogs;
    return dialogs;
}

std::shared_ptr<DialogState> StateOf(HWND hwnd) {
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : it->second;
}

// Dialog base units: the average character width and the height of the
// dialog's font ("System" at 8 points: 96 dots per inch up to 240-pixel wide
// screens, 192 on larger ones).
SIZE BaseUnits(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 4, tm.tmHeight > 0 ? tm.tmHeight : 8};
}

HFONT DialogFont(const DialogTemplate& t) {
    int dpi = GetSystemMetrics(SM_CXSCREEN) > 240 ? 192 : 96;
    LOGFONTW lf{};
    int points = t.fontSize ? t.fontSize : 8;
    lf.lfHeight = -(points * dpi + 36) / 72;
    lf.lfWeight = FW_NORMAL;
    for (size_t i = 0; i < t.fontName.size() && i + 1 < LF_FACESIZE; ++i)
        lf.lfFaceName[i] = t.fontName[i];
    return CreateFontIndirectW(&lf);
}

// The controls that take part in navigation, in creation order: visible,
// enabled and with WS_TABSTOP.
std::vector<HWND> TabStops(HWND dialog) {
    std::vector<HWND> stops;
    for (HWND child : platform::user::LocalChildren(dialog)) {
        DWORD style = DWORD(GetWindowLongW(child, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            stops.push_back(child);
    }
    return stops;
}

// The dialog whose descendant (or itself) `hwnd` is, or null.
HWND DialogOf(HWND hwnd) {
    for (HWND w = hwnd; w; w = GetParent(w))
        if (StateOf(w)) return w;
    return nullptr;
}

// A control's place in its parent's client area.
RECT PlaceInParent(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(GetParent(control), &corner);
    return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
}

// A full-screen dialog whose controls reach below its client area scrolls to
// show the control the navigation reaches. A control that fits on the first
// screen shows the dialog from its top, as it was made, so that every control
// the dialog places or makes later lands where the dialog means it to.
void ScrollToShow(HWND control) {
    HWND dialog = GetParent(control);
    auto state = StateOf(dialog);
    if (!state || !state->scrolls) return;
    RECT client{};
    GetClientRect(dialog, &client);
    RECT place = PlaceInParent(control);
    int top = place.top + state->scrolled, bottom = place.bottom + state->scrolled;
    int wanted = state->scrolled;
    if (bottom <= client.bottom)
        wanted = 0;
    else if (place.bottom > client.bottom)
        wanted = bottom - client.bottom;
    else if (place.top < 0)
        wanted = top;
    if (wanted == state->scrolled) return;
    int by = wanted - state->scrolled;
    for (HWND child : platform::user::LocalChildren(dialog)) {
        RECT r = PlaceInParent(child);
        MoveWindow(child, r.left, r.top - by, r.right - r.left, r.bottom - r.top, FALSE);
    }
    state->scrolled = wanted;
    InvalidateRect(dialog, nullptr, TRUE);
}

// Gives `control` the focus on the dialog's behalf (its navigation, its first
// focus): a control that selects its text for that (an edit field) does so
// first, so that typing replaces the text and the control's parent, hearing of
// the focus, may still place the caret otherwise. The dialog scrolls to show it.
void FocusFromDialog(HWND control) {
    if (auto state = StateOf(DialogOf(control))) state->focus = control;
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
    ScrollToShow(control);
}

// Moves the focus to the next (or previous) tab stop after the focused
// control, round the end; false when the dialog has none.
bool FocusNextStop(HWND dialog, bool previous) {
    std::vector<HWND> stops = TabStops(dialog);
    if (stops.empty()) return false;
    HWND focus = GetFocus();
    size_t at = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == focus) at = i;
    size_t next;
    if (at == stops.size())
        next = previous ? stops.size() - 1 : 0;
    else
        next = previous ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
    FocusFromDialog(stops[next]);
    return true;
}

// The keys a dialog handles itself, unless the focused control asks for them:
// up and down (and Tab) move the focus between tab stops, the action key is
// IDOK. The control is asked with the key message itself.
bool NavigationKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    HWND dialog = DialogOf(msg.hwnd);
    if (!dialog) return false;
    HWND focus = GetFocus();
    MSG examined = msg;
    LRESULT code = focus && focus != dialog ? SendMessageW(focus, WM_GETDLGCODE, msg.wParam,
                                                           reinterpret_cast<LPARAM>(&examined))
                                            : 0;
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg.wParam) {
        case VK_UP:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) return false;
            return FocusNextStop(dialog, msg.wParam == VK_UP);
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            return FocusNextStop(dialog, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        case VK_RETURN:
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return true;
    }
    return false;
}

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto state = StateOf(hwnd);
    // Going to the back, the dialog notes its focused control, to give it back.
    if (state && msg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && focus != hwnd && platform::user::IsInside(focus, hwnd)) state->focus = focus;
    }
    if (state && state->proc) {
        INT_PTR handled = state->proc(hwnd, msg, wParam, lParam);
        if (handled) return handled;
    }
    switch (msg) {
        case WM_CLOSE:
            PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
            return 0;
        case WM_GETFONT:
            return state ? reinterpret_cast<LRESULT>(state->font) : 0;
        case WM_SETFOCUS: {
            // The dialog hands the focus to the control that had it last, while
            // that can still take it, else to its first tab stop.
            std::vector<HWND> stops = TabStops(hwnd);
            HWND last = state ? state->focus : nullptr;
            if (last && std::find(stops.begin(), stops.end(), last) != stops.end())
                FocusFromDialog(last);
            else if (!stops.empty())
                FocusFromDialog(stops.front());
            return 0;
        }
        case WM_NEXTDLGCTL:
            if (LOWORD(lParam)) {
                if (wParam) FocusFromDialog(reinterpret_cast<HWND>(wParam));
            } else {
                FocusNextStop(hwnd, wParam != 0);
            }
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

namespace platform::user {

void LetDialogScroll(HWND dialog) {
    if (auto state = StateOf(dialog)) state->scrolls = true;
}

bool RegisterDialogClass() {
    WNDCLASSW existing;
    if (GetClassInfoW(nullptr, kDialogClass, &existing)) return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DialogProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = kDialogClass;
    return RegisterClassW(&wc) != 0;
}

}  // namespace platform::user

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param) {
    auto bytes = platform::resources::ResourceBytesAt(
        reinterpret_cast<HMODULE>(instance), platform::resources::kTypeDialog, dialogTemplate);
    auto t = bytes ? platform::resources::DecodeDialog(*bytes) : std::nullopt;
    if (!t) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return -1;
    }
    if (!platform::user::RegisterDialogClass()) return -1;

    auto state = std::make_shared<DialogState>();
    state->proc = proc;
    state->font = DialogFont(*t);
    SIZE base = BaseUnits(state->font);
    auto px = [&](int units) { return units * base.cx / 4; };
    auto py = [&](int units) { return units * base.cy / 8; };

    HWND previousFocus = GetFocus();
    HWND previousForeground = GetForegroundWindow();
    DWORD style = (t->style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP;
    // Owned by its owner when that is this thread's: it comes forward with it.
    HWND dialog = CreateWindowExW(
        0, kDialogClass, t->caption.c_str(), style, px(t->x), py(t->y), px(t->cx), py(t->cy),
        platform::user::OwnWindow(owner) ? owner : nullptr, nullptr, instance, nullptr);
    if (!dialog) {
        DeleteObject(state->font);
        return -1;
    }
    Dialogs()[dialog] = state;
    for (const auto& c : t->controls) {
        HWND control = CreateWindowExW(0, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD,
                                       px(c.x), py(c.y), px(c.cx), py(c.cy), dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)),
                                       instance, nullptr);
        if (control)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    }
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);

    std::vector<HWND> stops = TabStops(dialog);
    HWND first = stops.empty() ? nullptr : stops.front();
    LRESULT focusDefault =
        SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!state->ended) {
        // Activated as it shows, the dialog gives the focus to its first tab
        // stop, unless WM_INITDIALOG placed it.
        ShowWindow(dialog, SW_SHOW);
        SetForegroundWindow(dialog);
        if (focusDefault) {
            std::vector<HWND> made = TabStops(dialog);  // also what WM_INITDIALOG made
            HWND target = first ? first : made.empty() ? nullptr : made.front();
            if (target && GetFocus() != target)
                FocusFromDialog(target);
            else if (!target && GetFocus() != dialog)
                SetFocus(dialog);
        }
        UpdateWindow(dialog);
    }

    MSG msg;
    bool quit = false;
    while (!state->ended) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        if (NavigationKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    Dialogs().erase(dialog);
    DeleteObject(state->font);
    if (owner && IsWindow(owner))
        SetForegroundWindow(owner);
    else if (previousForeground && IsWindow(previousForeground))
        SetForegroundWindow(previousForeground);
    if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
    if (quit) {
        // The thread is asked to end: the dialog gives way, the request stays.
        PostQuitMessage(int(msg.wParam));
        return state->ended ? state->result : 0;
    }
    return state->result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    auto state = StateOf(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->result = result;
    state->ended = true;
    // Wakes the modal loop, which looks at `ended` after each message.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}
