// Whole pictures drawn through the API into screen-sized bitmaps, compared
// with their golden PNGs at the phone screen sizes we support.
#include <gtest/gtest.h>

#include <string>

#include "device_context.h"
#include "golden_check.h"
#include "windows.h"

namespace {

using platform::gdi::BitmapObject;
using platform::gdi::FindObject;
using platform::gdi::testing::MatchesGolden;

// The width and height of a screen under test, in pixels.
struct ScreenSize {
    int width;
    int height;
};

// Gives names such as "176x220", used both in the golden file names and as the test parameter
// names.
std::string SizeName(const ScreenSize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// A negative height asks for a character height, a positive one for a cell height, and a width of
// 0 keeps the font's own width.
HFONT MakeFont(LONG height, LONG weight, LONG width = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfWidth = width;
    return CreateFontIndirectW(&lf);
}

// A screen-sized 32-bit bitmap selected into a memory DC.
class Canvas {
public:
    // The background comes from the COLOR_WINDOW system colour, so the goldens depend on the
    // system colours as well as on the drawing.
    explicit Canvas(const ScreenSize& size) {
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateBitmap(size.width, size.height, 1, 32, nullptr);
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, size.width, size.height};
        FillRect(dc_, &all, GetSysColorBrush(COLOR_WINDOW));
    }
    ~Canvas() {
        // Restores the original bitmap before deleting the canvas bitmap, then deletes the DC.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    const platform::gdi::Surface& Pixels() const {
        // Looks the bitmap handle up in the object table and reads the surface of its
        // BitmapObject, so the pixels can be compared without any GDI call.
        return *std::get<BitmapObject>(*FindObject(bitmap_)).surface;
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// Text: a caption, fonts of several sizes and weights, every alignment, a
// wrapped paragraph, a prefix, opaque backgrounds and Chinese text.
void DrawTextScene(HDC dc, int w, int h) {
    // At a height of 320, unit = 16 and the caption band is 20 pixels tall.
    const int unit = h / 20;  // a row
    RECT caption{0, 0, w, unit + 4};
    FillRect(dc, &caption, GetSysColorBrush(COLOR_HIGHLIGHT));
    // At unit = 16 these heights work out to −12 for `bold`, −11 for `regular`, a 16-pixel cell
    // for `cell`, width 5 for `narrow` and −24 for the semibold `large`.
    HFONT bold = MakeFont(-(unit * 2 / 3 + 2), FW_BOLD);
    HFONT regular = MakeFont(-(unit * 2 / 3 + 1), FW_NORMAL);
    HFONT cell = MakeFont(unit, FW_NORMAL);  // cell height
    HFONT narrow = MakeFont(-(unit * 2 / 3 + 1), FW_NORMAL, unit / 5 + 2);
    HFONT large = MakeFont(-(unit + unit / 2), FW_SEMIBOLD);
    // Keeps the DC's own font so it can be selected back before the fonts are deleted.
    HGDIOBJ old = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawTextW(dc, u"Hushwarden 08:30", -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_CENTER);

    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // Rows start two pixels below the caption band.
    int y = caption.bottom + 2;
    struct Row {
        HFONT font;
        UINT format;
        const char16_t* text;
    };
    const Row rows[] = {
        {regular, DT_LEFT, u"Left: Silent at night"},
        {regular, DT_CENTER, u"Centre: Vibrate"},
        {regular, DT_RIGHT, u"Right: Flight mode"},
        {bold, DT_LEFT, u"Bold: Alarm 06:45"},
        {cell, DT_CENTER, u"Cell height font"},
        {narrow, DT_LEFT, u"Narrow: forward calls to voicemail"},
        {large, DT_CENTER, u"Large Ag"},
        {regular, DT_LEFT, u"&Options && more"},
        {regular, DT_LEFT, u"中文: 闹钟 设置 (fallback)"},
    };
    // Each row gets a box three units tall, but DrawTextW answers the height of the single line it
    // drew, so `y` moves down by one line plus a 2-pixel gap.
    for (const Row& row : rows) {
        SelectObject(dc, row.font);
        RECT r{4, y, w - 4, y + 3 * unit};
        y += DrawTextW(dc, row.text, -1, &r, row.format | DT_SINGLELINE) + 2;
    }
    // A wrapped paragraph in a framed box, its height measured first.
    SelectObject(dc, regular);
    const char16_t* para = u"The schedule turns the ringer off at 22:00 and on again at 07:00.";
    // A zero-height box: DT_CALCRECT with DT_WORDBREAK wraps the paragraph at this width and sets
    // `bottom` to the wrapped height without drawing.
    RECT measure{8, y, w - 8, y};
    DrawTextW(dc, para, -1, &measure, DT_WORDBREAK | DT_CALCRECT);
    // The frame starts two pixels left of the text, reaches w − 6 on the right and ends two pixels
    // below the measured text.
    RECT frame{measure.left - 2, measure.top, w - 6, measure.bottom + 2};
    Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    // The paragraph is drawn one pixel below the frame's top edge.
    RECT body{8, y + 1, w - 8, measure.bottom + 1};
    DrawTextW(dc, para, -1, &body, DT_WORDBREAK);
    // The next block starts three pixels below the frame.
    y = frame.bottom + 3;
    // Opaque text over a coloured band, and a vertically centred and a bottom line.
    RECT band{0, y, w, std::min(h, y + unit * 2)};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    // Opaque mode fills the cell behind "Opaque" with the pale yellow background colour.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 160));
    DrawTextW(dc, u"Opaque", -1, &band, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, u"Bottom right", -1, &band, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    // ExtTextOutW with an opaque, clipped rectangle that cuts the text.
    SelectObject(dc, large);
    SetTextColor(dc, RGB(160, 0, 0));
    SetBkColor(dc, RGB(200, 230, 255));
    // Half the screen wide and one unit tall, while `large` is about one and a half units tall, so
    // the clip cuts the text.
    RECT clip{4, band.bottom + 2, w / 2, std::min(h, band.bottom + 2 + unit)};
    // 12 is the length of "Clipped text".
    ExtTextOutW(dc, 6, clip.top, ETO_OPAQUE | ETO_CLIPPED, &clip, u"Clipped text", 12, nullptr);
    // The original font is selected back before the fonts are deleted.
    SelectObject(dc, old);
    for (HFONT f : {bold, regular, cell, narrow, large}) DeleteObject(f);
}

// Lines, rectangles and raster operations on bitmaps.
void DrawShapeScene(HDC dc, int w, int h) {
    // At 176 × 220, unit = 22.
    const int unit = std::min(w, h) / 8;
    // A fan of lines in every octant.
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 200));
    HGDIOBJ oldPen = SelectObject(dc, blue);
    int cx = unit + 4, cy = unit + 4;
    // The table's 17 entries end where they start, and `i <= 16` draws them all. An end point is
    // the direction scaled by unit / 8: (8, 3) at unit 22 gives an offset of (22, 8).
    for (int i = 0; i <= 16; ++i) {
        static const int dirs[][2] = {{8, 0},  {8, 3},  {8, 8},  {3, 8},   {0, 8},   {-3, 8},
                                      {-8, 8}, {-8, 3}, {-8, 0}, {-8, -3}, {-8, -8}, {-3, -8},
                                      {0, -8}, {3, -8}, {8, -8}, {8, -3},  {8, 0}};
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx + dirs[i][0] * unit / 8, cy + dirs[i][1] * unit / 8);
    }
    // A thick polyline.
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 140, 0));
    SelectObject(dc, thick);
    // Each LineTo starts where the previous one ended, so the two calls draw a connected polyline.
    MoveToEx(dc, 2 * unit + 12, 8, nullptr);
    LineTo(dc, w - 8, unit);
    LineTo(dc, 2 * unit + 12, 2 * unit);
    // Rectangles: outline and fill, no outline, no fill, a filled rectangle.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    HBRUSH orange = CreateSolidBrush(RGB(255, 160, 0));
    HGDIOBJ oldBrush = SelectObject(dc, orange);
    // One row of five shapes, each one unit wide with 4-pixel gaps.
    int y = 2 * unit + 12;
    Rectangle(dc, 4, y, 4 + unit, y + unit);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // With NULL_PEN only the orange fill is drawn.
    Rectangle(dc, 8 + unit, y, 8 + 2 * unit, y + unit);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // With NULL_BRUSH only the black outline is drawn.
    Rectangle(dc, 12 + 2 * unit, y, 12 + 3 * unit, y + unit);
    RECT filled{16 + 3 * unit, y, 16 + 4 * unit, y + unit};
    FillRect(dc, &filled, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT focus{20 + 4 * unit, y, w - 4, y + unit};
    DrawFocusRect(dc, &focus);

    // A 32-bit picture: a gradient with a diagonal, made from bits.
    const int side = unit;
    // Four bytes per pixel, in blue, green, red order with the fourth byte left at 0. 32-bit rows
    // need no padding.
    std::vector<BYTE> bits(std::size_t(side) * std::size_t(side) * 4);
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            BYTE* p = &bits[(std::size_t(py) * std::size_t(side) + std::size_t(px)) * 4];
            p[0] = BYTE(px * 255 / side);      // blue
            p[1] = BYTE(py * 255 / side);      // green
            p[2] = BYTE(px == py ? 255 : 40);  // red
        }
    HBITMAP picture = CreateBitmap(side, side, 1, 32, bits.data());
    // A source DC for the picture, so it can be blitted onto `dc`.
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = SelectObject(source, picture);
    y += unit + 8;
    BitBlt(dc, 4, y, side, side, source, 0, 0, SRCCOPY);
    // The same, XORed onto a coloured square, then inverted.
    RECT under{8 + side, y, 8 + 2 * side, y + side};
    FillRect(dc, &under, orange);
    // XOR over the orange square that FillRect just drew.
    BitBlt(dc, 8 + side, y, side, side, source, 0, 0, SRCINVERT);
    BitBlt(dc, 12 + 2 * side, y, side, side, source, 0, 0, NOTSRCCOPY);
    BitBlt(dc, 16 + 3 * side, y, side, side, source, 0, 0, SRCCOPY);
    // Inverts the middle half of the fourth copy, from y + side / 4 down to y + 3 × side / 4.
    PatBlt(dc, 16 + 3 * side, y + side / 4, side, side / 2, DSTINVERT);
    RECT inverted{20 + 4 * side, y, 20 + 5 * side, y + side};
    FillRect(dc, &inverted, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The highlight colour is inverted back into its complement.
    InvertRect(dc, &inverted);
    // A monochrome arrow, drawn in the DC's text and background colours.
    static const BYTE arrow[16] = {0x18, 0, 0x3C, 0, 0x7E, 0, 0xFF, 0,
                                   0x18, 0, 0x18, 0, 0x18, 0, 0x18, 0};
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, arrow);
    HDC monoDc = CreateCompatibleDC(dc);
    HGDIOBJ oldMono = SelectObject(monoDc, mono);
    // From monochrome to colour, set bits take the background colour (navy) and clear bits the
    // text colour (white).
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 128));
    y += side + 6;
    for (int i = 0; i < 4; ++i) BitBlt(dc, 4 + i * 10, y, 8, 8, monoDc, 0, 0, SRCCOPY);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    // With a white background and black text, set bits become white, which AND leaves unchanged,
    // and clear bits become black, which AND turns black.
    BitBlt(dc, 48, y, 8, 8, monoDc, 0, 0, SRCAND);
    // Pattern operations with a brush.
    HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
    SelectObject(dc, teal);
    PatBlt(dc, 60, y, unit, 8, PATCOPY);
    // Taller and shifted half a unit, so XOR with the same teal turns their overlap black.
    PatBlt(dc, 60 + unit / 2, y - 2, unit, 12, PATINVERT);
    // Text drawn into a compatible bitmap, then XORed over stripes: the
    // stripes show through inverted where the text is.
    y += 16;
    HDC label = CreateCompatibleDC(dc);
    // Compatible with the 32-bit canvas, so the label bitmap is in colour.
    HBITMAP labelBits = CreateCompatibleBitmap(dc, w - 8, 2 * unit);
    HGDIOBJ oldLabel = SelectObject(label, labelBits);
    // Black where there is no text, so the later XOR leaves the stripes unchanged there.
    PatBlt(label, 0, 0, w - 8, 2 * unit, BLACKNESS);
    LOGFONTW lf{};
    lf.lfHeight = -unit;
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(label, font);
    SetBkMode(label, TRANSPARENT);
    SetTextColor(label, RGB(255, 255, 255));
    RECT labelRect{0, 0, w - 8, 2 * unit};
    DrawTextW(label, u"XOR 12:45", -1, &labelRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // Two-pixel stripes every four pixels, alternating between the shadow colour at i = 0, 8, …
    // and the highlight colour at i = 4, 12, ….
    for (int i = 0; i < 2 * unit; i += 4) {
        RECT stripe{4, y + i, w - 4, y + i + 2};
        FillRect(dc, &stripe, GetSysColorBrush(i % 8 ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
    }
    BitBlt(dc, 4, y, w - 8, 2 * unit, label, 0, 0, SRCINVERT);
    // The same block copied lower down within the screen, then half of it
    // inverted in place.
    BitBlt(dc, 4, y + 2 * unit + 4, w - 8, 2 * unit, dc, 4, y, SRCCOPY);
    RECT half{4, y + 2 * unit + 4, w / 2, y + 4 * unit + 4};
    InvertRect(dc, &half);
    // Font and bitmap are deselected from the label DC before they are deleted.
    SelectObject(label, oldFont);
    SelectObject(label, oldLabel);
    DeleteObject(font);
    DeleteObject(labelBits);
    DeleteDC(label);
    // Pixels along the bottom.
    for (int x = 0; x < w; x += 3) SetPixel(dc, x, h - 2, RGB(x % 256, 0, 255 - x % 256));

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(source, oldBitmap);
    SelectObject(monoDc, oldMono);
    DeleteDC(source);
    DeleteDC(monoDc);
    // These objects are deleted only after being deselected from every DC above.
    for (HGDIOBJ o : {HGDIOBJ(blue), HGDIOBJ(thick), HGDIOBJ(orange), HGDIOBJ(teal),
                      HGDIOBJ(picture), HGDIOBJ(mono)})
        DeleteObject(o);
}

class GoldenPictures : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(GoldenPictures, Text) {
    Canvas canvas(GetParam());
    DrawTextScene(canvas.Dc(), GetParam().width, GetParam().height);
    // The golden file name combines the scene and the size, for example "text_176x220".
    EXPECT_TRUE(MatchesGolden(canvas.Pixels(), "text_" + SizeName(GetParam())));
}

TEST_P(GoldenPictures, Shapes) {
    Canvas canvas(GetParam());
    DrawShapeScene(canvas.Dc(), GetParam().width, GetParam().height);
    EXPECT_TRUE(MatchesGolden(canvas.Pixels(), "shapes_" + SizeName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, GoldenPictures,
                         ::testing::Values(ScreenSize{176, 220}, ScreenSize{240, 320},
                                           ScreenSize{480, 640}),
                         [](const auto& info) { return SizeName(info.param); });

}  // namespace
