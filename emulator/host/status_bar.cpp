/*
 * Paints the device's status bar across the top of the screen: a filled bar with an edge line, a
 * clock and a row of icons packed from the right, and a title on the left that stops short of the
 * icons. Icons are drawn by small functions through Pen, which maps a 14-by-18 unit grid onto
 * pixels scaled with the bar height, so the same drawings serve any bar size. PaintStatusBar keeps
 * a running right edge that the clock and each icon move leftward, and the title's clip is taken
 * from where that edge ends up.
 */
#include "status_bar.h"

#include <algorithm>

#include "device_config.h"
#include "font_engine.h"
#include "raster.h"
#include "text_raster.h"

namespace hw::host {
namespace {

using platform::gdi::FontInstance;
using platform::gdi::Pixel;
using platform::gdi::Rect;
using platform::gdi::Surface;

constexpr Pixel kBarColor = 0x0C2E6E;
constexpr Pixel kEdgeColor = 0x5A7FC4;
constexpr Pixel kInkColor = 0xFFFFFF;
constexpr Pixel kOffColor = 0xE04040;

// Icons are drawn on a grid of `unit` pixels: a 26-pixel bar has a unit of 1.
struct Pen {
    Surface& surface;
    // Every fill and line is clipped to this rectangle, the bar.
    Rect clip;
    int unit;
    int x0, y0;  // the icon's top left

    // Grid to pixels: with unit 2 and x0 100, Box(1, 7, 3, 5) spans x 102 to 108 and y0 + 14 to y0
    // + 24, the far edges given as Rect's right and bottom.
    void Box(int x, int y, int w, int h, Pixel color) const {
        Rect r{x0 + x * unit, y0 + y * unit, x0 + (x + w) * unit, y0 + (y + h) * unit};
        platform::gdi::FillArea(surface, r, clip, color);
    }
    void Line(int x1, int y1, int x2, int y2, Pixel color) const {
        // The line is unit pixels thick, so strokes grow with the grid.
        platform::gdi::DrawLine(surface, x0 + x1 * unit, y0 + y1 * unit, x0 + x2 * unit,
                                y0 + y2 * unit, clip, color, unit);
    }
    // A cross over a 14-unit icon: the thing is off.
    void Cross(Pixel color) const {
        Line(1, 3, 13, 15, color);
        Line(13, 3, 1, 15, color);
    }
};

// Each icon is 14 units wide and 18 high.
constexpr int kIconUnits = 14;

void PhoneIcon(const Pen& pen, bool on) {
    // Bar i starts at row 13 - 3i and is 3 + 3i tall, so all four end on row 16 and each rises 3
    // units above the last.
    for (int bar = 0; bar < 4; ++bar) pen.Box(1 + bar * 3, 13 - bar * 3, 2, 3 + bar * 3, kInkColor);
    // An off radio keeps its bars and gets the cross on top.
    if (!on) pen.Cross(kOffColor);
}

void BluetoothIcon(const Pen& pen, bool on) {
    // A stem from row 2 to row 16, with strokes that zigzag out to the right and back across it.
    pen.Line(6, 2, 6, 16, kInkColor);
    pen.Line(6, 2, 10, 6, kInkColor);
    pen.Line(10, 6, 3, 12, kInkColor);
    pen.Line(6, 16, 10, 12, kInkColor);
    pen.Line(10, 12, 3, 6, kInkColor);
    if (!on) pen.Cross(kOffColor);
}

void WifiIcon(const Pen& pen, bool on) {
    // A dot with two chevrons above it, each wider than the one below.
    pen.Box(6, 13, 2, 2, kInkColor);
    pen.Line(4, 11, 7, 9, kInkColor);
    pen.Line(7, 9, 10, 11, kInkColor);
    pen.Line(2, 8, 7, 5, kInkColor);
    pen.Line(7, 5, 12, 8, kInkColor);
    if (!on) pen.Cross(kOffColor);
}

void SpeakerIcon(const Pen& pen) {
    pen.Box(1, 7, 3, 5, kInkColor);
    // Column 4 + i starts at row 6 - i and is 7 + 2i tall, so each column reaches one unit further
    // up and down than the last, forming the cone.
    for (int i = 0; i < 4; ++i) pen.Box(4 + i, 6 - i, 1, 7 + 2 * i, kInkColor);
}

void RingerIcon(const Pen& pen, RingerMode mode) {
    switch (mode) {
        case RingerMode::Normal:
            SpeakerIcon(pen);
            pen.Line(10, 6, 10, 13, kInkColor);
            pen.Line(12, 4, 12, 15, kInkColor);
            break;
        case RingerMode::Vibrate:
            pen.Box(4, 3, 6, 13, kInkColor);
            // Filling the inside with the bar color hollows the box into an outline.
            pen.Box(5, 5, 4, 6, kBarColor);
            pen.Line(1, 6, 1, 13, kInkColor);
            pen.Line(12, 6, 12, 13, kInkColor);
            break;
        case RingerMode::Silent:
            SpeakerIcon(pen);
            // Two crossing strokes in the off color take the place of the sound waves.
            pen.Line(9, 6, 13, 13, kOffColor);
            pen.Line(13, 6, 9, 13, kOffColor);
            break;
    }
}

// A padlock: the keypad is locked.
void LockIcon(const Pen& pen) {
    pen.Line(4, 8, 4, 5, kInkColor);
    pen.Line(4, 5, 7, 2, kInkColor);
    pen.Line(7, 2, 10, 5, kInkColor);
    pen.Line(10, 5, 10, 8, kInkColor);
    pen.Box(2, 8, 11, 8, kInkColor);
    // A keyhole in the bar color, punched into the body.
    pen.Box(6, 10, 3, 3, kBarColor);
}

}  // namespace

void PaintStatusBar(Surface& screen, const StatusBarState& state) {
    // The height never exceeds the screen, even when BarHeight asks for more.
    int height = std::min(BarHeight(screen.Width(), screen.Height()), screen.Height());
    Rect bar{0, 0, screen.Width(), height};
    platform::gdi::FillArea(screen, bar, bar, kBarColor);
    // The bar's last row is the edge line.
    platform::gdi::FillArea(screen, Rect{0, height - 1, screen.Width(), height}, bar, kEdgeColor);

    // One unit per 26 pixels of bar, at least 1: a 52-pixel bar draws icons at unit 2, a 40-pixel
    // one at unit 1.
    int unit = std::max(1, height / 26);
    // Centres the 18-unit icon: a 26-pixel bar leaves 8 pixels, so icons start at row 4.
    int iconTop = (height - 18 * unit) / 2;
    // A 26-pixel bar gets a 4-pixel gap; bars under 12 pixels get 2.
    int gap = std::max(2, height / 6);

    // Right to left: the clock, the ringer, then the radios.
    int right = screen.Width() - gap;
    auto clockFont =
        FontInstance::Get({false, FontInstance::EmForCellHeight(false, height * 2 / 3)});
    // With no font or no clock text, the clock takes no space and the icons start at the right
    // margin.
    if (clockFont && !state.clock.empty()) {
        // Each element of the clock text becomes one code point for measuring and drawing.
        std::u32string clock(state.clock.begin(), state.clock.end());
        int width = clockFont->Measure(clock);
        int top = (height - clockFont->Metrics().height) / 2;
        platform::gdi::DrawTextRun(screen, *clockFont, right - width, top, clock, bar, kInkColor);
        right -= width + gap;
    }
    // Moves the edge left by one icon's width, draws there, then leaves a gap, so each later icon
    // lands left of the one before.
    auto icon = [&](auto draw) {
        right -= kIconUnits * unit;
        draw(Pen{screen, bar, unit, right, iconTop});
        right -= gap;
    };
    // The ringer always shows; the others show only when their state is present, and a radio that
    // is present but off is drawn crossed.
    icon([&](const Pen& pen) { RingerIcon(pen, state.ringer); });
    if (state.keypadLocked) icon([&](const Pen& pen) { LockIcon(pen); });
    if (state.wifi) icon([&](const Pen& pen) { WifiIcon(pen, *state.wifi); });
    if (state.bluetooth) icon([&](const Pen& pen) { BluetoothIcon(pen, *state.bluetooth); });
    if (state.phoneRadio) icon([&](const Pen& pen) { PhoneIcon(pen, *state.phoneRadio); });

    // The title takes what is left on the left; a long one is cut at the icons.
    auto titleFont = FontInstance::Get({true, FontInstance::EmForCellHeight(true, height * 2 / 3)});
    if (titleFont && !state.title.empty()) {
        int top = (height - titleFont->Metrics().height) / 2;
        // The clip ends at the left edge of the last icon, and is held at zero when the icons run
        // past the screen's left edge.
        Rect clip{0, 0, std::max(0, right), height};
        // The title starts two gaps in from the left.
        platform::gdi::DrawTextRun(screen, *titleFont, gap * 2, top,
                                   platform::gdi::ToCodePoints(state.title), clip, kInkColor);
    }
}

}  // namespace hw::host
