#include "raster.h"

#include <cstdlib>
#include <cstring>

namespace platform::gdi {

Pixel Rop3(std::uint8_t index, Pixel p, Pixel s, Pixel d) {
    switch (index) {
        case 0xCC:
            return s;
        case 0xF0:
            return p;
        case 0x00:
            return 0;
        case 0xFF:
            return kPixelMask;
        case 0x55:
            return ~d & kPixelMask;
        case 0x66:
            return s ^ d;
        case 0x88:
            return s & d;
        case 0xEE:
            return s | d;
        case 0x5A:
            return p ^ d;
        case 0x33:
            return ~s & kPixelMask;
    }
    // Any other operation, bit by bit from its truth table.
    Pixel result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(index & (1 << i))) continue;
        Pixel pp = (i & 4) ? p : ~p;
        Pixel ss = (i & 2) ? s : ~s;
        Pixel dd = (i & 1) ? d : ~d;
        result |= pp & ss & dd;
    }
    return result & kPixelMask;
}

void FillArea(Surface& surface, Rect area, Rect clip, Pixel color) {
    Rect r = area.Intersect(clip).Intersect(surface.Bounds());
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel* row = surface.Row(y);
        std::fill(row + r.left, row + r.right, color);
    }
}

void XorArea(Surface& surface, Rect area, Rect clip, Pixel mask) {
    Rect r = area.Intersect(clip).Intersect(surface.Bounds());
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel* row = surface.Row(y);
        for (int x = r.left; x < r.right; ++x) row[x] ^= mask;
    }
}

void PatternArea(Surface& surface, Rect area, Rect clip, Pixel pattern, std::uint8_t rop) {
    if (rop == 0xF0) return FillArea(surface, area, clip, pattern);
    Rect r = area.Intersect(clip).Intersect(surface.Bounds());
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel* row = surface.Row(y);
        for (int x = r.left; x < r.right; ++x) row[x] = Rop3(rop, pattern, 0, row[x]);
    }
}

void BlitArea(Surface& dest, Rect area, Rect clip, const Surface& source, int sx, int sy,
              Pixel pattern, std::uint8_t rop) {
    // Only the part whose source pixels exist is drawn.
    Rect sourceArea = source.Bounds().Offset(area.left - sx, area.top - sy);
    Rect r = area.Intersect(clip).Intersect(dest.Bounds()).Intersect(sourceArea);
    if (r.Empty()) return;
    int dx = sx - area.left;
    int dy = sy - area.top;
    bool same = &dest == &source;
    // Rows are walked away from the overlap so that a scroll within one surface
    // reads every source row before it is overwritten.
    bool upwards = same && dy < 0;
    int width = r.Width();
    std::vector<Pixel> line(same ? std::size_t(width) : 0);
    for (int i = 0; i < r.Height(); ++i) {
        int y = upwards ? r.bottom - 1 - i : r.top + i;
        const Pixel* src = source.Row(y + dy) + r.left + dx;
        if (same) {
            std::memcpy(line.data(), src, std::size_t(width) * sizeof(Pixel));
            src = line.data();
        }
        Pixel* out = dest.Row(y) + r.left;
        if (rop == 0xCC) {
            std::memcpy(out, src, std::size_t(width) * sizeof(Pixel));
            continue;
        }
        for (int x = 0; x < width; ++x) out[x] = Rop3(rop, pattern, src[x], out[x]);
    }
}

void PlotPixel(Surface& surface, int x, int y, Rect clip, Pixel color) {
    if (clip.Contains(x, y) && surface.Bounds().Contains(x, y)) surface.Row(y)[x] = color;
}

void DrawLine(Surface& surface, int x0, int y0, int x1, int y1, Rect clip, Pixel color, int width) {
    int dx = std::abs(x1 - x0);
    int dy = -std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1;
    int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int before = (width - 1) / 2;
    while (x0 != x1 || y0 != y1) {
        if (width <= 1)
            PlotPixel(surface, x0, y0, clip, color);
        else
            FillArea(surface,
                     Rect{x0 - before, y0 - before, x0 - before + width, y0 - before + width}, clip,
                     color);
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void DottedFrame(Surface& surface, Rect frame, Rect clip) {
    if (frame.Empty()) return;
    Rect limit = clip.Intersect(surface.Bounds());
    auto flip = [&](int x, int y) {
        if (limit.Contains(x, y)) surface.Row(y)[x] ^= kPixelMask;
    };
    // The dots follow the pixel grid (x + y even), so that a frame drawn twice
    // vanishes and neighbouring frames line up.
    for (int x = frame.left; x < frame.right; ++x) {
        if (((x + frame.top) & 1) == 0) flip(x, frame.top);
        if (frame.bottom - 1 > frame.top && ((x + frame.bottom - 1) & 1) == 0)
            flip(x, frame.bottom - 1);
    }
    for (int y = frame.top + 1; y < frame.bottom - 1; ++y) {
        if (((frame.left + y) & 1) == 0) flip(frame.left, y);
        if (frame.right - 1 > frame.left && ((frame.right - 1 + y) & 1) == 0)
            flip(frame.right - 1, y);
    }
}

void BlendMask(Surface& surface, int x, int y, int width, int height,
               std::span<const std::uint8_t> mask, Rect clip, Pixel color) {
    Rect r = Rect{x, y, x + width, y + height}.Intersect(clip).Intersect(surface.Bounds());
    const unsigned cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    for (int py = r.top; py < r.bottom; ++py) {
        const std::uint8_t* m = mask.data() + std::size_t(py - y) * std::size_t(width) - x;
        Pixel* row = surface.Row(py);
        for (int px = r.left; px < r.right; ++px) {
            unsigned a = m[px];
            if (a == 0) continue;
            if (a == 255) {
                row[px] = color;
                continue;
            }
            Pixel d = row[px];
            unsigned na = 255 - a;
            // Rounded integer blending: the same inputs always give the same pixel.
            unsigned r8 = (cr * a + ((d >> 16) & 0xFF) * na + 127) / 255;
            unsigned g8 = (cg * a + ((d >> 8) & 0xFF) * na + 127) / 255;
            unsigned b8 = (cb * a + (d & 0xFF) * na + 127) / 255;
            row[px] = (r8 << 16) | (g8 << 8) | b8;
        }
    }
}

}  // namespace platform::gdi
