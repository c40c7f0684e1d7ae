// The phone's look, shared by every control: colours, the font a control
// draws with, and the pieces controls are drawn from. Controls decide what to
// show; this file decides how it looks.
#pragma once

#include "windows.h"

namespace platform::controls {

// The font a control draws with: the one WM_SETFONT gave it, else the system font.
HFONT ControlFont(HWND hwnd);

// Fills `rect` with the background a control stands on.
void FillBackground(HDC dc, const RECT& rect);

// Text in a control: its colour follows the enabled state; `highlighted` text
// stands on the highlight colour (a focused control).
void DrawControlText(HDC dc, HWND hwnd, LPCWSTR text, RECT rect, UINT format, bool enabled,
                     bool highlighted);

// A push button's face: framed, the highlight colour when focused, inverted
// while pressed.
void DrawButtonFace(HDC dc, const RECT& rect, bool focused, bool pressed);

// A button face with a small triangle pointing the way the button steps.
enum class Arrow { Up, Down, Left, Right };
void DrawArrowButton(HDC dc, const RECT& rect, Arrow arrow, bool enabled);

// A check box's square at the left of `rect`, vertically centred; returns the
// width it takes with the gap after it.
int DrawCheckSquare(HDC dc, const RECT& rect, bool checked, bool enabled);

// A group box's frame with room for its title at the top left.
void DrawGroupFrame(HDC dc, const RECT& rect, int titleHeight, int titleLeft, int titleRight);

// The one-pixel frame of a field the user types into: the highlight colour
// while it has the focus.
void DrawFieldFrame(HDC dc, const RECT& rect, bool focused);

// The rectangle a focused control marks with the highlight colour.
void FillHighlight(HDC dc, const RECT& rect);

}  // namespace platform::controls
