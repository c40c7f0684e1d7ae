// Creating, destroying and asking about windows.
#include <cstring>

#include "activation.h"
#include "client/host_call.h"
#include "gdi/paint_state.h"
#include "gdi/window_geometry.h"
#include "local_windows.h"
#include "message_queue.h"
#include "shell/menu_bar.h"
#include "utf.h"

namespace {

using namespace platform::user;
namespace proto = hw::proto;

// Asks the host for its record of any window. A null handle never reaches the host. A call that
// gets no reply returns nothing and leaves the last error alone; a reply with a nonzero status
// stores that status as the last error.
std::optional<proto::WindowInfo> Query(HWND hwnd) {
    if (!hwnd) return std::nullopt;
    auto r = platform::CallHost(proto::WindowQuery{WireHandle(hwnd)});
    if (!r) return std::nullopt;
    if (r->status != 0) {
        SetLastError(r->status);
        return std::nullopt;
    }
    return r->window;
}

// Copies at most chars - 1 characters and always ends them with a zero, returning the count
// without the zero. For example, text "Hello" into a buffer of 4 copies "Hel", writes the zero at
// out[3] and returns 3. A null buffer or a size of 0 writes nothing and returns 0.
int CopyOut(const std::u16string& text, LPWSTR out, int chars) {
    if (!out || chars <= 0) return 0;
    size_t n = std::min<size_t>(text.size(), size_t(chars) - 1);
    std::memcpy(out, text.data(), n * sizeof(WCHAR));
    out[n] = 0;
    return int(n);
}

// Sends WM_DESTROY to the window and then to its children, parent first, as the
// platform does; the host's record goes afterwards.
void SendDestroy(HWND hwnd) {
    // The destroying flag keeps each window to one WM_DESTROY, including when a procedure calls
    // DestroyWindow on itself while handling WM_DESTROY. Windows that are not in the local table
    // are skipped.
    auto w = FindLocal(hwnd);
    if (!w || w->destroying) return;
    w->destroying = true;
    CallLocal(hwnd, WM_DESTROY, 0, 0);
    // Depth first: a window's whole subtree hears WM_DESTROY before its next sibling does.
    for (HWND child : LocalChildren(hwnd)) SendDestroy(child);
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    // Only a class this program has registered can be used; a null class name fails the same way.
    auto windowClass = className ? FindClass(className) : nullptr;
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A top-level window made with a parent is owned by that window's
    // top-level window, when this thread's: it stays in front of it and comes
    // forward with it.
    HWND owner = nullptr;
    // For example, with parent set to a button inside dialog D, the loop climbs to D's top-level
    // window. If that window belongs to another thread, the new window gets no owner. Either way
    // it has no parent.
    if (parent && !(style & WS_CHILD)) {
        owner = parent;
        while (HWND up = GetParent(owner)) owner = up;
        if (!OwnWindow(owner)) owner = nullptr;
        parent = nullptr;
    }
    // Child windows can only be made inside this thread's windows.
    if (parent && !OwnWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::u16string text(platform::View(windowName));
    // For a child, the menu argument carries its control id. A top-level window gets id 0, and its
    // menu value only reaches the procedure through CREATESTRUCTW.
    UINT id = (style & WS_CHILD) ? UINT(reinterpret_cast<ULONG_PTR>(menu)) : 0;
    auto r = platform::CallHost(proto::WindowCreate{windowClass->name, text, style, exStyle, x, y,
                                                    width, height, parent ? WireHandle(parent) : 0,
                                                    id, owner ? WireHandle(owner) : 0});
    if (!r) return nullptr;
    if (r->status != 0) {
        SetLastError(r->status);
        return nullptr;
    }
    // The local record is made only after the host has accepted the window, and it takes the
    // host's handle.
    auto w = std::make_shared<LocalWindow>();
    w->hwnd = FromWire(r->window.hwnd);
    w->proc = windowClass->info.lpfnWndProc;
    w->windowClass = windowClass;
    w->thread = &CurrentQueue();
    w->parent = parent;
    w->style = style & ~WS_VISIBLE;  // as the host has it until it is shown
    w->exStyle = exStyle;
    w->id = id;
    AddLocal(w);
    const proto::WindowInfo& made = r->window;
    // The host's placement, which may differ from the x, y, width and height asked for, is stored
    // before WM_CREATE so that GetClientRect works inside it.
    platform::gdi::RememberPlace(
        w->hwnd, parent,
        platform::gdi::Rect{made.x, made.y, made.x + made.width, made.y + made.height}, false);

    // Fields follow CREATESTRUCTW's own order, so the sizes come before the position. Position and
    // size are the host's, not the caller's.
    CREATESTRUCTW cs{param,
                     instance,
                     menu,
                     parent,
                     r->window.height,
                     r->window.width,
                     r->window.y,
                     r->window.x,
                     LONG(style),
                     windowName,
                     windowClass->name.c_str(),
                     exStyle};
    // The window procedure may refuse its creation; then it is destroyed at once.
    // The phone sends no non-client messages: WM_CREATE is the first a window
    // hears, so a procedure that answers 0 to everything else is made too.
    if (CallLocal(w->hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // Follows the full destroy path, so any children made during WM_CREATE go too.
        DestroyWindow(w->hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The window shows only after WM_CREATE accepted it. Because the local style lacks WS_VISIBLE,
    // ShowWindow sees a change and sends WM_SHOWWINDOW.
    if (style & WS_VISIBLE) ShowWindow(w->hwnd, SW_SHOW);
    return w->hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    // A window this program knows but another thread owns gives ERROR_ACCESS_DENIED; an unknown
    // handle gives ERROR_INVALID_WINDOW_HANDLE.
    auto w = OwnWindow(hwnd);
    if (!w) {
        SetLastError(FindLocal(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The flag is still clear on the first call. A call made from inside WM_DESTROY finds it set
    // by SendDestroy.
    bool outermost = !w->destroying;
    if (outermost) {
        // Hidden first, as the window goes: the foreground and the focus leave it
        // before it hears WM_DESTROY.
        if (!w->parent && (w->style & WS_VISIBLE)) {
            // The local style, paint state and shell are updated even when this call fails; only
            // the activation depends on the reply.
            auto hidden = platform::CallHost(proto::WindowShow{WireHandle(hwnd), false});
            w->style &= ~WS_VISIBLE;
            platform::gdi::OnWindowShown(hwnd, false, true);
            platform::shell::OnOwnerShown(hwnd, false);
            if (hidden && hidden->status == 0) DeliverActivation(hidden->activation);
        }
        // Runs for child windows as well as top-level ones, and before any WM_DESTROY.
        FocusLeaves(hwnd);
    }
    SendDestroy(hwnd);
    if (!outermost) return TRUE;  // DestroyWindow called again from WM_DESTROY
    // The host's reply lists every window that went with this one. Each is dropped from the
    // queues, the paint state and the local table. Without a reply, only this handle is dropped
    // here.
    auto r = platform::CallHost(proto::WindowDestroy{WireHandle(hwnd)});
    if (r && r->status == 0) {
        for (std::uint64_t gone : r->destroyed) {
            HWND h = FromWire(gone);
            ForgetWindowMessages(h);
            platform::gdi::OnWindowGone(h);
            RemoveLocal(h);
        }
        // The new active window hears of it only after the destroyed windows' records are gone.
        DeliverActivation(r->activation);
    } else {
        ForgetWindowMessages(hwnd);
        platform::gdi::OnWindowGone(hwnd);
        RemoveLocal(hwnd);
    }
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    // Every command other than SW_HIDE and SW_MINIMIZE shows the window.
    bool visible = command != SW_HIDE && command != SW_MINIMIZE;
    if (auto w = OwnWindow(hwnd)) {
        bool was = (w->style & WS_VISIBLE) != 0;
        bool topLevel = !w->parent && !(w->style & WS_CHILD);
        std::optional<proto::Activation> activation;
        if (!visible && was && topLevel) {
            // Hiding may take the foreground from it: the host answers with the
            // window that has it now.
            auto r = platform::CallHost(proto::WindowShow{WireHandle(hwnd), visible});
            if (!r) return FALSE;
            activation = r->activation;
        } else if (!platform::TellHost(proto::WindowShow{WireHandle(hwnd), visible})) {
            // Otherwise the host has nothing to answer, and whatever the thread
            // asks next reaches it after this.
            return FALSE;
        }
        // WM_SHOWWINDOW goes out only when visibility really changes. Paint state is still told
        // either way, with the old state passed in.
        w->style = visible ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        if (was != visible) CallLocal(hwnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
        platform::gdi::OnWindowShown(hwnd, visible, was);
        if (topLevel && was != visible) platform::shell::OnOwnerShown(hwnd, visible);
        if (activation) DeliverActivation(*activation);
        // Runs even when the window was already hidden.
        if (!visible) FocusLeaves(hwnd);
        // Showing a hidden top-level window activates it, as a program that
        // opens its window comes to the front; the "NA" and "NOACTIVATE" forms
        // leave the foreground where it is.
        bool activates = command == SW_SHOW || command == SW_SHOWNORMAL ||
                         command == SW_SHOWMAXIMIZED || command == SW_RESTORE;
        if (visible && !was && activates && topLevel) SetForegroundWindow(hwnd);
        // Gives the window's earlier visibility, not whether the call worked. For example, SW_SHOW
        // on a hidden window succeeds and returns FALSE.
        return was ? TRUE : FALSE;
    }
    // This path waits for the host's status so that a bad handle can be reported.
    auto r = platform::CallHost(proto::WindowShow{WireHandle(hwnd), visible});
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(r->status);
        return FALSE;
    }
    // Another thread's window: the host posts it WM_SHOWWINDOW, which brings its
    // thread's picture of it up to date (SyncShownWindow).
    return r->wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    // Paints at once instead of waiting for WM_PAINT to come through the queue.
    platform::gdi::PaintNow(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    if (!hwnd) return FALSE;
    // A window of this thread is answered locally; any other costs a round trip to the host.
    if (OwnWindow(hwnd)) return TRUE;
    return Query(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    // Always asks the host, even for this thread's windows.
    auto info = Query(hwnd);
    return info && info->visible ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    // An owned top-level window was stored with no parent, so this returns null for it, not its
    // owner.
    if (auto w = OwnWindow(hwnd)) return w->parent;
    auto info = Query(hwnd);
    return info ? FromWire(info->parent) : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    auto r = platform::CallHost(proto::WindowRelative{WireHandle(hwnd), relation});
    if (!r) return nullptr;
    if (r->status != 0) {
        SetLastError(r->status);
        return nullptr;
    }
    return FromWire(r->hwnd);
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    // Null and empty names are told apart by the separate flags, since the text alone cannot show
    // a null.
    auto r = platform::CallHost(
        proto::WindowFind{className == nullptr, std::u16string(platform::View(className)),
                          windowName == nullptr, std::u16string(platform::View(windowName))});
    return r ? FromWire(r->hwnd) : nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    // The list is taken once before the first callback, so windows made or destroyed during the
    // walk do not change it. Stopping early still returns TRUE.
    auto r = platform::CallHost(proto::WindowChildren{0});
    if (!r) return FALSE;
    for (const auto& w : r->windows)
        if (!proc(FromWire(w.hwnd), lParam)) break;
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int chars) {
    if (auto w = OwnWindow(hwnd)) return CopyOut(w->windowClass->name, name, chars);
    auto info = Query(hwnd);
    return info ? CopyOut(info->className, name, chars) : 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int chars) {
    // Cleared first, so a failure leaves an empty string in the buffer.
    if (text && chars > 0) text[0] = 0;
    // A window of this thread is asked (an edit control keeps its own text);
    // another program's window is read from the host's copy.
    if (OwnWindow(hwnd))
        return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(chars), reinterpret_cast<LPARAM>(text)));
    auto info = Query(hwnd);
    return info ? CopyOut(info->text, text, chars) : 0;
}

int GetWindowTextLengthW(HWND hwnd) {
    if (OwnWindow(hwnd)) return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    auto info = Query(hwnd);
    return info ? int(info->text.size()) : 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    // Also for another program's window: it gets WM_SETTEXT, as its controls
    // keep their text themselves.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The result is whatever the receiving procedure answers to WM_SETTEXT.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE
                                                                                          : FALSE;
}

BOOL SetForegroundWindow(HWND hwnd) {
    auto r = platform::CallHost(proto::SetForeground{WireHandle(hwnd)});
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(r->status);
        return FALSE;
    }
    // Only windows in the local table get the paint-side raise; activation is delivered in either
    // case.
    if (FindLocal(hwnd)) platform::gdi::OnWindowRaised(hwnd);
    DeliverActivation(r->activation);
    return TRUE;
}

HWND GetForegroundWindow() {
    auto r = platform::CallHost(proto::GetForeground{});
    return r ? FromWire(r->hwnd) : nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    auto info = Query(hwnd);
    if (!info) return 0;
    if (processId) *processId = info->pid;
    return info->pid;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    auto w = OwnWindow(hwnd);
    if (!w) {
        // For another thread's window, the host's record gives only the style and id; every other
        // index reads 0.
        auto info = Query(hwnd);
        if (!info) return 0;
        return index == GWL_STYLE ? LONG_PTR(info->style)
               : index == GWL_ID  ? LONG_PTR(info->id)
                                  : 0;
    }
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_STYLE:
            return LONG_PTR(w->style);
        case GWL_EXSTYLE:
            return LONG_PTR(w->exStyle);
        case GWL_ID:
            return LONG_PTR(w->id);
        case GWL_USERDATA:
            return w->userData;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    auto w = OwnWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // The old value is read before the change. An index GetWindowLongPtrW does not know still
    // reaches the default case below.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
        case GWL_WNDPROC:
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_STYLE:
            w->style = DWORD(value);
            // Only the style is copied to the host, so it alone is visible to other programs; the
            // reply is not checked.
            platform::CallHost(
                proto::WindowUpdate{WireHandle(hwnd), proto::kWindowStyle, u"", DWORD(value)});
            break;
        case GWL_EXSTYLE:
            w->exStyle = DWORD(value);
            break;
        case GWL_ID:
            w->id = UINT(value);
            break;
        case GWL_USERDATA:
            w->userData = value;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
    return old;
}

// The 32-bit forms truncate the pointer-sized values, including procedure pointers.
LONG GetWindowLongW(HWND hwnd, int index) {
    return LONG(GetWindowLongPtrW(hwnd, index));
}
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    return LONG(SetWindowLongPtrW(hwnd, index, value));
}

// Properties live with the window's program; another program's window has none.
BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    auto w = OwnWindow(hwnd);
    if (!w || !name) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Names are folded before use, so two names that fold to the same key share one entry; setting
    // it again replaces the old value.
    w->props[FoldText(name)] = data;
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
    auto w = OwnWindow(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(FoldText(name));
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
    auto w = OwnWindow(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(FoldText(name));
    if (it == w->props.end()) return nullptr;
    // Read before erasing, since erase invalidates the iterator.
    HANDLE data = it->second;
    w->props.erase(it);
    return data;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null procedure is not called and gives 0.
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Any message not listed here gets 0.
    switch (msg) {
        case WM_PAINT:
            return platform::gdi::DefaultPaint(hwnd);
        case WM_ERASEBKGND:
            return platform::gdi::DefaultEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_CLOSE:
            // The window is destroyed the same way as when the program calls DestroyWindow itself.
            DestroyWindow(hwnd);
            return 0;
        case WM_SETTEXT: {
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            // The text is kept by the host, so other programs read it from there through Query.
            auto r = platform::CallHost(proto::WindowUpdate{
                WireHandle(hwnd), proto::kWindowText, std::u16string(platform::View(text)), 0});
            return r && r->status == 0 ? TRUE : FALSE;
        }
        case WM_GETTEXT: {
            // wParam is the buffer's size in characters, and the answer is the count CopyOut
            // copied.
            auto info = Query(hwnd);
            return info ? CopyOut(info->text, reinterpret_cast<LPWSTR>(lParam), int(wParam)) : 0;
        }
        case WM_GETTEXTLENGTH: {
            auto info = Query(hwnd);
            return info ? LRESULT(info->text.size()) : 0;
        }
        case WM_SETFONT:
            // Stored only for this thread's windows. A nonzero low word of lParam also repaints
            // the whole window.
            if (auto w = OwnWindow(hwnd)) {
                w->font = reinterpret_cast<HFONT>(wParam);
                if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_GETFONT: {
            auto w = OwnWindow(hwnd);
            return w ? reinterpret_cast<LRESULT>(w->font) : 0;
        }
    }
    return 0;
}
