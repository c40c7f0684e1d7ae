#include "page_layout.h"

#include <algorithm>

namespace helpview {
namespace {

struct Part {
    std::u16string text;
    TextStyle style;
};

// What a line may break after: text between spaces, in parts of one style
// each (a word may change style in its middle); `space` says whether a space
// came before it, `breakAfter` whether a line break follows it.
struct Word {
    std::vector<Part> parts;
    bool space = false;
    bool breakAfter = false;
};

std::vector<Word> Words(const Block& block) {
    std::vector<Word> words;
    bool space = false;
    bool heading = block.kind == BlockKind::Heading;
    for (const Run& run : block.runs) {
        TextStyle style{heading ? block.level : 0, heading || run.bold};
        for (char16_t c : run.text) {
            if (c == u' ') {
                space = true;
            } else if (c == u'\n') {
                if (!words.empty()) words.back().breakAfter = true;
                space = false;
            } else {
                bool newLine = !words.empty() && words.back().breakAfter;
                if (words.empty() || space || newLine)
                    words.push_back(Word{{}, space && !words.empty() && !newLine, false});
                std::vector<Part>& parts = words.back().parts;
                if (parts.empty() || parts.back().style != style) parts.push_back(Part{u"", style});
                parts.back().text += c;
                space = false;
            }
        }
    }
    return words;
}

// Puts the words of one block into lines that start at `left`.
class LineFiller {
public:
    LineFiller(const LayoutMetrics& metrics, PageLayout& out, int left)
        : m_(metrics), out_(out), left_(left), x_(left) {}

    void Add(const Word& word) {
        bool space = word.space && !line_.pieces.empty();
        int width = space ? m_.measure(u" ", word.parts[0].style) : 0;
        for (const Part& part : word.parts) width += m_.measure(part.text, part.style);
        if (x_ + width > m_.width && !line_.pieces.empty()) {
            EndLine();
            space = false;
        }
        for (const Part& part : word.parts) {
            std::u16string text = space ? u" " + part.text : part.text;
            space = false;
            // A word wider than a whole line is cut where the line ends.
            while (x_ + m_.measure(text, part.style) > m_.width) {
                size_t fit = Fitting(text, part.style);
                if (fit > 0) Place(text.substr(0, fit), part.style);
                EndLine();
                text = text.substr(fit);
            }
            if (!text.empty()) Place(text, part.style);
        }
        if (word.breakAfter) EndLine();
    }

    void EndLine() {
        if (line_.pieces.empty()) return;
        out_.lines.push_back(std::move(line_));
        line_ = Line{};
        x_ = left_;
    }

private:
    // How many characters of `text` fit from the pen to the line's end; at
    // least one on an empty line, so that every line takes something.
    size_t Fitting(const std::u16string& text, TextStyle style) const {
        size_t fit = text[0] >= 0xD800 && text[0] <= 0xDBFF && text.size() > 1 ? 2 : 1;
        if (!line_.pieces.empty() && x_ + m_.measure(text.substr(0, fit), style) > m_.width)
            return 0;
        while (fit < text.size() && x_ + m_.measure(text.substr(0, fit + 1), style) <= m_.width)
            ++fit;
        // A surrogate pair stays whole (one that starts the text is taken
        // whole above).
        if (fit < text.size() && text[fit] >= 0xDC00 && text[fit] <= 0xDFFF) --fit;
        return fit;
    }

    void Place(const std::u16string& text, TextStyle style) {
        if (!line_.pieces.empty() && line_.pieces.back().style == style)
            line_.pieces.back().text += text;
        else
            line_.pieces.push_back(Piece{text, style, x_});
        x_ += m_.measure(text, style);
        line_.height = std::max(line_.height, m_.lineHeight(style));
    }

    const LayoutMetrics& m_;
    PageLayout& out_;
    int left_;
    int x_;
    Line line_;
};

}  // namespace

PageLayout LayOut(const Page& page, const LayoutMetrics& metrics) {
    PageLayout out;
    int y = 0;
    for (const Block& block : page.blocks) {
        std::vector<Word> words = Words(block);
        if (words.empty()) continue;
        if (!out.lines.empty()) y += metrics.gap;
        int left = std::min(block.depth * metrics.indent, metrics.width / 2);
        size_t first = out.lines.size();
        LineFiller filler(metrics, out, left);
        for (const Word& word : words) filler.Add(word);
        filler.EndLine();
        // A list item's marker stands in the indent before its first line.
        if (block.kind == BlockKind::ListItem && !block.marker.empty()) {
            auto& pieces = out.lines[first].pieces;
            pieces.insert(pieces.begin(),
                          Piece{block.marker, TextStyle{}, std::max(0, left - metrics.indent)});
        }
        for (size_t i = first; i < out.lines.size(); ++i) {
            out.lines[i].y = y;
            y += out.lines[i].height;
        }
    }
    out.height = y;
    return out;
}

}  // namespace helpview
