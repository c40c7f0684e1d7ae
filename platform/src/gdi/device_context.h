// Device contexts: where drawing goes (a surface, an origin and a clip) and the
// attributes it is drawn with.
#pragma once

#include <memory>
#include <vector>

#include "gdi_objects.h"

namespace platform::gdi {

class Framebuffer;

struct DeviceContext {
    bool memory = true;
    HWND hwnd = nullptr;  // window DCs
    std::shared_ptr<Surface> surface;
    std::shared_ptr<Framebuffer> framebuffer;  // window DCs: the screen they draw on
    int bitsPerPixel = 32;
    int originX = 0;  // where the DC's (0, 0) lies on the surface
    int originY = 0;
    Rect clip;  // surface coordinates
    // Window DCs: where the process's windows in front of this one lie over
    // the clip (surface coordinates). Nothing is drawn there.
    std::vector<Rect> covered;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{0, 0};

    // A logical rectangle in surface coordinates.
    Rect ToSurface(int left, int top, int right, int bottom) const {
        return Rect{left + originX, top + originY, right + originX, bottom + originY};
    }
    // A colour as this DC's surface stores it: a monochrome bitmap takes the
    // nearer of black and white.
    Pixel Color(COLORREF c) const;
};

// The parts of `clip` a DC may draw in, as disjoint rectangles: `clip` less
// what windows in front of its window cover.
std::vector<Rect> DrawableParts(const DeviceContext& dc, Rect clip);
// Runs `draw` once for each of those parts, with the part as its clip.
template <class Draw>
void ForEachDrawable(const DeviceContext& dc, Rect clip, Draw&& draw) {
    for (const Rect& part : DrawableParts(dc, clip)) draw(part);
}
// Whether a DC may draw at a surface point.
bool Drawable(const DeviceContext& dc, int x, int y);

// A DC with the stock pen, brush and font selected.
std::shared_ptr<DeviceContext> NewDeviceContext();
HDC AddDc(std::shared_ptr<DeviceContext> dc);
// The DC of a handle, or nullptr (last error ERROR_INVALID_HANDLE).
std::shared_ptr<DeviceContext> FindDc(HDC hdc);
bool RemoveDc(HDC hdc);

// The pen, brush and font objects selected in a DC.
PenObject SelectedPen(const DeviceContext& dc);
BrushObject SelectedBrush(const DeviceContext& dc);
std::shared_ptr<FontInstance> SelectedFont(const DeviceContext& dc);

}  // namespace platform::gdi
