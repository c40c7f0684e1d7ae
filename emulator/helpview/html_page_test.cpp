/*
 * Checks ParseHtml and DecodeEntity against tables of cases. Each HTML case is parsed and its page
 * turned into one line of text by Describe, so a case states its whole expected page as a short
 * string. Each failure names its case. The title and entity tests cover what Describe leaves out:
 * the page's title and references decoded on their own.
 */
#include "html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "utf16.h"

namespace helpview {
namespace {

// A page as one line of text: blocks separated by " | ", each as its kind
// ("H2", "P", "L1 •" for an item of the first list level with its marker,
// "P1" for a paragraph inside a list), bold text in asterisks and a line
// break as "/".
std::string Describe(const Page& page) {
    std::string out;
    for (const Block& block : page.blocks) {
        // " | " goes only between blocks, so a page with no blocks describes as "" (the last
        // case).
        if (!out.empty()) out += " | ";
        switch (block.kind) {
            case BlockKind::Heading:
                out += "H" + std::to_string(block.level);
                break;
            case BlockKind::Paragraph:
                // A paragraph outside any list is just "P"; inside one its depth follows, as "P1"
                // for a paragraph in a first-level item.
                out += "P" + (block.depth ? std::to_string(block.depth) : std::string());
                break;
            case BlockKind::ListItem:
                out += "L" + std::to_string(block.depth) + " " + hw::Utf16ToUtf8(block.marker);
                break;
        }
        // The space after the kind comes before the first run, so a heading of level 1 with the
        // run "Help" reads "H1 Help".
        out += " ";
        for (const Run& run : block.runs) {
            std::string text = hw::Utf16ToUtf8(run.text);
            // Each line break becomes "/", so two <br> in a row read "//" as in the "line breaks"
            // case.
            for (char& c : text)
                if (c == '\n') c = '/';
            // Each bold run is starred on its own, so plain "Press " then bold "Done" reads "Press
            // *Done*".
            out += run.bold ? "*" + text + "*" : text;
        }
    }
    return out;
}

// One row: a name printed on failure, the HTML handed to ParseHtml and the text Describe must give
// for the page.
struct ParseCase {
    const char* name;
    const char* html;
    const char* page;
};

const ParseCase kParseCases[] = {
    {"headings", "<h1>Help</h1><H3>Keys</H3><h6>Small</h6>", "H1 Help | H3 Keys | H6 Small"},
    {"paragraphs collapse their whitespace", "<p>  one\n\t two  </p>\n\n<p>three</p>",
     "P one two | P three"},
    {"text outside any paragraph", "before<p>inside</p>after", "P before | P inside | P after"},
    {"bold and strong", "<p>Press <b>Done</b> or <strong>Back</strong>.</p>",
     "P Press *Done* or *Back*."},
    {"line breaks", "<p>one<br>two<br/><br>three<br></p>", "P one/two//three"},
    {"bullets", "<ul><li>first</li><li>second</li></ul>", "L1 \u2022 first | L1 \u2022 second"},
    {"numbers", "<ol><li>one<li>two<li>three</ol>", "L1 1. one | L1 2. two | L1 3. three"},
    {"nested lists", "<ol><li>a<ul><li>x</li><li>y</li></ul></li><li>b</li></ol>",
     "L1 1. a | L2 \u25E6 x | L2 \u25E6 y | L1 2. b"},
    {"paragraphs inside an item", "<ul><li><p>item</p><p>more</p></li></ul><p>after</p>",
     "L1 \u2022 item | P1 more | P after"},
    {"an item outside a list", "<li>loose</li>", "L1 \u2022 loose"},
    {"entities",
     "<p>&lt;b&gt; &amp; &quot;&eacute;t&eacute;&quot; &euro;5 &#8364; &#x20ac; &#169;</p>",
     "P <b> & \"\u00e9t\u00e9\" \u20ac5 \u20ac \u20ac \u00a9"},
    {"a character outside the first plane", "<p>&#x1F600; &#128512;</p>",
     "P \U0001F600 \U0001F600"},
    {"references that are not ones", "<p>&bogus; &amp &#; &#xZZ; &#0; &#x110000; a&b AT&amp;T</p>",
     "P &bogus; &amp &#; &#xZZ; \uFFFD \uFFFD a&b AT&T"},
    {"a no-break space is kept", "<p>5&nbsp;min</p>", "P 5\u00a0min"},
    {"links are their text", "<p>See <a href=\"help0.htm\">the short page</a>.</p>",
     "P See the short page."},
    {"scripts and styles add nothing",
     "<p>a<script type=\"text/javascript\">document.write('<p>x</p>');</script>b"
     "<STYLE>p { color: red }</STYLE>c</p>",
     "P abc"},
    {"unknown tags add nothing of their own",
     "<p><blink>a</blink><font face=\"x\">b</font><span class=c>c</span><img src=x.png></p>",
     "P abc"},
    {"comments and declarations", "<!DOCTYPE html><!-- <p>hidden</p> --><?xml x?><p>shown</p>",
     "P shown"},
    {"a '>' inside a quoted attribute", "<p title=\"a > b\">text</p>", "P text"},
    {"a '<' that starts no tag", "<p>1 < 2 and 3 <= 4</p>", "P 1 < 2 and 3 <= 4"},
    {"table cells apart", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
     "P a b | P c"},
    {"UTF-8 text and a byte-order mark",
     "\xEF\xBB\xBF<p>Gr\xC3\xBC\xC3\x9F"
     "e \xE6\x97\xA5</p>",
     "P Gr\u00fc\u00dfe \u65e5"},
    {"bytes that are not UTF-8",
     "<p>a\xFF"
     "b</p>",
     "P a\uFFFDb"},
    {"unclosed bold goes on, as in a browser", "<p>one <b>two</p><p>three</b> four</p>",
     "P one *two* | P *three* four"},
    {"stray end tags", "</ul></li></b><p>text</p></ol>", "P text"},
    {"a page that ends inside a tag", "<p>kept</p><p>lost <b", "P kept | P lost"},
    {"a script that never ends", "<p>kept</p><script>lost", "P kept"},
    {"a comment that never ends", "<p>kept</p><!-- lost", "P kept"},
    {"an empty page", "", ""},
};

TEST(HtmlPageTest, ReadsBlocksAndTextAsTheViewerShowsThem) {
    // EXPECT_EQ goes on after a failure, so one run reports every failing case by its name.
    for (const ParseCase& c : kParseCases) EXPECT_EQ(Describe(ParseHtml(c.html)), c.page) << c.name;
}

TEST(HtmlPageTest, TitleIsItsTextCollapsedAndNotPartOfTheBody) {
    // The title's newlines and the spaces round it are collapsed and &amp; decoded; the head's
    // contents add no block, so only "H3 Start" is in the body.
    Page page = ParseHtml(
        "<html><head><meta charset=utf-8><title>\n  Hushwarden &amp;\n Help </title></head>"
        "<body><h3>Start</h3></body></html>");
    EXPECT_EQ(hw::Utf16ToUtf8(page.title), "Hushwarden & Help");
    EXPECT_EQ(Describe(page), "H3 Start");
    // A page with no <title> gives an empty title; OpenViewer then shows its fallback title
    // instead.
    EXPECT_TRUE(ParseHtml("<p>no title</p>").title.empty());
}

// A reference as DecodeEntity takes it, without '&' and ';', and the text it must give.
struct EntityCase {
    const char* name;
    const char16_t* text;
};

TEST(HtmlPageTest, DecodesNamedAndNumberedReferences) {
    // Names are matched by case ("AMP" is unknown) but the hex prefix is not ("#X41" reads as
    // "#x41"); "#xD800" gives U+FFFD, while "#", "#x" and "#123456789" give empty text.
    const EntityCase cases[] = {
        {"amp", u"&"},       {"nbsp", u"\u00a0"},  {"mdash", u"\u2014"},  {"auml", u"\u00e4"},
        {"Uuml", u"\u00dc"}, {"szlig", u"\u00df"}, {"ccedil", u"\u00e7"}, {"#65", u"A"},
        {"#x41", u"A"},      {"#X41", u"A"},       {"#xD800", u"\uFFFD"}, {"AMP", u""},
        {"unknown", u""},    {"#", u""},           {"#x", u""},           {"#123456789", u""},
    };
    for (const EntityCase& c : cases) EXPECT_EQ(DecodeEntity(c.name), c.text) << c.name;
}

}  // namespace
}  // namespace helpview
