// Bitmaps: making them, loading them from resources, and block transfers.
#include <cstring>

#include "device_context.h"
#include "raster.h"

using namespace platform::gdi;

namespace {

// The source pixels of a transfer between surfaces of different depths, as the
// platform converts them: monochrome to colour takes the destination's text
// colour for black and its background colour for white; colour to monochrome
// makes white of the source's background colour and black of everything else.
std::shared_ptr<Surface> Converted(const DeviceContext& source, const DeviceContext& dest,
                                   Rect area) {
    auto out = std::make_shared<Surface>(area.Width(), area.Height());
    Pixel fore = ToPixel(dest.textColor), back = ToPixel(dest.bkColor);
    Pixel key = ToPixel(source.bkColor);
    for (int y = 0; y < area.Height(); ++y) {
        const Pixel* in = source.surface->Row(area.top + y) + area.left;
        Pixel* o = out->Row(y);
        for (int x = 0; x < area.Width(); ++x) {
            if (source.bitsPerPixel == 1)
                o[x] = in[x] ? back : fore;
            else
                o[x] = in[x] == key ? kPixelMask : 0;
        }
    }
    return out;
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto surface = std::make_shared<Surface>(width, height);
    if (bits) {
        const auto* in = static_cast<const BYTE*>(bits);
        // Rows of the caller's bits are padded to 16 bits.
        std::size_t stride = std::size_t((width * int(bitsPerPixel) + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = in + stride * std::size_t(y);
            Pixel* out = surface->Row(y);
            for (int x = 0; x < width; ++x) {
                if (bitsPerPixel == 1) {
                    out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? kPixelMask : 0;
                } else {
                    // 32-bit pixels are blue, green, red, unused in memory.
                    const BYTE* p = row + std::size_t(x) * 4;
                    out[x] = (Pixel(p[2]) << 16) | (Pixel(p[1]) << 8) | p[0];
                }
            }
        }
    }
    return AddBitmapObject(std::move(surface), int(bitsPerPixel));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    auto dc = FindDc(hdc);
    if (!dc) return nullptr;
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddBitmapObject(std::make_shared<Surface>(width, height), dc->bitsPerPixel);
}

BOOL BitBlt(HDC destDc, int x, int y, int width, int height, HDC sourceDc, int sx, int sy,
            DWORD rop) {
    auto dest = FindDc(destDc);
    if (!dest) return FALSE;
    std::uint8_t index = RopIndex(rop);
    bool usesSource = ((index >> 2) ^ index) & 0x33;
    if (!usesSource) return PatBlt(destDc, x, y, width, height, rop);
    auto source = FindDc(sourceDc);
    if (!source) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    BrushObject brush = SelectedBrush(*dest);
    Pixel pattern = dest->Color(brush.color);
    Rect area = dest->ToSurface(x, y, x + width, y + height);
    Rect from = source->ToSurface(sx, sy, sx + width, sy + height);
    // A source outside its surface cannot be read; only what exists is copied.
    Rect readable = from.Intersect(source->surface->Bounds());
    if (readable.Empty()) return TRUE;
    area = Rect{area.left + readable.left - from.left, area.top + readable.top - from.top,
                area.right - (from.right - readable.right),
                area.bottom - (from.bottom - readable.bottom)};
    if ((source->bitsPerPixel == 1) != (dest->bitsPerPixel == 1)) {
        auto converted = Converted(*source, *dest, readable);
        ForEachDrawable(*dest, dest->clip, [&](Rect clip) {
            BlitArea(*dest->surface, area, clip, *converted, 0, 0, pattern, index);
        });
    } else {
        ForEachDrawable(*dest, dest->clip, [&](Rect clip) {
            BlitArea(*dest->surface, area, clip, *source->surface, readable.left, readable.top,
                     pattern, index);
        });
    }
    return TRUE;
}
