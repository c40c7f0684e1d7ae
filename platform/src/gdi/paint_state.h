// What of each window needs painting, and the hooks the window manager and
// message queue call. Invalid areas are kept as one rectangle per window (the
// union of everything invalidated), in window coordinates.
#pragma once

#include "surface.h"
#include "windows.h"

namespace platform::gdi {

struct PaintDue {
    Rect area;
    bool erase = false;
};

// A WM_PAINT for the calling thread's first visible window with something to
// paint (matching `filter` when given); false when there is none.
bool NextPaintMessage(HWND filter, MSG& out);
// Takes the window's invalid area away (BeginPaint).
PaintDue TakePaint(HWND hwnd);
// Adds `area` (window coordinates) to the window's invalid area, and to its
// children's where they overlap it.
void Invalidate(HWND hwnd, Rect area, bool erase);
// A window was shown or hidden: what it covers must be drawn again.
void OnWindowShown(HWND hwnd, bool visible, bool wasVisible);
// A window of the process was destroyed: the windows behind it draw what it
// covered, and what was known of it goes.
void OnWindowGone(HWND hwnd);
// A window was brought to the foreground: it draws what the windows it passed
// covered of it.
void OnWindowRaised(HWND hwnd);
// Sends WM_PAINT at once when the window has something to paint.
void PaintNow(HWND hwnd);

// DefWindowProcW's part: WM_PAINT validates, WM_ERASEBKGND fills with the
// class background brush.
LRESULT DefaultPaint(HWND hwnd);
LRESULT DefaultEraseBackground(HWND hwnd, HDC hdc);

}  // namespace platform::gdi
