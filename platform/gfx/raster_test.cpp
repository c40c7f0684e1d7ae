// The drawing engine's primitives, on bare surfaces.
#include "raster.h"

#include <gtest/gtest.h>

namespace platform::gdi {
namespace {

int CountColor(const Surface& s, Pixel color) {
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) n += s.At(x, y) == color;
    return n;
}

// Every one of the 256 operations follows its truth table, fast paths included.
TEST(Rop3, EveryOperationFollowsItsTruthTable) {
    for (int index = 0; index < 256; ++index) {
        for (int bits = 0; bits < 8; ++bits) {
            Pixel p = (bits & 4) ? kPixelMask : 0;
            Pixel s = (bits & 2) ? kPixelMask : 0;
            Pixel d = (bits & 1) ? kPixelMask : 0;
            Pixel expected = ((index >> bits) & 1) ? kPixelMask : 0;
            ASSERT_EQ(Rop3(std::uint8_t(index), p, s, d), expected)
                << "operation " << index << " for P,S,D bits " << bits;
        }
    }
}

TEST(Rop3, WorksOnEachBitOfAColour) {
    const Pixel s = 0x12A4F0, d = 0x0F0F33, p = 0x808080;
    EXPECT_EQ(Rop3(0x66, p, s, d), s ^ d);
    EXPECT_EQ(Rop3(0x88, p, s, d), s & d);
    EXPECT_EQ(Rop3(0xEE, p, s, d), s | d);
    EXPECT_EQ(Rop3(0x5A, p, s, d), p ^ d);
    EXPECT_EQ(Rop3(0x33, p, s, d), ~s & kPixelMask);
    EXPECT_EQ(Rop3(0xBB, p, s, d), (~s | d) & kPixelMask);  // MERGEPAINT, by the table
}

struct LineCase {
    int x0, y0, x1, y1;
    int pixels;  // how many the line sets: all but its end point
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, LeaveOutTheEndPoint) {
    const LineCase& c = GetParam();
    Surface s(20, 20);
    DrawLine(s, c.x0, c.y0, c.x1, c.y1, s.Bounds(), 0xFFFFFF, 1);
    EXPECT_EQ(CountColor(s, 0xFFFFFF), c.pixels);
    EXPECT_EQ(s.At(c.x0, c.y0), c.pixels ? 0xFFFFFFu : 0u);
    EXPECT_EQ(s.At(c.x1, c.y1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Directions, Lines,
                         ::testing::Values(LineCase{2, 5, 12, 5, 10}, LineCase{12, 5, 2, 5, 10},
                                           LineCase{4, 1, 4, 15, 14}, LineCase{1, 1, 9, 9, 8},
                                           LineCase{9, 1, 1, 9, 8}, LineCase{1, 2, 17, 7, 16},
                                           LineCase{3, 3, 3, 3, 0}));

TEST(Raster, FillStopsAtTheClipAndTheSurface) {
    Surface s(10, 10);
    FillArea(s, Rect{-5, -5, 20, 20}, Rect{2, 3, 6, 8}, 0x00FF00);
    EXPECT_EQ(CountColor(s, 0x00FF00), 4 * 5);
    EXPECT_EQ(s.At(2, 3), 0x00FF00u);
    EXPECT_EQ(s.At(6, 3), 0u);
    EXPECT_EQ(s.At(2, 8), 0u);
}

TEST(Raster, BlitWithinOneSurfaceScrollsBothWays) {
    for (int direction : {-1, 1}) {
        Surface s(4, 8);
        for (int y = 0; y < 8; ++y) FillArea(s, Rect{0, y, 4, y + 1}, s.Bounds(), Pixel(y + 1));
        // Move rows 2..5 by two rows up or down.
        BlitArea(s, Rect{0, 2 + 2 * direction, 4, 6 + 2 * direction}, s.Bounds(), s, 0, 2, 0, 0xCC);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.At(1, 2 + 2 * direction + i), Pixel(3 + i));
    }
}

TEST(Raster, BlendRoundsHalfCoverage) {
    Surface s(2, 1);
    FillArea(s, s.Bounds(), s.Bounds(), 0xFFFFFF);
    const std::uint8_t mask[2] = {128, 255};
    BlendMask(s, 0, 0, 2, 1, mask, s.Bounds(), 0x000000);
    // 255 × 127 / 255 = 127 for each channel: what is left of the white.
    EXPECT_EQ(s.At(0, 0), 0x7F7F7Fu);
    EXPECT_EQ(s.At(1, 0), 0u);
}

TEST(Raster, FocusFrameDrawnTwiceVanishes) {
    Surface s(12, 9);
    FillArea(s, s.Bounds(), s.Bounds(), 0x336699);
    DottedFrame(s, Rect{1, 1, 11, 8}, s.Bounds());
    int changed = 12 * 9 - CountColor(s, 0x336699);
    EXPECT_GT(changed, 10);
    EXPECT_LT(changed, 2 * 10 + 2 * 5);  // dotted: about half of the frame's 30 pixels
    DottedFrame(s, Rect{1, 1, 11, 8}, s.Bounds());
    EXPECT_EQ(CountColor(s, 0x336699), 12 * 9);
}

}  // namespace
}  // namespace platform::gdi
