// DCs of windows: GetDC/ReleaseDC and BeginPaint/EndPaint. They draw into the
// process's framebuffer at the window's place, clipped to the window and its
// ancestors, and kept out of the process's windows in front of it.
#include "device_context.h"
#include "framebuffer.h"
#include "paint_state.h"
#include "user/local_windows.h"
#include "window_geometry.h"

using namespace platform::gdi;

namespace {

std::shared_ptr<DeviceContext> WindowDc(HWND hwnd) {
    auto framebuffer = Framebuffer::OfProcess();
    auto dc = NewDeviceContext();
    dc->memory = false;
    dc->hwnd = hwnd;
    dc->surface = framebuffer->Pixels();
    dc->framebuffer = framebuffer;
    dc->clip = dc->surface->Bounds();
    if (hwnd) {
        WindowPlace place = PlaceOf(hwnd);
        if (!place.valid) return nullptr;
        dc->originX = place.screen.left;
        dc->originY = place.screen.top;
        dc->clip = dc->clip.Intersect(place.visible);
        for (const Rect& covered : PlacesInFront(hwnd))
            if (!covered.Intersect(dc->clip).Empty()) dc->covered.push_back(covered);
    }
    return dc;
}

bool Present(HDC hdc) {
    auto dc = FindDc(hdc);
    if (!dc || dc->memory) return false;
    RemoveDc(hdc);
    if (dc->framebuffer) dc->framebuffer->Present();
    return true;
}

}  // namespace

HDC GetDC(HWND hwnd) {
    if (hwnd && !platform::user::FindLocal(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto dc = WindowDc(hwnd);
    if (!dc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return AddDc(std::move(dc));
}

int ReleaseDC(HWND, HDC hdc) {
    return Present(hdc) ? 1 : 0;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    if (!ps || !hwnd || !platform::user::OwnWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto dc = WindowDc(hwnd);
    if (!dc) return nullptr;
    // The area is valid from here on: what the window invalidates while it
    // paints comes as another WM_PAINT.
    PaintDue due = TakePaint(hwnd);
    dc->clip = dc->clip.Intersect(due.area.Offset(dc->originX, dc->originY));
    HDC hdc = AddDc(std::move(dc));
    *ps = PAINTSTRUCT{};
    ps->hdc = hdc;
    ps->rcPaint = RECT{due.area.left, due.area.top, due.area.right, due.area.bottom};
    ps->fErase = FALSE;
    if (due.erase && !due.area.Empty())
        ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, WPARAM(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    Present(ps->hdc);
    return TRUE;
}
