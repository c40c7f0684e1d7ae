/*
 * Paints a notice box across the middle of a composed picture. The box is filled with an edge
 * colour and then a darker inner colour. The bold title and an optional second line are drawn
 * centred through CentredLine, and when a level is set a row of steps follows, with the first
 * level steps lit. Every size derives from unit, which is the width divided by 120, so a 240-pixel
 * screen gets unit 2.
 */
#include "screen_notice.h"

#include <algorithm>

#include "font_engine.h"
#include "raster.h"
#include "text_raster.h"

namespace hw::host {
namespace {

using platform::gdi::FontInstance;
using platform::gdi::Pixel;
using platform::gdi::Rect;

constexpr Pixel kBoxColor = 0x202830;
constexpr Pixel kEdgeColor = 0x5A7FC4;
constexpr Pixel kInkColor = 0xFFFFFF;
constexpr Pixel kStepOffColor = 0x50586A;

// Draws `text` centred across `box` with its top at `top`; returns the
// line's height.
int CentredLine(platform::gdi::Surface& s, const std::u16string& text, bool bold, int cell,
                const Rect& box, int top) {
    // When no font is found or the text is empty, nothing is drawn and 0 is returned, so the
    // caller's y advances only by unit.
    auto font = FontInstance::Get({bold, FontInstance::EmForCellHeight(bold, cell)});
    if (!font || text.empty()) return 0;
    std::u32string run = platform::gdi::ToCodePoints(text);
    int width = font->Measure(run);
    // Text wider than the box starts at the box's left edge instead of left of it; DrawTextRun
    // clips it to the box.
    int left = std::max(box.left, box.left + (box.Width() - width) / 2);
    platform::gdi::DrawTextRun(s, *font, left, top, run, box, kInkColor);
    return font->Metrics().height;
}

}  // namespace

void PaintScreenNotice(platform::gdi::Surface& s, const ScreenNotice& notice) {
    // Everything scales with the screen's width, drawn for 240 pixels.
    int unit = std::max(1, s.Width() / 120);
    int cell = 8 * unit;
    int lines = 1 + (notice.text.empty() ? 0 : 1);
    // On 240 pixels (unit 2, cell 16), a title with a level bar gives 8 + 18 + 12 = 38 pixels.
    int height = unit * 4 + lines * (cell + unit) + (notice.level ? 6 * unit : 0);
    int margin = 6 * unit;
    int top = (s.Height() - height) / 2;
    Rect box{margin, top, s.Width() - margin, top + height};
    Rect all = s.Bounds();
    platform::gdi::FillArea(s, box, all, kEdgeColor);
    Rect inner{box.left + unit, box.top + unit, box.right - unit, box.bottom - unit};
    platform::gdi::FillArea(s, inner, all, kBoxColor);

    int y = inner.top + unit;
    y += CentredLine(s, notice.title, true, cell, inner, y) + unit;
    if (!notice.text.empty()) y += CentredLine(s, notice.text, false, cell, inner, y) + unit;
    // levels of 0 or less would divide by zero below, so no bar is drawn then.
    if (!notice.level || notice.levels <= 0) return;
    // The bar: one step per level, the first `level` of them lit.
    int steps = notice.levels;
    int gap = unit;
    // On 240 pixels the inner box is 212 wide, so five steps with gap 2 get (212-16-8)/5 = 37 each
    // and start 9 pixels in.
    int stepWidth = std::max(unit, (inner.Width() - 8 * unit - (steps - 1) * gap) / steps);
    int left = inner.left + (inner.Width() - (steps * stepWidth + (steps - 1) * gap)) / 2;
    for (int i = 0; i < steps; ++i) {
        Rect step{left + i * (stepWidth + gap), y, left + i * (stepWidth + gap) + stepWidth,
                  y + 4 * unit};
        platform::gdi::FillArea(s, step, inner, i < *notice.level ? kInkColor : kStepOffColor);
    }
}

}  // namespace hw::host
