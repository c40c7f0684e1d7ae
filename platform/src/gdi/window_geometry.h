// Where a window is on the screen. The host keeps the rectangles; a program
// asks once per window and keeps the answer until the window is shown, hidden
// or destroyed.
#pragma once

#include "surface.h"
#include "windows.h"

namespace platform::gdi {

struct WindowPlace {
    Rect screen;   // the whole window, in screen coordinates
    Rect visible;  // the part inside every ancestor and the screen; empty when hidden
    bool valid = false;
};

WindowPlace PlaceOf(HWND hwnd);
// Drops what is known of a window's place (it moved, or went).
void ForgetPlace(HWND hwnd);
// The window's children as the host lists them.
std::vector<HWND> ChildrenOf(HWND hwnd);

}  // namespace platform::gdi
