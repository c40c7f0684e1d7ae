// Laying out DrawTextW's text: prefix characters, line breaks and word wrap.
// Pure logic over a measuring function, so that it can be tested by itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gdi {

struct TextLine {
    std::u32string text;
    int width = 0;
    int underline = -1;  // index of the character a prefix '&' marked, or -1
};

struct LayoutOptions {
    bool singleLine = false;
    bool wordBreak = false;
    bool prefixes = true;  // '&' marks the next character; "&&" is one '&'
    int maxWidth = 0;      // for word breaks
};

// Splits `text` into the lines DrawTextW draws.
std::vector<TextLine> LayoutText(std::u32string_view text, const LayoutOptions& options,
                                 const std::function<int(std::u32string_view)>& measure);

}  // namespace platform::gdi
