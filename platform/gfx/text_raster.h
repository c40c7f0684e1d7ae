// Putting a line of text on a surface with a font instance.
#pragma once

#include <string_view>

#include "font_engine.h"
#include "surface.h"

namespace platform::gdi {

// Draws `text` with its cell's top left at (x, top): the baseline is at
// top + ascent. Glyph coverage is blended over what is there.
void DrawTextRun(Surface& surface, FontInstance& font, int x, int top, std::u32string_view text,
                 Rect clip, Pixel color);

}  // namespace platform::gdi
