// Where windows are: moving and sizing them, and their rectangles. The host
// keeps every window's rectangle relative to its parent (or to the screen for
// a top-level window); our windows have no frame of their own, so a window's
// client area is all of it.
#include "client/host_call.h"
#include "gdi/paint_state.h"
#include "gdi/window_geometry.h"
#include "local_windows.h"
#include "message_queue.h"

namespace {

using namespace platform::user;
namespace proto = hw::proto;

LPARAM PackPoint(int x, int y) {
    return LPARAM(DWORD(WORD(x)) | (DWORD(WORD(y)) << 16));
}

}  // namespace

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    auto w = OwnWindow(hwnd);
    if (!w) {
        SetLastError(FindLocal(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    platform::gdi::WindowPlace before = platform::gdi::PlaceOf(hwnd);
    // The thread's own window: the host has nothing to answer.
    if (!platform::TellHost(proto::WindowMove{WireHandle(hwnd), x, y, width, height})) return FALSE;
    platform::gdi::MovePlace(hwnd, platform::gdi::Rect{x, y, x + width, y + height});
    CallLocal(hwnd, WM_MOVE, 0, PackPoint(x, y));
    CallLocal(hwnd, WM_SIZE, 0, PackPoint(width, height));
    if (repaint && (w->style & WS_VISIBLE)) {
        // What the window covered before shows its parent again.
        if (w->parent && before.valid) {
            platform::gdi::WindowPlace parent = platform::gdi::PlaceOf(w->parent);
            platform::gdi::Invalidate(
                w->parent, before.screen.Offset(-parent.screen.left, -parent.screen.top), true);
        }
        platform::gdi::Invalidate(hwnd, platform::gdi::Rect{0, 0, width, height}, true);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    platform::gdi::WindowPlace place = platform::gdi::PlaceOf(hwnd);
    if (!place.valid || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{place.screen.left, place.screen.top, place.screen.right, place.screen.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    platform::gdi::WindowPlace place = platform::gdi::PlaceOf(hwnd);
    if (!place.valid || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, place.screen.Width(), place.screen.Height()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    platform::gdi::WindowPlace place = platform::gdi::PlaceOf(hwnd);
    if (!place.valid || !point) return FALSE;
    point->x -= place.screen.left;
    point->y -= place.screen.top;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    platform::gdi::WindowPlace place = platform::gdi::PlaceOf(hwnd);
    if (!place.valid || !point) return FALSE;
    point->x += place.screen.left;
    point->y += place.screen.top;
    return TRUE;
}
