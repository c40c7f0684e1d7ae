// Where a window is on the screen. The host keeps the rectangles; a program
// keeps what it told the host of its own windows, and asks the host each time
// for another program's window, which may have moved meanwhile.
#pragma once

#include <vector>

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

// The process's top-level windows share its screen, so each one keeps out of
// the others in front of it. The order is the process's own, front to back: a
// window made goes in front, a window brought to the foreground goes in front
// with the windows it owns (a soft-key bar stays in front of its window).
void SetPlaceOwner(HWND hwnd, HWND owner);
// Brings the top-level window of `hwnd` to the front; answers the screen
// rectangles of the shown windows it passed, which it must now draw itself.
std::vector<Rect> RaisePlace(HWND hwnd);
// The screen rectangles of the shown windows in front of `hwnd`'s top-level
// window.
std::vector<Rect> PlacesInFront(HWND hwnd);
// The shown top-level windows behind `hwnd` (a top-level window), front to back.
std::vector<HWND> PlacesBehind(HWND hwnd);

}  // namespace platform::gdi
