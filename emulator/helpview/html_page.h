// A simple HTML page read as the help viewer shows it: its title and a list of
// blocks (headings, paragraphs, list items), each a list of runs of text that
// are plain or bold. Scripts, styles and tags the viewer does not know add no
// text of their own; links are their text. Whitespace is collapsed as a browser
// collapses it, and the common character references are decoded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace helpview {

struct Run {
    std::u16string text;
    bool bold = false;
    bool operator==(const Run&) const = default;
};

enum class BlockKind { Heading, Paragraph, ListItem };

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    int level = 0;          // a heading's level, 1 to 6
    int depth = 0;          // how many lists the block is inside
    std::u16string marker;  // a list item's bullet or number ("•", "3.")
    std::vector<Run> runs;  // a line break (<br>) is a run "\n"
};

struct Page {
    std::u16string title;
    std::vector<Block> blocks;
};

// Reads a page written in UTF-8 (a byte-order mark is skipped; a byte that is
// not UTF-8 reads as U+FFFD). Any input gives a page: what is malformed is
// read as far as it makes sense and the rest dropped.
Page ParseHtml(std::string_view utf8);

// The text of a character reference without its '&' and ';' ("amp", "#233",
// "#x20AC"), or an empty text for one the viewer does not know.
std::u16string DecodeEntity(std::string_view name);

}  // namespace helpview
