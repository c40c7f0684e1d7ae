// Making, asking about and deleting pens, brushes and bitmaps.
#include <cstring>

#include "gdi_objects.h"

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
    return StockObjectHandle(index);
}

// Only PS_SOLID, PS_DASH and PS_NULL are accepted; any other style sets ERROR_INVALID_PARAMETER
// and returns null. A width of 0 or less is stored as 1, and the colour keeps only its low 24
// bits.
HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Dashes are drawn solid: nothing on the phone's screens uses them.
    return static_cast<HPEN>(AddObject(PenObject{style, std::max(width, 1), color & 0xFFFFFF}));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(AddObject(BrushObject{color & 0xFFFFFF, false}));
}

BOOL DeleteObject(HGDIOBJ handle) {
    // A null handle, or one that RemoveObject refuses, fails with ERROR_INVALID_HANDLE.
    if (!handle || !RemoveObject(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID out) {
    auto object = FindObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // With a null `out`, this returns the size needed and writes nothing. With a buffer smaller
    // than that size, it sets ERROR_INSUFFICIENT_BUFFER and returns 0.
    auto give = [&](const auto& value) -> int {
        int need = int(sizeof(value));
        if (!out) return need;
        if (size < need) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(out, &value, sizeof(value));
        return need;
    };
    if (auto* b = std::get_if<BitmapObject>(&*object)) {
        BITMAP bm{};
        bm.bmWidth = b->surface->Width();
        bm.bmHeight = b->surface->Height();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = WORD(b->bitsPerPixel);
        // Rows are padded to 16 bits, as the platform lays out bitmap bits.
        bm.bmWidthBytes = ((bm.bmWidth * b->bitsPerPixel + 15) / 16) * 2;
        return give(bm);
    }
    if (auto* p = std::get_if<PenObject>(&*object))
        return give(LOGPEN{UINT(p->style), POINT{p->width, 0}, p->color});
    if (auto* b = std::get_if<BrushObject>(&*object))
        return give(LOGBRUSH{b->hollow ? 1u : 0u, b->color, 0});
    // When the object is not a bitmap, pen or brush, it is read as a font and its LOGFONT is
    // copied out.
    return give(std::get<FontObject>(*object).logFont);
}
