/*
 * Draws text one glyph at a time: each glyph's coverage mask is blended at its offset from the
 * pen, and the pen then moves right by the glyph's advance.
 */
#include "text_raster.h"

#include "raster.h"

namespace platform::gdi {

void DrawTextRun(Surface& surface, FontInstance& font, int x, int top, std::u32string_view text,
                 Rect clip, Pixel color) {
    int baseline = top + font.Metrics().ascent;
    for (char32_t c : text) {
        const Glyph& g = font.GlyphFor(c);
        // A glyph with no coverage only moves the pen.
        if (!g.coverage.empty())
            BlendMask(surface, x + g.left, baseline - g.top, g.width, g.height, g.coverage, clip,
                      color);
        x += g.advance;
        if (x > clip.right + 8) break;  // nothing further can reach into the clip
    }
}

}  // namespace platform::gdi
