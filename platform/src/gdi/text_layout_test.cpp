/*
 * Table-driven tests of LayoutText using 10-pixel characters, so a line's expected width is ten
 * times its length. Each case gives the options, the expected lines, and the line and index that
 * should carry the underline. Every other line must report -1.
 */
#include "text_layout.h"

#include <gtest/gtest.h>

namespace platform::gdi {
namespace {

// Every character is 10 pixels wide.
int Fixed(std::u32string_view t) {
    return int(t.size()) * 10;
}

struct LayoutCase {
    const char32_t* text;
    bool singleLine;
    bool wordBreak;
    bool prefixes;
    int maxWidth;
    std::vector<std::u32string> lines;
    int underlinedLine;  // -1: none
    int underlined;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, SplitsAndMarks) {
    const LayoutCase& c = GetParam();
    // The initialiser order must match LayoutOptions's field order.
    LayoutOptions o{c.singleLine, c.wordBreak, c.prefixes, c.maxWidth};
    auto lines = LayoutText(c.text, o, Fixed);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, c.lines[i]) << "line " << i;
        EXPECT_EQ(lines[i].width, Fixed(c.lines[i]));
        // The underline is checked on every line, so an unexpected mark on any other line fails.
        EXPECT_EQ(lines[i].underline, int(i) == c.underlinedLine ? c.underlined : -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{U"&File", true, false, true, 0, {U"File"}, 0, 0},
        LayoutCase{U"Save && E&xit", true, false, true, 0, {U"Save & Exit"}, 0, 8},
        LayoutCase{U"&File", true, false, false, 0, {U"&File"}, -1, 0},
        LayoutCase{U"one\r\ntwo\nthree", false, false, true, 0, {U"one", U"two", U"three"}, -1, 0},
        LayoutCase{U"one\r\ntwo", true, false, true, 0, {U"onetwo"}, -1, 0},
        LayoutCase{U"aa bb cc dd", false, true, true, 50, {U"aa bb", U"cc dd"}, -1, 0},
        LayoutCase{U"aa bb &cc dd", false, true, true, 50, {U"aa bb", U"cc dd"}, 1, 0},
        LayoutCase{U"longword x", false, true, true, 30, {U"longword", U"x"}, -1, 0},
        LayoutCase{U"fits", false, true, true, 40, {U"fits"}, -1, 0}));

}  // namespace
}  // namespace platform::gdi
