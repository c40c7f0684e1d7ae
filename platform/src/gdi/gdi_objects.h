// The process's drawing objects (pens, brushes, fonts, bitmaps) behind their
// handles. An object is shared: a DC that has it selected keeps it alive even
// after DeleteObject, as the platform tolerates.
#pragma once

#include <memory>
#include <optional>
#include <variant>

#include "font_engine.h"
#include "surface.h"
#include "windows.h"

namespace platform::gdi {

struct PenObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};
struct BrushObject {
    COLORREF color = 0;
    bool hollow = false;
};
struct FontObject {
    LOGFONTW logFont{};
    std::shared_ptr<FontInstance> instance;
    // A stock font has no instance until something draws or measures with it
    // (SelectedFont looks it up by this key then): making it would load the
    // font library into every program that uses the GDI, text or not.
    FontKey key;
};
// Monochrome bitmaps keep one surface type too: their pixels are only black
// (0) and white (kPixelMask).
struct BitmapObject {
    std::shared_ptr<Surface> surface;
    int bitsPerPixel = 32;
};
using GdiObject = std::variant<PenObject, BrushObject, FontObject, BitmapObject>;

HGDIOBJ AddObject(GdiObject object);
std::optional<GdiObject> FindObject(HGDIOBJ handle);
// An object DeleteObject leaves alone, like the stock ones (system colour brushes).
HGDIOBJ AddPermanentObject(GdiObject object);
HBITMAP AddBitmapObject(std::shared_ptr<Surface> surface, int bitsPerPixel);
// Removes an object; stock objects stay and report success.
bool RemoveObject(HGDIOBJ handle);
// The stock object of a GetStockObject number, or nullptr.
HGDIOBJ StockObjectHandle(int index);

inline Pixel ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(Pixel p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace platform::gdi
