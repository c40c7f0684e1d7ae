// The drawing engine's primitives. Every one takes the rectangle it may touch
// (`clip`, in surface coordinates) and never writes outside it or the surface.
#pragma once

#include <cstdint>
#include <span>

#include "surface.h"

namespace platform::gdi {

// The result of a ternary raster operation for pattern P, source S and
// destination D. The operation's index byte (bits 16..23 of the platform's
// code) is a truth table: bit (P<<2 | S<<1 | D) says what a pixel bit becomes.
Pixel Rop3(std::uint8_t index, Pixel p, Pixel s, Pixel d);
inline std::uint8_t RopIndex(std::uint32_t rop) {
    return std::uint8_t(rop >> 16);
}

// Fills `area` with `color`.
void FillArea(Surface& surface, Rect area, Rect clip, Pixel color);
// XORs every pixel of `area` with `mask`.
void XorArea(Surface& surface, Rect area, Rect clip, Pixel mask);
// Applies a raster operation that uses no source, with `pattern` as P.
void PatternArea(Surface& surface, Rect area, Rect clip, Pixel pattern, std::uint8_t rop);
// Combines `source` (its pixel (sx, sy) lands on area's top left) into `area`.
// Source and destination may be the same surface, overlapping.
void BlitArea(Surface& dest, Rect area, Rect clip, const Surface& source, int sx, int sy,
              Pixel pattern, std::uint8_t rop);

// One pixel, if inside the clip.
void PlotPixel(Surface& surface, int x, int y, Rect clip, Pixel color);
// A line from (x0, y0) towards (x1, y1); the end point itself is not drawn, so
// that joined lines meet without drawing a pixel twice. A width above one
// draws a square of that size around each point.
void DrawLine(Surface& surface, int x0, int y0, int x1, int y1, Rect clip, Pixel color, int width);
// The dotted outline a focus rectangle shows: every other pixel, inverted.
void DottedFrame(Surface& surface, Rect frame, Rect clip);

// Blends `color` onto the surface through an 8-bit coverage mask whose top left
// lands at (x, y): coverage 255 is the colour, 0 leaves the pixel.
void BlendMask(Surface& surface, int x, int y, int width, int height,
               std::span<const std::uint8_t> mask, Rect clip, Pixel color);

}  // namespace platform::gdi
