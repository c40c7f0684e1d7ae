/*
 * Checks LayOut on pages read by ParseHtml, with made-up metrics where a width is a count of
 * characters, so every expected x and y can be worked out by hand. Describe prints each line's top
 * and where each of its pieces starts. A table covers wrapping, cutting, styles and list indents;
 * two more tests check the gaps between blocks, the page's height, and that no line passes the
 * width at many widths.
 */
#include "page_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "utf16.h"

namespace helpview {
namespace {

// Made-up metrics: every character of body text is one unit wide and one
// high, a heading's characters are two wide and two high.
LayoutMetrics Metrics(int width, int indent = 2, int gap = 0) {
    LayoutMetrics m;
    m.width = width;
    m.indent = indent;
    m.gap = gap;
    m.measure = [](std::u16string_view text, TextStyle style) {
        // The count is of UTF-16 units, so a surrogate pair is two wide: at width 2, "a" and the
        // pair cannot share a line.
        return int(text.size()) * (style.heading ? 2 : 1);
    };
    // A heading line is two high, so the line after "<h2>Head</h2>" starts at y 2.
    m.lineHeight = [](TextStyle style) { return style.heading ? 2 : 1; };
    return m;
}

// The layout as text: one entry per line, "y:" and then each piece as
// "x=text", bold pieces in asterisks.
std::string Describe(const PageLayout& layout) {
    std::string out;
    for (const Line& line : layout.lines) {
        if (!out.empty()) out += " | ";
        out += std::to_string(line.y) + ":";
        for (const Piece& piece : line.pieces) {
            std::string text = hw::Utf16ToUtf8(piece.text);
            // A space that starts a piece is inside its asterisks, as "1=* bold*".
            out +=
                " " + std::to_string(piece.x) + "=" + (piece.style.bold ? "*" + text + "*" : text);
        }
    }
    return out;
}

struct LayoutCase {
    const char* name;
    const char* html;
    int width;
    const char* lines;
};

// In "bullets stand in the indent", depth 1 times indent 2 puts the text at x 2, and the marker
// goes at 2 - 2 = 0.
const LayoutCase kLayoutCases[] = {
    {"a short paragraph", "<p>one two</p>", 20, "0: 0=one two"},
    {"wrapped at spaces", "<p>aaa bbb ccc ddd eee</p>", 10,
     "0: 0=aaa bbb | 1: 0=ccc ddd | 2: 0=eee"},
    {"a word that fills the line exactly", "<p>abcde fghij</p>", 5, "0: 0=abcde | 1: 0=fghij"},
    {"a word wider than the line is cut", "<p>abcdefghij k</p>", 4,
     "0: 0=abcd | 1: 0=efgh | 2: 0=ij k"},
    {"text without spaces is cut anywhere", "<p>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</p>", 2,
     "0: 0=\xE6\x97\xA5\xE6\x9C\xAC | 1: 0=\xE8\xAA\x9E"},
    {"a pair of surrogates stays whole", "<p>a&#x1F600;</p>", 2, "0: 0=a | 1: 0=\U0001F600"},
    {"line breaks", "<p>a<br>b c<br><br>d</p>", 20, "0: 0=a | 1: 0=b c | 2: 0=d"},
    {"bold pieces in a line", "<p>a <b>bold</b> c</p>", 20, "0: 0=a 1=* bold* 6= c"},
    {"a word that changes style is not broken", "<p>xx ab<b>cd</b></p>", 5,
     "0: 0=xx | 1: 0=ab 2=*cd*"},
    {"headings are bigger", "<h2>Head</h2><p>text</p>", 20, "0: 0=*Head* | 2: 0=text"},
    {"a heading wraps in its own size", "<h1>aa bb</h1>", 8, "0: 0=*aa* | 2: 0=*bb*"},
    {"bullets stand in the indent", "<ul><li>one two three</li><li>four</li></ul>", 10,
     "0: 0=\u2022 2=one two | 1: 2=three | 2: 0=\u2022 2=four"},
    {"numbers and a nested list", "<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>", 10,
     "0: 0=1. 2=a | 1: 2=\u25E6 4=b | 2: 0=2. 2=c"},
    {"a paragraph of an item lines up with its text", "<ul><li>a<p>b</p></li></ul>", 10,
     "0: 0=\u2022 2=a | 1: 2=b"},
    {"empty blocks take no room", "<p></p><p> </p><ul></ul><p>x</p>", 10, "0: 0=x"},
};

TEST(PageLayoutTest, WrapsAndStacksTheBlocks) {
    for (const LayoutCase& c : kLayoutCases)
        EXPECT_EQ(Describe(LayOut(ParseHtml(c.html), Metrics(c.width))), c.lines) << c.name;
}

TEST(PageLayoutTest, BlocksAreApartByTheGapAndTheHeightCoversEveryLine) {
    // At width 2 with gap 3: "T" is 2 wide and 2 high at y 0; the gap puts "a" at 5, "b" wraps to
    // 6, the gap puts "c" at 10, and the height is 11.
    PageLayout layout = LayOut(ParseHtml("<h1>T</h1><p>a b</p><p>c</p>"), Metrics(2, 2, 3));
    EXPECT_EQ(Describe(layout), "0: 0=*T* | 5: 0=a | 6: 0=b | 10: 0=c");
    EXPECT_EQ(layout.height, 11);
    // An empty page has no lines, so its height stays 0.
    EXPECT_EQ(LayOut(ParseHtml(""), Metrics(10)).height, 0);
}

TEST(PageLayoutTest, NoLineIsWiderThanTheScreenAtAnyWidth) {
    Page page = ParseHtml(
        "<h3>Hushwarden</h3><p>changes your phone's state at set times.</p>"
        "<ul><li><b>Start</b>: a picture and the start time;</li>"
        "<li>Supercalifragilisticexpialidocious</li></ul>");
    // Widths 1 and 3 are narrower than some words, and width 1 is narrower than a heading
    // character, which is two wide.
    for (int width : {1, 3, 7, 12, 30, 200}) {
        PageLayout layout = LayOut(page, Metrics(width));
        for (const Line& line : layout.lines) {
            ASSERT_FALSE(line.pieces.empty()) << width;
            const Piece& last = line.pieces.back();
            // A single character wider than the line is the one exception.
            int right = last.x + int(last.text.size()) * (last.style.heading ? 2 : 1);
            // A lone piece of one character is allowed past the edge, since Fitting takes at least
            // one character on an empty line.
            bool oneCharacter = line.pieces.size() == 1 && last.text.size() == 1;
            EXPECT_TRUE(right <= width || oneCharacter)
                << width << ": " << hw::Utf16ToUtf8(last.text);
        }
    }
}

}  // namespace
}  // namespace helpview
