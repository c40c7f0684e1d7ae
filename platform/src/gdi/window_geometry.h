// Where a window is on the screen. The host keeps the rectangles; a program
// keeps what it told the host of its own windows, and asks once for any other
// window it draws for, keeping the answer until the window is destroyed.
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
// What the program itself just told the host of its own window: where it was
// made (relative to its parent), where it moved, whether it shows.
void RememberPlace(HWND hwnd, HWND parent, Rect relative, bool visible);
void MovePlace(HWND hwnd, Rect relative);
void ShowPlace(HWND hwnd, bool visible);
// Drops what is known of a window's place (it went).
void ForgetPlace(HWND hwnd);

}  // namespace platform::gdi
