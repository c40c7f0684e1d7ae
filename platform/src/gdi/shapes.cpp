// Lines, rectangles, pattern fills and single pixels.
#include "device_context.h"
#include "raster.h"

using namespace platform::gdi;

namespace {

Rect FromRect(const DeviceContext& dc, const RECT& r) {
    return dc.ToSurface(r.left, r.top, r.right, r.bottom);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    // The old position is reported before it is overwritten.
    if (previous) *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    PenObject pen = SelectedPen(*dc);
    // A null pen draws nothing, but the current position still moves to (x,y).
    if (pen.style != PS_NULL)
        ForEachDrawable(*dc, dc->clip, [&](Rect clip) {
            // Both ends are shifted by the DC origin into surface coordinates and drawn once for
            // each clip rectangle ForEachDrawable passes.
            DrawLine(*dc->surface, dc->position.x + dc->originX, dc->position.y + dc->originY,
                     x + dc->originX, y + dc->originY, clip, dc->Color(pen.color), pen.width);
        });
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    // Reversed corners are put in order, so (10,10,0,0) draws the same box as (0,0,10,10).
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    Rect box = dc->ToSurface(left, top, right, bottom);
    PenObject pen = SelectedPen(*dc);
    BrushObject brush = SelectedBrush(*dc);
    auto fill = [&](Rect area, Pixel color) {
        ForEachDrawable(*dc, dc->clip,
                        [&](Rect clip) { FillArea(*dc->surface, area, clip, color); });
    };
    if (pen.style == PS_NULL) {
        // Without an outline the platform fills one pixel less to the right and
        // bottom: the pen would have covered them.
        if (!brush.hollow)
            fill(Rect{box.left, box.top, box.right - 1, box.bottom - 1}, dc->Color(brush.color));
        return TRUE;
    }
    // The outline is never thicker than half the box plus one. A pen 5 wide on a 6×4 box gives
    // min(5, 4, 3) = 3.
    int w = std::min({pen.width, box.Width() / 2 + 1, box.Height() / 2 + 1});
    if (!brush.hollow)
        fill(Rect{box.left + w, box.top + w, box.right - w, box.bottom - w},
             dc->Color(brush.color));
    Pixel c = dc->Color(pen.color);
    // The top and bottom bands span the full width. The left and right bands fill only the rows
    // between them, so no corner is painted twice.
    fill(Rect{box.left, box.top, box.right, box.top + w}, c);
    fill(Rect{box.left, box.bottom - w, box.right, box.bottom}, c);
    fill(Rect{box.left, box.top + w, box.left + w, box.bottom - w}, c);
    fill(Rect{box.right - w, box.top + w, box.right, box.bottom - w}, c);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH handle) {
    auto dc = FindDc(hdc);
    if (!dc || !rect) return 0;
    // A small number is a system colour plus one, as window classes name them.
    auto value = reinterpret_cast<std::uintptr_t>(handle);
    // A handle value of 6, for example, becomes GetSysColorBrush(5); any larger value is looked up
    // as a normal handle.
    if (value > 0 && value <= COLOR_INFOBK + 1) handle = GetSysColorBrush(int(value - 1));
    auto object = FindObject(handle);
    // Any handle that is not a brush, such as a pen or bitmap, fails with ERROR_INVALID_HANDLE and
    // returns 0.
    if (!object || !std::holds_alternative<BrushObject>(*object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const auto& brush = std::get<BrushObject>(*object);
    // A hollow brush paints nothing, but the call still reports success.
    if (!brush.hollow)
        ForEachDrawable(*dc, dc->clip, [&](Rect clip) {
            FillArea(*dc->surface, FromRect(*dc, *rect), clip, dc->Color(brush.color));
        });
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    auto dc = FindDc(hdc);
    if (!dc || !rect) return FALSE;
    ForEachDrawable(*dc, dc->clip, [&](Rect clip) {
        // Every pixel in the area is XORed with kPixelMask, so doing it twice restores the
        // original.
        XorArea(*dc->surface, FromRect(*dc, *rect), clip, kPixelMask);
    });
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    auto dc = FindDc(hdc);
    if (!dc || !rect) return FALSE;
    ForEachDrawable(*dc, dc->clip,
                    [&](Rect clip) { DottedFrame(*dc->surface, FromRect(*dc, *rect), clip); });
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    std::uint8_t index = RopIndex(rop);
    // An operation that reads a source has none here.
    if (((index >> 2) ^ index) & 0x33) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BrushObject brush = SelectedBrush(*dc);
    // A negative width or height extends to the left or up: x = 10 with width -4 covers 6 to 10.
    Rect area = dc->ToSurface(std::min(x, x + width), std::min(y, y + height),
                              std::max(x, x + width), std::max(y, y + height));
    // A hollow brush paints nothing where the operation uses the pattern.
    if (brush.hollow && ((index >> 4) ^ index) & 0x0F) return TRUE;
    ForEachDrawable(*dc, dc->clip, [&](Rect clip) {
        PatternArea(*dc->surface, area, clip, dc->Color(brush.color), index);
    });
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    int sx = x + dc->originX, sy = y + dc->originY;
    // A point that Drawable rejects returns CLR_INVALID without writing anything.
    if (!Drawable(*dc, sx, sy)) return CLR_INVALID;
    Pixel p = dc->Color(color);
    dc->surface->Row(sy)[sx] = p;
    // The return value is the colour actually stored after dc->Color converts it, which can differ
    // from the colour asked for.
    return ToColorRef(p);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    auto dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    int sx = x + dc->originX, sy = y + dc->originY;
    if (!Drawable(*dc, sx, sy)) return CLR_INVALID;
    return ToColorRef(dc->surface->At(sx, sy));
}
