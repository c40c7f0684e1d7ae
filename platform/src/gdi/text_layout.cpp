/*
 * Turns a string into the lines DrawTextW draws. It splits at line breaks unless singleLine is
 * set, strips '&' prefixes from each line while recording the marked character, optionally wraps
 * at spaces against maxWidth, and finally measures every resulting line. All widths come from the
 * caller's measure function, so no font is involved here.
 */
#include "text_layout.h"

namespace platform::gdi {
namespace {

// Removes prefix marks from one line and says which character was marked.
TextLine StripPrefixes(std::u32string_view line, bool prefixes) {
    TextLine out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // "E&xit" becomes "Exit" with underline 1, and "&&" keeps one '&' without marking it. When
        // there are several marks, the last one wins.
        if (prefixes && line[i] == U'&' && i + 1 < line.size()) {
            ++i;
            if (line[i] != U'&') out.underline = int(out.text.size());
        } else if (prefixes && line[i] == U'&') {
            continue;  // a trailing '&' marks nothing and is not shown
        }
        out.text.push_back(line[i]);
    }
    return out;
}

// Breaks one line at spaces so that each part fits `maxWidth`; a word wider
// than that stays whole on a line of its own.
void Wrap(TextLine line, int maxWidth, const std::function<int(std::u32string_view)>& measure,
          std::vector<TextLine>& out) {
    std::u32string_view rest = line.text;
    int offset = 0;
    while (true) {
        // Breaking stops once the rest fits, or when it has no space left to break at.
        if (measure(rest) <= maxWidth || rest.find(U' ') == std::u32string_view::npos) break;
        std::size_t cut = 0;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] != U' ') continue;
            // This finds the last space before which the text still fits. For "aa bb cc dd" at 50
            // with 10-pixel characters: the space at 2 fits (20), the space at 5 fits (50), and
            // the space at 8 overflows (80), so the cut is at 5.
            if (measure(rest.substr(0, i)) > maxWidth) break;
            cut = i;
        }
        // When even the first word is too wide, the cut goes at the first space, and that word
        // stands alone.
        if (cut == 0) cut = rest.find(U' ');
        TextLine part;
        part.text = std::u32string(rest.substr(0, cut));
        // The marked index is moved into this part's coordinates only when it falls inside the
        // part.
        if (line.underline >= offset && line.underline < offset + int(cut))
            part.underline = line.underline - offset;
        out.push_back(std::move(part));
        std::size_t next = cut;
        while (next < rest.size() && rest[next] == U' ') ++next;
        rest = rest.substr(next);
        offset += int(next);
    }
    TextLine last;
    last.text = std::u32string(rest);
    if (line.underline >= offset) last.underline = line.underline - offset;
    out.push_back(std::move(last));
}

}  // namespace

std::vector<TextLine> LayoutText(std::u32string_view text, const LayoutOptions& options,
                                 const std::function<int(std::u32string_view)>& measure) {
    std::vector<std::u32string_view> raw;
    if (options.singleLine) {
        raw.push_back(text);
    } else {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            // A break is \r, \n, or a \r\n pair counted as one. "a\r\nb\n" gives "a", "b" and an
            // empty last line.
            if (i < text.size() && text[i] != U'\n' && text[i] != U'\r') continue;
            raw.push_back(text.substr(start, i - start));
            if (i + 1 < text.size() && text[i] == U'\r' && text[i + 1] == U'\n') ++i;
            start = i + 1;
        }
    }
    std::vector<TextLine> lines;
    for (std::u32string_view r : raw) {
        TextLine line = StripPrefixes(r, options.prefixes);
        if (options.singleLine)
            std::erase_if(line.text, [](char32_t c) { return c == U'\r' || c == U'\n'; });
        if (options.wordBreak && !options.singleLine)
            Wrap(std::move(line), options.maxWidth, measure, lines);
        else
            lines.push_back(std::move(line));
    }
    // Widths are measured only after wrapping, on each final line's text.
    for (TextLine& l : lines) l.width = measure(l.text);
    return lines;
}

}  // namespace platform::gdi
