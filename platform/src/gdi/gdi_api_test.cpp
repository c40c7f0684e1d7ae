// The drawing API on memory DCs: pixel rules of shapes, raster operations,
// bitmaps, objects, fonts and text placement.
#include <gtest/gtest.h>

#include <string>

#include "kernel/temp_device_test.h"
#include "windows.h"

namespace {

// A 32-bit bitmap in a memory DC, filled white.
class MemoryDc {
public:
    // Selects the new bitmap while keeping the DC's original one in `old` for the destructor. The
    // WHITENESS fill gives every test a known all-white start, so counts of other colours begin at
    // zero.
    MemoryDc(int width, int height, UINT bpp = 32) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, bpp, nullptr);
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
    }
    ~MemoryDc() {
        // Puts the original bitmap back before deleting the test bitmap, so the bitmap is no
        // longer selected into the DC when it is deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Pixels of `color` in the rectangle.
    int Count(COLORREF color, RECT r) const {
        // Compares each pixel exactly with `color` over the half-open rectangle, so RECT{2, 3, 11,
        // 9} covers 9 × 6 = 54 pixels.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == color;
        return n;
    }
    // The columns (left, right exclusive) where anything is not white.
    std::pair<int, int> InkColumns(int width, int height) const {
        // Starting with left at the width and right at zero means a blank bitmap answers {width,
        // 0}, with left past right. Each non-white pixel widens the span, whatever its row.
        int left = width, right = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        return {left, right};
    }
    // Public so the tests can pass the DC straight to the drawing calls.
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A negative height asks for a character height and a positive one for a cell height, as the Fonts
// tests check. A width of 0 keeps the font's own width.
HFONT Font(LONG height, LONG weight = FW_NORMAL, LONG width = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfWidth = width;
    return CreateFontIndirectW(&lf);
}

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    MemoryDc m(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(m.dc, red);
    // The pen is still the DC's initial black pen; only the brush is red.
    ASSERT_TRUE(Rectangle(m.dc, 2, 3, 12, 10));
    // The outline covers columns 2..11 and rows 3..9: right and bottom are outside.
    EXPECT_EQ(m.Count(kBlack, RECT{0, 0, 20, 20}), 2 * 10 + 2 * 5);
    // The fill is what lies inside the outline: columns 3..10 and rows 4..8, 8 × 5 pixels.
    EXPECT_EQ(m.Count(kRed, RECT{0, 0, 20, 20}), 8 * 5);
    EXPECT_EQ(GetPixel(m.dc, 11, 9), kBlack);
    EXPECT_EQ(GetPixel(m.dc, 12, 9), kWhite);
    EXPECT_EQ(GetPixel(m.dc, 11, 10), kWhite);
    // Without a pen the fill ends one pixel short on the right and bottom.
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    PatBlt(m.dc, 0, 0, 20, 20, WHITENESS);
    Rectangle(m.dc, 2, 3, 12, 10);
    // With NULL_PEN the fill covers columns 2..10 and rows 3..8, 9 × 6 = 54. The next line checks
    // that all of them lie in that rectangle.
    EXPECT_EQ(m.Count(kRed, RECT{0, 0, 20, 20}), 9 * 6);
    EXPECT_EQ(m.Count(kRed, RECT{2, 3, 11, 9}), 9 * 6);
    // Selects a stock brush first so the red brush is no longer selected when it is deleted.
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(Shapes, LineToLeavesTheLastPixelAndMovesThePosition) {
    MemoryDc m(20, 20);
    POINT before{};
    // Sets a known position so the next MoveToEx can report it.
    MoveToEx(m.dc, 1, 1, nullptr);
    ASSERT_TRUE(MoveToEx(m.dc, 3, 4, &before));
    EXPECT_EQ(before.x, 1);
    EXPECT_EQ(before.y, 1);
    // Draws row 4 from column 3 through 12, 10 pixels. The next call draws column 13 from row 4
    // through 8, 5 pixels, for 15 in all.
    LineTo(m.dc, 13, 4);
    LineTo(m.dc, 13, 9);
    EXPECT_EQ(m.Count(kBlack, RECT{0, 0, 20, 20}), 10 + 5);
    EXPECT_EQ(GetPixel(m.dc, 13, 4), kBlack);  // drawn by the second line
    // The end point of the last line stays undrawn.
    EXPECT_EQ(GetPixel(m.dc, 13, 9), kWhite);
    // LineTo moved the current position to its end point, (13, 9), and MoveToEx reports it.
    MoveToEx(m.dc, 0, 0, &before);
    EXPECT_EQ(before.x, 13);
    EXPECT_EQ(before.y, 9);
}

TEST(Shapes, FillRectTakesBrushesAndSystemColourNumbers) {
    MemoryDc m(10, 10);
    RECT r{1, 1, 4, 3};
    // A system colour index plus one is taken as a brush. The rectangle {1, 1, 4, 3} is 3 × 2
    // pixels.
    EXPECT_TRUE(FillRect(m.dc, &r, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(m.Count(GetSysColor(COLOR_HIGHLIGHT), RECT{0, 0, 10, 10}), 3 * 2);
    EXPECT_TRUE(FillRect(m.dc, &r, GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_EQ(m.Count(GetSysColor(COLOR_BTNFACE), RECT{0, 0, 10, 10}), 3 * 2);
    // A value that is neither a live handle nor a system colour number makes FillRect fail.
    EXPECT_FALSE(FillRect(m.dc, &r, reinterpret_cast<HBRUSH>(0x12345)));
}

TEST(Shapes, InvertRectAndDstInvertFlipEveryBit) {
    MemoryDc m(8, 8);
    SetPixel(m.dc, 2, 2, RGB(10, 20, 30));
    RECT r{0, 0, 4, 4};
    // Inverting flips each channel: 255 − 10 = 245, 255 − 20 = 235, 255 − 30 = 225. White becomes
    // black.
    InvertRect(m.dc, &r);
    EXPECT_EQ(GetPixel(m.dc, 2, 2), RGB(245, 235, 225));
    EXPECT_EQ(GetPixel(m.dc, 0, 0), kBlack);
    // (4, 4) lies on the exclusive right and bottom edges, so it is untouched.
    EXPECT_EQ(GetPixel(m.dc, 4, 4), kWhite);
    // A second inversion with DSTINVERT restores both the coloured pixel and the white ones.
    PatBlt(m.dc, 0, 0, 4, 4, DSTINVERT);
    EXPECT_EQ(GetPixel(m.dc, 2, 2), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(m.dc, 0, 0), kWhite);
}

TEST(Shapes, PatBltRefusesOperationsThatNeedASource) {
    MemoryDc m(4, 4);
    // SRCCOPY needs a source DC, which PatBlt does not take. BLACKNESS needs none.
    EXPECT_FALSE(PatBlt(m.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(PatBlt(m.dc, 0, 0, 4, 4, BLACKNESS));
    EXPECT_EQ(m.Count(kBlack, RECT{0, 0, 4, 4}), 16);
}

TEST(Shapes, PixelsOutsideTheBitmapAreInvalid) {
    MemoryDc m(4, 4);
    // SetPixel answers the colour it set.
    EXPECT_EQ(SetPixel(m.dc, 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(m.dc, 1, 2), RGB(1, 2, 3));
    // x = 4 is one past the last column of a 4-pixel-wide bitmap.
    EXPECT_EQ(GetPixel(m.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(m.dc, -1, 0, kRed), CLR_INVALID);
}

TEST(Bitmaps, SourceInvertTwiceRestoresTheDestination) {
    MemoryDc source(6, 6), dest(6, 6);
    // Only the diagonal (i, i) is coloured. At i = 3 its red is 3 × 40 = 120.
    for (int i = 0; i < 6; ++i) SetPixel(source.dc, i, i, RGB(i * 40, 200, 7));
    SetPixel(dest.dc, 3, 3, RGB(9, 9, 9));
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 6, 6, source.dc, 0, 0, SRCINVERT));
    EXPECT_EQ(GetPixel(dest.dc, 3, 3), RGB(9 ^ 120, 9 ^ 200, 9 ^ 7));
    // (0, 1) is off the diagonal and white in both bitmaps, and white XOR white is black.
    EXPECT_EQ(GetPixel(dest.dc, 0, 1), kBlack);  // white XOR white
    BitBlt(dest.dc, 0, 0, 6, 6, source.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(GetPixel(dest.dc, 3, 3), RGB(9, 9, 9));
    // After the second XOR, 35 of the 36 pixels are white again; the remaining one is the grey (9,
    // 9, 9).
    EXPECT_EQ(dest.Count(kWhite, RECT{0, 0, 6, 6}), 35);
}

struct RopCase {
    // The raster operation, and a function computing the colour it should leave from source `s`
    // and destination `d`.
    DWORD rop;
    COLORREF (*expected)(COLORREF s, COLORREF d);
};

class Rops : public ::testing::TestWithParam<RopCase> {};

TEST_P(Rops, CombineSourceAndDestination) {
    // Both colours mix set and clear bits in each channel, so AND, OR and XOR all give different
    // results.
    const COLORREF s = RGB(0x12, 0xA4, 0xF0), d = RGB(0x0F, 0x3C, 0x55);
    MemoryDc source(2, 2), dest(2, 2);
    SetPixel(source.dc, 1, 1, s);
    SetPixel(dest.dc, 1, 1, d);
    // A 1 × 1 transfer at (1, 1) only, so (0, 0) must stay white.
    ASSERT_TRUE(BitBlt(dest.dc, 1, 1, 1, 1, source.dc, 1, 1, GetParam().rop));
    EXPECT_EQ(GetPixel(dest.dc, 1, 1), GetParam().expected(s, d));
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), kWhite);  // outside the transfer
}

// The `& 0xFFFFFF` in the lambdas drops the top byte that `~` sets, since COLORREFs from GetPixel
// carry only three channels. SRCERASE is source AND NOT destination.
INSTANTIATE_TEST_SUITE_P(
    Common, Rops,
    ::testing::Values(RopCase{SRCCOPY, [](COLORREF s, COLORREF) { return s; }},
                      RopCase{SRCINVERT, [](COLORREF s, COLORREF d) { return s ^ d; }},
                      RopCase{SRCAND, [](COLORREF s, COLORREF d) { return s & d; }},
                      RopCase{SRCPAINT, [](COLORREF s, COLORREF d) { return s | d; }},
                      RopCase{NOTSRCCOPY, [](COLORREF s, COLORREF) { return ~s & 0xFFFFFF; }},
                      RopCase{SRCERASE, [](COLORREF s, COLORREF d) { return s & ~d & 0xFFFFFF; }},
                      RopCase{DSTINVERT, [](COLORREF, COLORREF d) { return ~d & 0xFFFFFF; }}));

TEST(Bitmaps, MonochromeSourcesTakeTheDestinationsColours) {
    // Each row of a monochrome bitmap is padded to 16 bits, so one row takes two bytes. 0x80 sets
    // the leftmost pixel and 0x40 the second one.
    const BYTE bits[4] = {0x80, 0, 0x40, 0};  // 2 rows: pixel 0 set, then pixel 1 set
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, bits);
    HDC monoDc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(monoDc, mono);
    MemoryDc dest(2, 2);
    SetTextColor(dest.dc, kRed);
    SetBkColor(dest.dc, RGB(0, 0, 255));
    BitBlt(dest.dc, 0, 0, 2, 2, monoDc, 0, 0, SRCCOPY);
    // Set bits take the background colour, clear bits the text colour.
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), kRed);
    // (1, 1) is the set bit of the second row.
    EXPECT_EQ(GetPixel(dest.dc, 1, 1), RGB(0, 0, 255));
    // Back to monochrome: the source's background colour becomes white.
    SetBkColor(dest.dc, kRed);
    // In this direction, pixels equal to the source DC's background colour (red) become white and
    // all others black: (1, 0) was red, (0, 0) blue.
    BitBlt(monoDc, 0, 0, 2, 2, dest.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDc, 1, 0), kWhite);
    EXPECT_EQ(GetPixel(monoDc, 0, 0), kBlack);
    // The monochrome bitmap is deselected before the DC and bitmap are deleted.
    SelectObject(monoDc, old);
    DeleteDC(monoDc);
    DeleteObject(mono);
}

TEST(Bitmaps, GetObjectDescribesThem) {
    struct Case {
        int width, height;
        UINT bpp;
        LONG widthBytes;
    };
    // Monochrome rows are padded to 16 bits: 10 pixels need 2 bytes, and 17 pixels need 3 bytes,
    // padded to 4. At 32 bits, 5 pixels take 5 × 4 = 20 bytes.
    for (Case c : {Case{10, 3, 1, 2}, Case{17, 4, 1, 4}, Case{5, 7, 32, 20}}) {
        HBITMAP b = CreateBitmap(c.width, c.height, 1, c.bpp, nullptr);
        BITMAP bm{};
        ASSERT_EQ(GetObjectW(b, sizeof(bm), &bm), int(sizeof(bm)));
        EXPECT_EQ(bm.bmWidth, c.width);
        EXPECT_EQ(bm.bmHeight, c.height);
        EXPECT_EQ(bm.bmBitsPixel, c.bpp);
        EXPECT_EQ(bm.bmWidthBytes, c.widthBytes);
        EXPECT_TRUE(DeleteObject(b));
        // A deleted handle is no longer found.
        EXPECT_EQ(GetObjectW(b, sizeof(bm), &bm), 0);
    }
    // An 8-bit depth is refused with nullptr.
    EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
}

TEST(Bitmaps, CompatibleBitmapsFollowTheDc) {
    MemoryDc colour(2, 2);
    HDC fresh = CreateCompatibleDC(nullptr);  // holds its 1 × 1 monochrome bitmap
    BITMAP bm{};
    // A compatible bitmap takes the depth of the bitmap selected into the DC, so it is 32 bits
    // here and 1 bit for the fresh DC.
    HBITMAP a = CreateCompatibleBitmap(colour.dc, 3, 3);
    HBITMAP b = CreateCompatibleBitmap(fresh, 3, 3);
    GetObjectW(a, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    GetObjectW(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(a);
    DeleteObject(b);
    DeleteDC(fresh);
}

TEST(Objects, StockObjectsExistAndSurviveDeletion) {
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                  WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT}) {
        HGDIOBJ o = GetStockObject(i);
        ASSERT_NE(o, nullptr) << i;
        // Deleting a stock object leaves it in place: the same handle comes back and still
        // describes itself. GetObjectW with no buffer answers its size.
        DeleteObject(o);
        EXPECT_EQ(GetStockObject(i), o);
        EXPECT_GT(GetObjectW(o, 0, nullptr), 0) << i;
    }
    LOGBRUSH lb{};
    GetObjectW(GetStockObject(GRAY_BRUSH), sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
    // A number with no stock object answers nullptr.
    EXPECT_EQ(GetStockObject(9), nullptr);
}

TEST(Objects, SelectObjectAnswersThePreviousOne) {
    MemoryDc m(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(m.dc, pen);
    // A new DC starts with the stock black pen.
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(m.dc, old), pen);
    // A value that is not a handle selects nothing and answers nullptr.
    EXPECT_EQ(SelectObject(m.dc, reinterpret_cast<HGDIOBJ>(0x999)), nullptr);
    DeleteObject(pen);
}

TEST(Fonts, HeightsAreCharacterOrCellHeights) {
    MemoryDc m(2, 2);
    // For each size, the two fonts give a character height (negative) and a cell height
    // (positive).
    for (int size : {9, 12, 16, 24}) {
        HFONT character = Font(-size), cellFont = Font(size);
        TEXTMETRICW a{}, b{};
        SelectObject(m.dc, character);
        GetTextMetricsW(m.dc, &a);
        SelectObject(m.dc, cellFont);
        GetTextMetricsW(m.dc, &b);
        // A character height leaves the leading on top; a cell height includes it.
        EXPECT_EQ(a.tmHeight, a.tmAscent + a.tmDescent);
        // The internal leading is what the font adds above the requested character height.
        EXPECT_EQ(a.tmInternalLeading, a.tmHeight - size);
        EXPECT_GT(a.tmHeight, size);
        // A cell height is met within one pixel of rounding, never above it.
        EXPECT_LE(b.tmHeight, size);
        EXPECT_GE(b.tmHeight, size - 1);
        SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(character);
        DeleteObject(cellFont);
    }
}

TEST(Fonts, WeightAndWidthChangeTheExtent) {
    MemoryDc m(2, 2);
    const char16_t* text = u"Schedule 12:30";
    auto extent = [&](HFONT f) {
        SelectObject(m.dc, f);
        SIZE s{};
        // 14 is the length of `text`.
        GetTextExtentPoint32W(m.dc, text, 14, &s);
        return s;
    };
    // FW_SEMIBOLD (600) counts as bold and FW_MEDIUM (500) does not, so only `bold` should be
    // wider.
    HFONT regular = Font(-12), bold = Font(-12, FW_SEMIBOLD), light = Font(-12, FW_MEDIUM);
    // lfWidth 4 and 12 scale the glyphs horizontally around the regular width.
    HFONT narrow = Font(-12, FW_NORMAL, 4), wide = Font(-12, FW_NORMAL, 12);
    EXPECT_GT(extent(bold).cx, extent(regular).cx);
    EXPECT_EQ(extent(light).cx, extent(regular).cx);  // below 600 is not bold
    EXPECT_LT(extent(narrow).cx, extent(regular).cx);
    EXPECT_GT(extent(wide).cx, extent(regular).cx);
    EXPECT_EQ(extent(narrow).cy, extent(regular).cy);  // only the width is scaled
    TEXTMETRICW tm{};
    SelectObject(m.dc, wide);
    GetTextMetricsW(m.dc, &tm);
    // The average character width follows the requested lfWidth to within a pixel.
    EXPECT_NEAR(tm.tmAveCharWidth, 12, 1);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    for (HFONT f : {regular, bold, light, narrow, wide}) DeleteObject(f);
}

TEST(Fonts, ExtentsAddUpWithoutKerning) {
    MemoryDc m(2, 2);
    // These measurements use the font the fresh DC starts with.
    SIZE ab{}, a{}, b{}, none{};
    GetTextExtentPoint32W(m.dc, u"AV", 2, &ab);
    GetTextExtentPoint32W(m.dc, u"A", 1, &a);
    GetTextExtentPoint32W(m.dc, u"V", 1, &b);
    GetTextExtentPoint32W(m.dc, u"", 0, &none);
    // The pair extent equals the sum of the parts, so nothing is subtracted for a pair like "AV".
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_EQ(none.cx, 0);
    TEXTMETRICW tm{};
    GetTextMetricsW(m.dc, &tm);
    // An empty string has no width but still reports the font's full height.
    EXPECT_EQ(none.cy, tm.tmHeight);
}

TEST(Text, ChineseCharactersComeFromTheFallbackFont) {
    MemoryDc m(40, 20);
    // Transparent mode draws only glyph pixels, so InkColumns sees just the ink.
    SetBkMode(m.dc, TRANSPARENT);
    ExtTextOutW(m.dc, 0, 0, 0, nullptr, u"\u95F9\u949F", 2, nullptr);
    auto [left, right] = m.InkColumns(40, 20);
    EXPECT_LT(left, 3);
    EXPECT_GT(right, 16);  // two ideographs of a 12-pixel font
}

class Alignment : public ::testing::TestWithParam<UINT> {};

TEST_P(Alignment, PlacesTheLineInTheRectangle) {
    MemoryDc m(100, 20);
    SetBkMode(m.dc, TRANSPARENT);
    SIZE s{};
    GetTextExtentPoint32W(m.dc, u"Wake", 4, &s);
    RECT r{10, 0, 90, 20};
    DrawTextW(m.dc, u"Wake", -1, &r, GetParam() | DT_SINGLELINE);
    auto [left, right] = m.InkColumns(100, 20);
    // DT_LEFT is 0, so neither test matches and the line starts at 10. For centring in the
    // 80-pixel box with s.cx = 30, the start is 10 + 25 = 35.
    int start = GetParam() & DT_RIGHT    ? 90 - s.cx
                : GetParam() & DT_CENTER ? 10 + (80 - s.cx) / 2
                                         : 10;
    // The ink starts within a pixel or two of the pen position ('W' has no bearing to speak of).
    EXPECT_NEAR(left, start, 2);
    EXPECT_NEAR(right, start + s.cx, 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, Alignment,
                         ::testing::Values(UINT(DT_LEFT), UINT(DT_CENTER), UINT(DT_RIGHT)));

TEST(Text, DrawTextAnswersItsHeightAndMeasures) {
    MemoryDc m(100, 100);
    TEXTMETRICW tm{};
    GetTextMetricsW(m.dc, &tm);
    RECT r{5, 5, 95, 95};
    // Without DT_SINGLELINE the newlines break the text into three lines, and the answer is their
    // total height.
    EXPECT_EQ(DrawTextW(m.dc, u"one\ntwo\nthree", -1, &r, DT_LEFT), 3 * tm.tmHeight);
    SIZE s{};
    GetTextExtentPoint32W(m.dc, u"Options", 7, &s);
    RECT calc{5, 5, 6, 6};
    // The '&' prefix is not measured, so the calculated width equals that of "Options". The
    // rectangle grows from its top-left corner to fit.
    EXPECT_EQ(DrawTextW(m.dc, u"&Options", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(calc.right, 5 + s.cx);
    EXPECT_EQ(calc.bottom, 5 + tm.tmHeight);
    // DT_CALCRECT draws nothing.
    PatBlt(m.dc, 0, 0, 100, 100, WHITENESS);
    DrawTextW(m.dc, u"Options", -1, &calc, DT_CALCRECT);
    // Every pixel is still white after the DT_CALCRECT call.
    EXPECT_EQ(m.Count(kWhite, RECT{0, 0, 100, 100}), 100 * 100);
    // Vertically centred: the answer is where the text ends below the top.
    RECT box{0, 0, 100, 40};
    // The line is placed (40 − h) / 2 below the top, and the answer adds its height h. With h = 15
    // that gives 12 + 15 = 27.
    EXPECT_EQ(DrawTextW(m.dc, u"x", -1, &box, DT_SINGLELINE | DT_VCENTER),
              (40 - tm.tmHeight) / 2 + tm.tmHeight);
}

TEST(Text, OpaqueModeFillsTheCellAndTransparentDoesNot) {
    MemoryDc m(60, 20);
    SIZE s{};
    GetTextExtentPoint32W(m.dc, u"ab", 2, &s);
    SetBkColor(m.dc, kRed);
    SetBkMode(m.dc, TRANSPARENT);
    ExtTextOutW(m.dc, 1, 1, 0, nullptr, u"ab", 2, nullptr);
    // In transparent mode the red background colour is never used.
    EXPECT_EQ(m.Count(kRed, RECT{0, 0, 60, 20}), 0);
    SetBkMode(m.dc, OPAQUE);
    PatBlt(m.dc, 0, 0, 60, 20, WHITENESS);
    ExtTextOutW(m.dc, 1, 1, 0, nullptr, u"ab", 2, nullptr);
    int red = m.Count(kRed, RECT{0, 0, 60, 20});
    // Opaque mode fills the cell background in red except under glyph pixels, so red covers more
    // than half of the s.cx × s.cy cell but not all of it.
    EXPECT_GT(red, s.cx * s.cy / 2);
    EXPECT_LT(red, s.cx * s.cy);
    // No red appears right of or below the cell that starts at (1, 1).
    EXPECT_EQ(m.Count(kRed, RECT{1 + s.cx, 0, 60, 20}), 0);
    EXPECT_EQ(m.Count(kRed, RECT{0, 1 + s.cy, 60, 20}), 0);
}

TEST(Text, ExtTextOutClipsAndFillsItsRectangle) {
    MemoryDc m(60, 20);
    SetBkMode(m.dc, TRANSPARENT);
    SetBkColor(m.dc, RGB(0, 255, 0));
    RECT r{0, 0, 8, 20};
    // ETO_OPAQUE fills `r` with the background colour even in transparent mode, and ETO_CLIPPED
    // stops "MMMM" at x = 8.
    ExtTextOutW(m.dc, 2, 2, ETO_OPAQUE | ETO_CLIPPED, &r, u"MMMM", 4, nullptr);
    // Columns 8..59 over 20 rows, 52 × 20 pixels, are untouched.
    EXPECT_EQ(m.Count(kWhite, RECT{8, 0, 60, 20}), 52 * 20);
    EXPECT_GT(m.Count(RGB(0, 255, 0), r), 0);
    EXPECT_EQ(m.Count(kWhite, r), 0);  // the opaque rectangle or ink everywhere
}

TEST(SystemColours, HaveBrushesOfTheirColour) {
    for (int i : {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNTEXT,
                  COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT, COLOR_BTNHIGHLIGHT,
                  COLOR_3DDKSHADOW, COLOR_3DLIGHT}) {
        LOGBRUSH lb{};
        // Each listed index must have a brush whose colour matches its system colour.
        ASSERT_GT(GetObjectW(GetSysColorBrush(i), sizeof(lb), &lb), 0) << i;
        EXPECT_EQ(lb.lbColor, GetSysColor(i)) << i;
        // Each call answers the same brush handle rather than a new one.
        EXPECT_EQ(GetSysColorBrush(i), GetSysColorBrush(i));
    }
    EXPECT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
}

class ScreenMetrics : public platform::testing::TempDeviceTest {
protected:
    // The screen size these tests expect GetSystemMetrics to report.
    hw::DeviceConfig Config() const override {
        hw::DeviceConfig c;
        c.screenWidth = 480;
        c.screenHeight = 640;
        return c;
    }
};

TEST_F(ScreenMetrics, ComeFromTheDeviceProfile) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
}

struct IntersectCase {
    RECT a, b;
    BOOL overlaps;
    RECT result;
};

TEST(Rects, IntersectKeepsTheCommonPartOrEmpties) {
    // Right and bottom are exclusive, so boxes that only touch share no pixel, and a zero-width
    // box meets nothing.
    const IntersectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},  // touching edges only
        {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
        {{0, 0, 0, 10}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Filled with nines so the expected zeros prove IntersectRect wrote the empty result.
        RECT out{9, 9, 9, 9};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.overlaps);
        EXPECT_TRUE(EqualRect(&out, &c.result))
            << out.left << "," << out.top << "," << out.right << "," << out.bottom;
    }
}

TEST(Rects, MoveGrowAndHitTest) {
    RECT r{};
    SetRect(&r, 1, 2, 11, 12);
    // Moving (1, 2, 11, 12) by (3, −2) gives (4, 0, 14, 10).
    OffsetRect(&r, 3, -2);
    RECT moved{4, 0, 14, 10};
    EXPECT_TRUE(EqualRect(&r, &moved));
    // Growing by 2 on each side and shrinking by 1 at top and bottom gives (2, 1, 16, 9).
    InflateRect(&r, 2, -1);
    RECT grown{2, 1, 16, 9};
    EXPECT_TRUE(EqualRect(&r, &grown));
    // Left and top are inside, right and bottom are not.
    EXPECT_TRUE(PtInRect(&r, POINT{2, 1}));
    EXPECT_FALSE(PtInRect(&r, POINT{16, 5}));
    EXPECT_FALSE(PtInRect(&r, POINT{5, 9}));
    EXPECT_TRUE(PtInRect(&r, POINT{15, 8}));
    SetRectEmpty(&r);
    EXPECT_TRUE(IsRectEmpty(&r));
}

}  // namespace
