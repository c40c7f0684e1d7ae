// The static control (class "static"): a line or block of text, or a bitmap
// (SS_BITMAP with STM_SETIMAGE).
#include "control_state.h"
#include "controls.h"
#include "look.h"

namespace platform::controls {
namespace {

// The bitmap handle from STM_SETIMAGE lives in this window property, read by Paint and
// STM_GETIMAGE.
constexpr LPCWSTR kImageProp = u"hwStaticImage";

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillBackground(dc, r);
    DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
    // Only SS_BITMAP draws an image; any other type is drawn as text.
    if ((style & SS_TYPEMASK) == SS_BITMAP) {
        if (auto bitmap = static_cast<HBITMAP>(GetPropW(hwnd, kImageProp))) {
            BITMAP info{};
            GetObjectW(bitmap, sizeof info, &info);
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, bitmap);
            // Copied at its own size to the top left, not scaled to the client area.
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
    } else {
        WCHAR text[512];
        // Text past 511 characters is cut off.
        GetWindowTextW(hwnd, text, 512);
        UINT align = (style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER
                     : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT
                                                         : DT_LEFT;
        // Wraps at word breaks within the client area and is never highlighted.
        DrawControlText(dc, hwnd, text, r, align | DT_WORDBREAK, IsWindowEnabled(hwnd), false);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // Nothing is erased beforehand; Paint fills the background itself.
            return 1;
        case WM_SETTEXT:
            return SetTextAndRepaint(hwnd, wParam, lParam);
        case STM_SETIMAGE: {
            if (wParam != IMAGE_BITMAP) return 0;
            HANDLE old = GetPropW(hwnd, kImageProp);
            SetPropW(hwnd, kImageProp, reinterpret_cast<HANDLE>(lParam));
            InvalidateRect(hwnd, nullptr, TRUE);
            // Hands back the previous bitmap, which the control never deletes.
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE:
            return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(GetPropW(hwnd, kImageProp))
                                          : 0;
        case WM_DESTROY:
            // Only the property goes; the bitmap stays with whoever set it.
            RemovePropW(hwnd, kImageProp);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace platform::controls
