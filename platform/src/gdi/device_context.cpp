// The DC table and the calls that make, change and ask about DCs.
#include "device_context.h"

#include <utility>

#include "handle_table.h"

namespace platform::gdi {
namespace {

// DC handles live in their own number range, apart from objects.
using DcTable = HandleTable<HDC, std::shared_ptr<DeviceContext>>;

// A function-local static, so the table is built on first use.
DcTable& Dcs() {
    static DcTable table(0x40000000, 0x10);
    return table;
}

// A memory DC starts with a 1 × 1 monochrome bitmap, as on the platform; a
// program selects its own bitmap before drawing anything useful.
BitmapObject DefaultBitmap() {
    // A monochrome surface stores white as kPixelMask and black as 0, as Color shows, so the
    // default bitmap is one white pixel.
    auto surface = std::make_shared<Surface>(1, 1);
    surface->Row(0)[0] = kPixelMask;
    return BitmapObject{std::move(surface), 1};
}

}  // namespace

Pixel DeviceContext::Color(COLORREF c) const {
    if (bitsPerPixel != 1) return ToPixel(c);
    // Weights are per thousand. Red RGB(255,0,0) gives 255 × 299 / 1000 = 76, so black; green
    // gives 255 × 587 / 1000 = 149 ≥ 128, so white.
    unsigned luminance = (GetRValue(c) * 299u + GetGValue(c) * 587u + GetBValue(c) * 114u) / 1000u;
    return luminance >= 128 ? kPixelMask : 0;
}

std::shared_ptr<DeviceContext> NewDeviceContext() {
    // The surface and bitmap are left empty; CreateCompatibleDC fills both before the DC gets a
    // handle.
    auto dc = std::make_shared<DeviceContext>();
    dc->pen = StockObjectHandle(BLACK_PEN);
    dc->brush = StockObjectHandle(WHITE_BRUSH);
    dc->font = StockObjectHandle(SYSTEM_FONT);
    return dc;
}

HDC AddDc(std::shared_ptr<DeviceContext> dc) {
    return Dcs().Add(std::move(dc));
}

std::shared_ptr<DeviceContext> FindDc(HDC hdc) {
    // A handle that isn't in the table gives nullptr and sets ERROR_INVALID_HANDLE, so callers can
    // just return on null.
    std::shared_ptr<DeviceContext> dc = Dcs().Find(hdc).value_or(nullptr);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

bool RemoveDc(HDC hdc) {
    return Dcs().Remove(hdc);
}

PenObject SelectedPen(const DeviceContext& dc) {
    // A handle that is gone or isn't a pen gives a default-constructed PenObject.
    auto o = FindObject(dc.pen);
    if (o && std::holds_alternative<PenObject>(*o)) return std::get<PenObject>(*o);
    return PenObject{};
}

BrushObject SelectedBrush(const DeviceContext& dc) {
    auto o = FindObject(dc.brush);
    if (o && std::holds_alternative<BrushObject>(*o)) return std::get<BrushObject>(*o);
    return BrushObject{RGB(255, 255, 255), false};
}

std::shared_ptr<FontInstance> SelectedFont(const DeviceContext& dc) {
    auto o = FindObject(dc.font);
    // A missing or wrong-kind font falls back to the stock system font; only when that lookup also
    // fails is the result nullptr.
    if (!o || !std::holds_alternative<FontObject>(*o))
        o = FindObject(StockObjectHandle(SYSTEM_FONT));
    if (!o) return nullptr;
    const FontObject& font = std::get<FontObject>(*o);
    // A font made by CreateFontIndirectW carries its instance; otherwise one is got from its key.
    return font.instance ? font.instance : FontInstance::Get(font.key);
}

// Each covered rectangle is cut out of every part found so far, so the parts stay disjoint.
// Example: clip {0,0,10,10} less hole {4,4,6,6} gives {0,0,10,4}, {0,6,10,10}, {0,4,4,6} and
// {6,4,10,6}. An empty clip gives no parts, so ForEachDrawable never draws.
std::vector<Rect> DrawableParts(const DeviceContext& dc, Rect clip) {
    std::vector<Rect> parts;
    if (!clip.Empty()) parts.push_back(clip);
    for (const Rect& hole : dc.covered) {
        std::vector<Rect> left;
        for (const Rect& part : parts) {
            Rect cut = part.Intersect(hole);
            if (cut.Empty()) {
                left.push_back(part);
                continue;
            }
            // What is above and below the hole across the part's width, then
            // what is beside it.
            if (part.top < cut.top) left.push_back(Rect{part.left, part.top, part.right, cut.top});
            if (cut.bottom < part.bottom)
                left.push_back(Rect{part.left, cut.bottom, part.right, part.bottom});
            if (part.left < cut.left)
                left.push_back(Rect{part.left, cut.top, cut.left, cut.bottom});
            if (cut.right < part.right)
                left.push_back(Rect{cut.right, cut.top, part.right, cut.bottom});
        }
        parts = std::move(left);
    }
    return parts;
}

bool Drawable(const DeviceContext& dc, int x, int y) {
    // The single-point form of DrawableParts, which also checks the surface bounds that
    // DrawableParts leaves to its callers.
    if (!dc.clip.Contains(x, y) || !dc.surface->Bounds().Contains(x, y)) return false;
    for (const Rect& hole : dc.covered)
        if (hole.Contains(x, y)) return false;
    return true;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// The HDC argument is ignored. Every DC made here is a memory DC with a 1 × 1 monochrome bitmap,
// registered as an object so GetCurrentObject(OBJ_BITMAP) can return it.
HDC CreateCompatibleDC(HDC) {
    auto dc = NewDeviceContext();
    BitmapObject bitmap = DefaultBitmap();
    // The surface is taken from the bitmap before the bitmap is moved into the object table below.
    dc->surface = bitmap.surface;
    dc->bitsPerPixel = 1;
    dc->clip = dc->surface->Bounds();
    dc->bitmap = AddObject(std::move(bitmap));
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    auto dc = FindDc(hdc);
    // Only memory DCs are deleted here; any other DC gives FALSE.
    if (!dc || !dc->memory) return FALSE;
    RemoveDc(hdc);
    return TRUE;
}

// The object's kind picks which slot changes, and the handle that slot held before is returned so
// the caller can select it back.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    auto dc = FindDc(hdc);
    auto object = FindObject(handle);
    if (!dc || !object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ previous = nullptr;
    if (std::holds_alternative<PenObject>(*object)) {
        previous = std::exchange(dc->pen, handle);
    } else if (std::holds_alternative<BrushObject>(*object)) {
        previous = std::exchange(dc->brush, handle);
    } else if (std::holds_alternative<FontObject>(*object)) {
        previous = std::exchange(dc->font, handle);
    } else {
        // Bitmaps go only into memory DCs, and the DC then draws into them.
        if (!dc->memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const auto& bitmap = std::get<BitmapObject>(*object);
        // Selecting a bitmap redirects drawing into it: the surface, depth and clip all follow,
        // and the clip is reset to the whole bitmap.
        previous = std::exchange(dc->bitmap, handle);
        dc->surface = bitmap.surface;
        dc->bitsPerPixel = bitmap.bitsPerPixel;
        dc->clip = dc->surface->Bounds();
    }
    return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = FindDc(hdc);
    if (!dc) return nullptr;
    // Any other type gives nullptr without setting an error.
    switch (type) {
        case OBJ_PEN:
            return dc->pen;
        case OBJ_BRUSH:
            return dc->brush;
        case OBJ_FONT:
            return dc->font;
        case OBJ_BITMAP:
            return dc->bitmap;
    }
    return nullptr;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    auto dc = FindDc(hdc);
    // The colour is stored without its top byte; the old colour is returned, or CLR_INVALID for a
    // bad handle.
    return dc ? std::exchange(dc->textColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) {
    auto dc = FindDc(hdc);
    return dc ? dc->textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
    auto dc = FindDc(hdc);
    return dc ? std::exchange(dc->bkColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
    auto dc = FindDc(hdc);
    return dc ? dc->bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
    auto dc = FindDc(hdc);
    // 0 is the failure value because neither accepted mode is 0.
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(dc->bkMode, mode);
}
int GetBkMode(HDC hdc) {
    auto dc = FindDc(hdc);
    // A bad handle gives 0, the same value SetBkMode uses for failure.
    return dc ? dc->bkMode : 0;
}
