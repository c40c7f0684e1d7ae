/*
 * Turns an HTML page into a Page: a title and blocks (paragraphs, headings, list items) whose
 * UTF-16 text is split into bold and plain runs. ParseHtml walks the bytes once, sends text
 * through DecodeText, which decodes references with DecodeEntity and converts the rest from UTF-8,
 * and passes it to Reader::Text; start and end tags go by lower-case name to Reader::Open and
 * Reader::Close. Reader holds the block being built, whitespace and bold state and a stack of open
 * lists; Finish flushes the last block and must come last. Comments, declarations and script or
 * style content are skipped, and unknown tags change nothing.
 */
#include "html_page.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "utf16.h"

namespace helpview {
namespace {

// The marker of an unordered list item; kWhiteBullet marks items nested in another list, and
// kReplacement stands for a reference that names no valid code point.
constexpr char16_t kBullet = u'\u2022';
constexpr char16_t kWhiteBullet = u'\u25E6';
constexpr char16_t kReplacement = u'\uFFFD';

struct Named {
    std::string_view name;
    char16_t text;
};

// The references a hand-written page uses: markup characters, typographic
// punctuation and the letters of the western European languages.
constexpr Named kEntities[] = {
    {"amp", u'&'},         {"lt", u'<'},          {"gt", u'>'},          {"quot", u'"'},
    {"apos", u'\''},       {"nbsp", u'\u00A0'},   {"copy", u'\u00A9'},   {"reg", u'\u00AE'},
    {"trade", u'\u2122'},  {"hellip", u'\u2026'}, {"mdash", u'\u2014'},  {"ndash", u'\u2013'},
    {"lsquo", u'\u2018'},  {"rsquo", u'\u2019'},  {"ldquo", u'\u201C'},  {"rdquo", u'\u201D'},
    {"bdquo", u'\u201E'},  {"laquo", u'\u00AB'},  {"raquo", u'\u00BB'},  {"bull", u'\u2022'},
    {"middot", u'\u00B7'}, {"deg", u'\u00B0'},    {"euro", u'\u20AC'},   {"pound", u'\u00A3'},
    {"sect", u'\u00A7'},   {"times", u'\u00D7'},  {"iexcl", u'\u00A1'},  {"iquest", u'\u00BF'},
    {"auml", u'\u00E4'},   {"ouml", u'\u00F6'},   {"uuml", u'\u00FC'},   {"Auml", u'\u00C4'},
    {"Ouml", u'\u00D6'},   {"Uuml", u'\u00DC'},   {"szlig", u'\u00DF'},  {"agrave", u'\u00E0'},
    {"aacute", u'\u00E1'}, {"acirc", u'\u00E2'},  {"ccedil", u'\u00E7'}, {"Ccedil", u'\u00C7'},
    {"egrave", u'\u00E8'}, {"eacute", u'\u00E9'}, {"ecirc", u'\u00EA'},  {"euml", u'\u00EB'},
    {"Eacute", u'\u00C9'}, {"Egrave", u'\u00C8'}, {"icirc", u'\u00EE'},  {"iuml", u'\u00EF'},
    {"iacute", u'\u00ED'}, {"ocirc", u'\u00F4'},  {"oacute", u'\u00F3'}, {"ugrave", u'\u00F9'},
    {"uacute", u'\u00FA'}, {"ucirc", u'\u00FB'},  {"ntilde", u'\u00F1'}, {"Ntilde", u'\u00D1'},
};

// The longest reference looked for; a longer run of letters is plain text.
constexpr size_t kLongestEntity = 10;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAlnum(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Encodes a code point as UTF-16. Zero, surrogates and values above 0x10FFFF become the
// replacement character; above 0xFFFF a pair is built: 0x1F600 less 0x10000 is 0xF600, giving
// 0xD83D and 0xDE00.
std::u16string CodePoint(std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::u16string(1, kReplacement);
    if (code < 0x10000) return std::u16string(1, char16_t(code));
    code -= 0x10000;
    return {char16_t(0xD800 + (code >> 10)), char16_t(0xDC00 + (code & 0x3FF))};
}

// Finds `needle` (lower case) in `text` from `from` without regard to case.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
    // The bound keeps i + k inside text; Lower is applied to the text only, so the needle must
    // already be lower case.
    for (size_t i = from; i + needle.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && Lower(text[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

// Builds the page from the tags and the text between them.
class Reader {
public:
    void Text(std::u16string_view text) {
        for (char16_t c : text) {
            // Any run of whitespace becomes a pending space, written only before the next visible
            // character.
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
                space_ = true;
                continue;
            }
            if (inTitle_) {
                if (space_ && !title_.empty()) title_ += u' ';
                title_ += c;
            } else {
                // A space is bold only between bold text: "a <b>b</b> c"
                // keeps both its spaces plain.
                if (space_ && !atLineStart_) Append(u' ', bold_ > 0 && current_.runs.back().bold);
                Append(c, bold_ > 0);
                atLineStart_ = false;
            }
            space_ = false;
        }
    }

    void Open(const std::string& tag) {
        if (tag == "title") {
            inTitle_ = true;
            space_ = false;
        } else if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
            EndBlock();
            current_.kind = BlockKind::Heading;
            current_.level = tag[1] - '0';
        } else if (tag == "ul" || tag == "ol") {
            EndBlock();
            // Ordered lists count from 1; the new block's depth is the number of open lists.
            lists_.push_back(List{tag == "ol", 1});
            current_.depth = int(lists_.size());
        } else if (tag == "li") {
            EndBlock();
            current_.kind = BlockKind::ListItem;
            // An item outside any list still gets depth 1 and a bullet.
            current_.depth = std::max(1, int(lists_.size()));
            current_.marker = Marker();
        } else if (IsBlock(tag)) {
            // A paragraph that opens a list item keeps the item's marker.
            if (!(current_.kind == BlockKind::ListItem && !hasText_)) EndBlock();
        } else if (tag == "br") {
            // A break with nothing before it in the block is dropped; the newline takes the last
            // run's boldness so it joins that run.
            if (hasText_) Append(u'\n', current_.runs.back().bold);
            atLineStart_ = true;
            space_ = false;
        } else if (tag == "b" || tag == "strong") {
            ++bold_;
        } else if (tag == "td" || tag == "th") {
            space_ = true;
        }
    }

    void Close(const std::string& tag) {
        if (tag == "title") {
            inTitle_ = false;
        } else if (tag == "ul" || tag == "ol") {
            EndBlock();
            // The block is ended before the list is popped, so its items keep the inner depth;
            // depth is then set again because EndBlock used the old count.
            if (!lists_.empty()) lists_.pop_back();
            current_.depth = int(lists_.size());
        } else if (tag == "li" || IsBlock(tag) ||
                   (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6')) {
            EndBlock();
        } else if (tag == "b" || tag == "strong") {
            // The count keeps nested bold tags apart, and a stray end tag cannot drive it below
            // zero.
            if (bold_ > 0) --bold_;
        }
    }

    // Flushes the block still open, so text after the last block tag is kept.
    Page Finish() {
        EndBlock();
        page_.title = title_;
        return std::move(page_);
    }

private:
    struct List {
        bool ordered;
        int next;
    };

    static bool IsBlock(const std::string& tag) {
        static constexpr std::string_view kBlocks[] = {
            "p",      "div",    "blockquote", "center", "pre",     "table",   "tr",
            "dl",     "dt",     "dd",         "hr",     "address", "section", "article",
            "header", "footer", "nav",        "form",   "body",    "html",
        };
        return std::find(std::begin(kBlocks), std::end(kBlocks), tag) != std::end(kBlocks);
    }

    // Ordered items use and advance the innermost list's counter ("1.", "2.", ...); unordered ones
    // get a bullet, white when nested inside another list of either kind.
    std::u16string Marker() {
        if (lists_.empty()) return std::u16string(1, kBullet);
        List& list = lists_.back();
        if (!list.ordered) return std::u16string(1, lists_.size() > 1 ? kWhiteBullet : kBullet);
        std::string number = std::to_string(list.next++) + ".";
        return std::u16string(number.begin(), number.end());
    }

    void Append(char16_t c, bool bold) {
        // A new run starts whenever boldness changes, so adjacent characters of the same weight
        // share one run.
        if (current_.runs.empty() || current_.runs.back().bold != bold)
            current_.runs.push_back(Run{u"", bold});
        current_.runs.back().text += c;
        hasText_ = true;
    }

    // Ends the block being read; what follows starts a paragraph at the depth
    // of the lists it is in.
    void EndBlock() {
        // A block without text is dropped, so empty paragraphs and block tags in a row add
        // nothing.
        if (hasText_) {
            // A line break at the end of a block shows nothing.
            while (!current_.runs.empty() && current_.runs.back().text.ends_with(u'\n')) {
                current_.runs.back().text.pop_back();
                if (current_.runs.back().text.empty()) current_.runs.pop_back();
            }
            page_.blocks.push_back(std::move(current_));
        }
        current_ = Block{};
        current_.depth = int(lists_.size());
        hasText_ = false;
        atLineStart_ = true;
        space_ = false;
    }

    Page page_;
    Block current_;
    bool hasText_ = false;
    bool atLineStart_ = true;
    bool space_ = false;
    int bold_ = 0;
    std::vector<List> lists_;
    bool inTitle_ = false;
    std::u16string title_;
};

// The text between two tags with its references decoded.
std::u16string DecodeText(std::string_view text) {
    std::u16string out;
    size_t start = 0;
    for (size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', amp + 1)) {
        // The name may start with '#', then letters and digits; it must end in ';' within the
        // length limit. Example: in 'AT&T' no ';' follows, so '&T' stays text, while '&amp;'
        // becomes '&'.
        size_t end = amp + 1;
        while (end < text.size() && end - amp <= kLongestEntity + 1 &&
               (IsAlnum(text[end]) || (end == amp + 1 && text[end] == '#')))
            ++end;
        if (end >= text.size() || text[end] != ';') continue;
        std::u16string decoded = DecodeEntity(text.substr(amp + 1, end - amp - 1));
        // An unknown name also leaves the '&' and what follows it as text.
        if (decoded.empty()) continue;
        out += hw::Utf8ToUtf16(text.substr(start, amp - start));
        out += decoded;
        start = end + 1;
        amp = end;
    }
    out += hw::Utf8ToUtf16(text.substr(start));
    return out;
}

// The lower-case name of the tag that starts at `at` (just after '<' or '</').
std::string TagName(std::string_view html, size_t at) {
    std::string name;
    while (at < html.size() && IsAlnum(html[at])) name += Lower(html[at++]);
    return name;
}

// Where the tag that starts at `at` ends, just after its '>' (a '>' inside a
// quoted attribute value does not end it); npos when it never ends.
size_t TagEnd(std::string_view html, size_t at) {
    char quote = 0;
    for (; at < html.size(); ++at) {
        char c = html[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::u16string DecodeEntity(std::string_view name) {
    // Numeric references: '#65' and '#x41' both give 'A'. At most 8 digits are taken, so the value
    // fits in 32 bits before CodePoint checks its range.
    if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8) return {};
        std::uint32_t code = 0;
        for (char c : digits) {
            int value = c >= '0' && c <= '9'                        ? c - '0'
                        : hex && Lower(c) >= 'a' && Lower(c) <= 'f' ? Lower(c) - 'a' + 10
                                                                    : -1;
            if (value < 0) return {};
            code = code * (hex ? 16 : 10) + std::uint32_t(value);
        }
        return CodePoint(code);
    }
    // Named references are matched with case, so 'Auml' and 'auml' differ; an unknown name gives
    // an empty string, which callers treat as no reference.
    for (const Named& entity : kEntities)
        if (entity.name == name) return std::u16string(1, entity.text);
    return {};
}

Page ParseHtml(std::string_view html) {
    // A UTF-8 byte order mark at the start is not text.
    if (html.starts_with("\xEF\xBB\xBF")) html.remove_prefix(3);
    Reader reader;
    size_t at = 0;
    while (at < html.size()) {
        size_t lt = html.find('<', at);
        if (lt == std::string_view::npos) lt = html.size();
        if (lt > at) reader.Text(DecodeText(html.substr(at, lt - at)));
        if (lt == html.size()) break;
        std::string_view rest = html.substr(lt);
        if (rest.starts_with("<!--")) {
            // A comment with no end runs to the end of the page.
            size_t end = html.find("-->", lt + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
        } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
            size_t end = html.find('>', lt);
            at = end == std::string_view::npos ? html.size() : end + 1;
        } else if (rest.size() > 2 && rest[1] == '/' && IsLetter(rest[2])) {
            std::string name = TagName(html, lt + 2);
            at = TagEnd(html, lt);
            // A tag with no '>' ends the parse; the text before it is already passed on.
            if (at == std::string_view::npos) break;
            reader.Close(name);
        } else if (rest.size() > 1 && IsLetter(rest[1])) {
            std::string name = TagName(html, lt + 1);
            at = TagEnd(html, lt);
            if (at == std::string_view::npos) break;
            if (name == "script" || name == "style") {
                // Their content is not text: skip to their end tag.
                size_t end = FindNoCase(html, "</" + name, at);
                if (end == std::string_view::npos) break;
                at = TagEnd(html, end);
                if (at == std::string_view::npos) break;
                continue;
            }
            reader.Open(name);
        } else {
            // A '<' that starts no tag is text.
            reader.Text(u"<");
            // Only the '<' is consumed; what follows is read again as text, so 'a < b' stays as
            // written.
            at = lt + 1;
        }
    }
    return reader.Finish();
}

}  // namespace helpview
