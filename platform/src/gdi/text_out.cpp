// ExtTextOutW and DrawTextW.
#include "device_context.h"
#include "raster.h"
#include "text_layout.h"
#include "text_raster.h"
#include "wstring.h"

using namespace platform::gdi;

namespace {

// Number of UTF-16 units to draw: none for a null text, `count` when it is zero or more, otherwise
// the length up to the terminating NUL.
int Length(LPCWSTR text, int count) {
    if (!text) return 0;
    if (count >= 0) return count;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

// Draws one line with its cell's top left at the logical (x, top); an opaque
// background fills the cell first.
void DrawLineAt(DeviceContext& dc, FontInstance& font, int x, int top, const TextLine& line,
                Rect clip) {
    Surface& s = *dc.surface;
    // Logical coordinates become surface coordinates by adding the DC's origin; the `clip` passed
    // in is already in surface coordinates.
    int sx = x + dc.originX, sy = top + dc.originY;
    const FontMetrics& m = font.Metrics();
    Pixel color = dc.Color(dc.textColor);
    // Each drawable part of the clip is drawn in turn, the background first so the glyphs land on
    // top of it.
    ForEachDrawable(dc, clip, [&](Rect part) {
        if (dc.bkMode == OPAQUE)
            FillArea(s, Rect{sx, sy, sx + line.width, sy + m.height}, part, dc.Color(dc.bkColor));
        DrawTextRun(s, font, sx, sy, line.text, part, color);
        // A negative underline index means no mark; otherwise the mark starts after the measured
        // width of the text before that character, is as wide as its advance, and lies one pixel
        // below the ascent.
        if (line.underline >= 0 && line.underline < int(line.text.size())) {
            int from = sx + font.Measure(std::u32string_view(line.text).substr(0, line.underline));
            int width = font.GlyphFor(line.text[line.underline]).advance;
            int y = sy + m.ascent + 1;
            FillArea(s, Rect{from, y, from + width, y + 1}, part, color);
        }
    });
}

}  // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    auto font = SelectedFont(*dc);
    if (!font) return FALSE;
    Rect clip = dc->clip;
    if (rect) {
        Rect r = dc->ToSurface(rect->left, rect->top, rect->right, rect->bottom);
        // The rectangle is filled with the background colour whatever the DC's background mode,
        // and even when there is no text.
        if (options & ETO_OPAQUE)
            ForEachDrawable(*dc, clip, [&](Rect part) {
                FillArea(*dc->surface, r, part, dc->Color(dc->bkColor));
            });
        // Only with ETO_CLIPPED does the rectangle bound the text; otherwise the DC's clip alone
        // applies.
        if (options & ETO_CLIPPED) clip = clip.Intersect(r);
    }
    // Here `count` is taken as given, with no NUL scan; a null or empty text draws nothing but
    // still succeeds.
    std::u32string chars = ToCodePoints(std::u16string_view(text ? text : u"", text ? count : 0));
    if (chars.empty()) return TRUE;
    if (!dx) {
        TextLine line{chars, font->Measure(chars), -1};
        DrawLineAt(*dc, *font, x, y, line, clip);
        return TRUE;
    }
    // Given advances place each character by itself.
    int total = 0;
    // The opaque cell spans the sum of the given advances rather than the measured width; one
    // advance is read for each code point.
    for (std::size_t i = 0; i < chars.size(); ++i) total += dx[i];
    ForEachDrawable(*dc, clip, [&](Rect part) {
        if (dc->bkMode == OPAQUE) {
            Rect cell = dc->ToSurface(x, y, x + total, y + font->Metrics().height);
            FillArea(*dc->surface, cell, part, dc->Color(dc->bkColor));
        }
        int pen = x;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            // Each code point is drawn as its own run at the pen, which then moves by that
            // character's given advance, not by its glyph's.
            DrawTextRun(*dc->surface, *font, pen + dc->originX, y + dc->originY,
                        std::u32string_view(chars).substr(i, 1), part, dc->Color(dc->textColor));
            pen += dx[i];
        }
    });
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    auto dc = FindDc(hdc);
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto font = SelectedFont(*dc);
    if (!font) return 0;
    std::u32string chars =
        ToCodePoints(std::u16string_view(text ? text : u"", Length(text, count)));
    LayoutOptions options;
    options.singleLine = format & DT_SINGLELINE;
    options.wordBreak = format & DT_WORDBREAK;
    options.prefixes = !(format & DT_NOPREFIX);
    // Word breaking wraps lines at the rectangle's width.
    options.maxWidth = rect->right - rect->left;
    auto lines =
        LayoutText(chars, options, [&](std::u32string_view t) { return font->Measure(t); });
    const int lineHeight = font->Metrics().height;
    const int height = int(lines.size()) * lineHeight;
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);

    if (format & DT_CALCRECT) {
        // Without word breaks, or when a line could not be wrapped inside the width, the right
        // edge moves to the widest line. A wrapped text that fits keeps the rectangle's width.
        // Example: left 10, widest 80, no DT_WORDBREAK gives right 90.
        if (!options.wordBreak || widest > options.maxWidth) rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int top = rect->top;
    // Vertical placement applies to single lines only. Example: top 0, bottom 30, line height 10
    // puts the line's top at (30 - 10) / 2 = 10.
    if (options.singleLine && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (options.singleLine && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;
    Rect clip = dc->clip;
    // DT_NOCLIP lets text spill past the rectangle, though never past the DC's own clip.
    if (!(format & DT_NOCLIP))
        clip = clip.Intersect(dc->ToSurface(rect->left, rect->top, rect->right, rect->bottom));
    int y = top;
    for (const TextLine& line : lines) {
        int x = rect->left;
        // Alignment is worked out per line from that line's own width.
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        DrawLineAt(*dc, *font, x, y, line, clip);
        y += lineHeight;
    }
    // With vertical placement the platform answers where the text ends,
    // measured from the rectangle's top.
    if (options.singleLine && (format & (DT_VCENTER | DT_BOTTOM))) return y - rect->top;
    return height;
}
