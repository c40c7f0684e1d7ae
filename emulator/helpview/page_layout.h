// The help page laid out for a screen: its blocks wrapped into lines of the
// given width, each line a list of pieces of text in one style at their
// places. The measuring is handed in, so the layout is the same on the device
// and in a test with made-up font metrics.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "html_page.h"

namespace helpview {

struct TextStyle {
    int heading = 0;  // 1 to 6 for a heading's text, 0 for body text
    bool bold = false;
    bool operator==(const TextStyle&) const = default;
};

struct Piece {
    std::u16string text;
    TextStyle style;
    int x = 0;
    bool operator==(const Piece&) const = default;
};

struct Line {
    std::vector<Piece> pieces;
    int y = 0;  // the line's top
    int height = 0;
};

struct LayoutMetrics {
    int width = 0;   // of the text area
    int indent = 0;  // per list level: a marker sits in the level's indent
    int gap = 0;     // between blocks
    std::function<int(std::u16string_view, TextStyle)> measure;
    std::function<int(TextStyle)> lineHeight;
};

struct PageLayout {
    std::vector<Line> lines;
    int height = 0;  // from the first line's top to the last one's bottom
};

// Wraps the page's blocks at spaces (a word wider than the line is broken
// between characters, as text without spaces is) and stacks them.
PageLayout LayOut(const Page& page, const LayoutMetrics& metrics);

}  // namespace helpview
