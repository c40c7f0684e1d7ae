/*
 * Turns one resource source into tokens on demand. Each public read checks Failed, skips blanks
 * and // comments through AtEnd, then consumes its token with Advance, which keeps here_ at the
 * line and column of the next unread character. Current reads the raw byte at pos_ without
 * skipping, so once a token's first character is found, the rest of the token must follow without
 * a gap. Fail keeps only the first Diagnostic, and every later read returns nothing, so a parser
 * can chain reads and test the result once. Numbers may also be given as names from the map passed
 * to UseNames.
 */
#include "cursor.h"

#include <cctype>
#include <charconv>

namespace rescomp {
namespace {

bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
// Returns -1 for any other character, including the '\0' that Current gives past the end.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Above U+FFFF the offset from 0x10000 is split into 10-bit halves: U+1F600 gives 0xF600, so the
// units are 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

// Does nothing at the end, so the scanning loops cannot run past text_.
void Cursor::Advance() {
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_++];
    if (c == '\n') {
        here_.line++;
        here_.column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        // Columns count characters, not the bytes of their UTF-8 form.
        here_.column++;
    }
}

// A lone '/' stops the skipping and stays as the next character. A // comment is eaten up to its
// newline, which the next pass then takes as a blank.
bool Cursor::AtEnd() {
    for (;;) {
        const char c = Current();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            Advance();
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && Current() != '\n') Advance();
        } else {
            return pos_ >= text_.size();
        }
    }
}

char Cursor::Peek() {
    return AtEnd() ? '\0' : Current();
}

// Quotes the whole word when one starts here, so a message reads found 'menu' rather than found
// 'm'.
std::string Cursor::Found() {
    if (AtEnd()) return "the end of the file";
    if (IsWordStart(Current())) {
        std::size_t end = pos_;
        while (end < text_.size() && IsWordChar(text_[end])) ++end;
        return "'" + std::string(text_.substr(pos_, end - pos_)) + "'";
    }
    return "'" + std::string(1, Current()) + "'";
}

// Later calls leave error_ alone, so the message names the first problem found. Returning false
// lets callers return the call's result directly.
bool Cursor::Fail(const Location& where, std::string message) {
    if (!error_) error_ = Diagnostic{where, std::move(message)};
    return false;
}

// Records nothing when the next character differs, so it suits optional punctuation such as a
// closing '}'.
bool Cursor::Take(char c) {
    if (Failed() || Peek() != c) return false;
    Advance();
    return true;
}

// For example, Expect('{', "to open the bitmap") on seeing 'x' stores: expected '{' to open the
// bitmap, found 'x'.
bool Cursor::Expect(char c, std::string_view what) {
    if (Failed()) return false;
    if (Take(c)) return true;
    return Fail("expected '" + std::string(1, c) + "' " + std::string(what) + ", found " + Found());
}

// Only the first character is found through Peek; the rest is taken with Current, so no blank may
// split a word.
std::optional<std::string> Cursor::Word(std::string_view what) {
    if (Failed()) return std::nullopt;
    if (!IsWordStart(Peek())) {
        Fail("expected " + std::string(what) + ", found " + Found());
        return std::nullopt;
    }
    const std::size_t start = pos_;
    while (IsWordChar(Current())) Advance();
    return std::string(text_.substr(start, pos_ - start));
}

std::optional<std::int64_t> Cursor::Number(std::int64_t min, std::int64_t max,
                                           std::string_view what) {
    if (Failed()) return std::nullopt;
    // Called only for its skipping, so start points at the token itself.
    AtEnd();
    const Location start = here_;
    if (IsWordStart(Current())) {
        const std::size_t nameStart = pos_;
        while (IsWordChar(Current())) Advance();
        const std::string name(text_.substr(nameStart, pos_ - nameStart));
        const std::int64_t* value = nullptr;
        // Without a map from UseNames, every word is reported as an unknown name.
        if (names_)
            if (auto it = names_->find(name); it != names_->end()) value = &it->second;
        if (!value) {
            Fail(start, "expected " + std::string(what) + ", found '" + name +
                            "', which is no number and no name from an 'ids' header");
            return std::nullopt;
        }
        if (*value < min || *value > max) {
            Fail(start, std::string(what) + " must be from " + std::to_string(min) + " to " +
                            std::to_string(max) + "; " + name + " is " + std::to_string(*value));
            return std::nullopt;
        }
        return *value;
    }
    // A literal is an optional '-', an optional 0x and then every word character, parsed as a
    // whole, so 12ab is one bad number rather than 12 followed by a word. Example: -0x1F gives
    // base 16, token 1F, value 31 and result -31.
    const std::size_t tokenStart = pos_;
    const bool negative = Current() == '-';
    if (negative) Advance();
    int base = 10;
    if (Current() == '0' && pos_ + 1 < text_.size() &&
        (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
        base = 16;
        Advance();
        Advance();
    }
    const std::size_t digits = pos_;
    while (IsWordChar(Current())) Advance();
    const std::string_view token = text_.substr(digits, pos_ - digits);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value, base);
    // Nothing was consumed, as when a '{' stands here, so the message quotes that character
    // instead.
    if (pos_ == tokenStart) {
        Fail(start, "expected " + std::string(what) + " (a number), found " + Found());
        return std::nullopt;
    }
    // An empty token comes from a bare '-' or 0x. An end short of the token means a character
    // outside the base's digits.
    if (token.empty() || ec == std::errc::invalid_argument || end != token.data() + token.size()) {
        Fail(start, "expected " + std::string(what) + " (a number), found '" +
                        std::string(text_.substr(tokenStart, pos_ - tokenStart)) + "'");
        return std::nullopt;
    }
    // The 2^40 cap rejects huge literals before the range test and keeps the negation below within
    // int64_t. 0xFFFFFFFF, which is 4294967295, is well under the cap.
    const bool tooBig = ec == std::errc::result_out_of_range || value > (std::uint64_t(1) << 40);
    const std::int64_t signedValue = negative ? -std::int64_t(value) : std::int64_t(value);
    if (tooBig || signedValue < min || signedValue > max) {
        Fail(start, std::string(what) + " must be from " + std::to_string(min) + " to " +
                        std::to_string(max));
        return std::nullopt;
    }
    return signedValue;
}

// Inside the quotes every byte is read raw. Escapes and UTF-8 are both turned into UTF-16 units,
// and an error points at the opening quote, the backslash or the UTF-8 lead byte.
std::optional<std::u16string> Cursor::String(std::string_view what) {
    if (Failed()) return std::nullopt;
    if (Peek() != '"') {
        Fail("expected " + std::string(what) + " (a quoted string), found " + Found());
        return std::nullopt;
    }
    const Location opening = here_;
    Advance();
    std::u16string out;
    for (;;) {
        if (pos_ >= text_.size() || Current() == '\n') {
            Fail(opening, "unterminated string: the closing '\"' must be on the same line");
            return std::nullopt;
        }
        const unsigned char c = static_cast<unsigned char>(Current());
        if (c == '"') {
            Advance();
            return out;
        }
        if (c == '\\') {
            const Location escape = here_;
            Advance();
            const char e = Current();
            if (e == 'n' || e == 't' || e == '"' || e == '\\') {
                out.push_back(e == 'n' ? u'\n' : e == 't' ? u'\t' : char16_t(e));
                Advance();
                continue;
            }
            if (e == 'u') {
                Advance();
                char32_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = HexValue(Current());
                    if (digit < 0) {
                        Fail(escape, "\\u needs exactly four hexadecimal digits");
                        return std::nullopt;
                    }
                    unit = unit * 16 + char32_t(digit);
                    Advance();
                }
                if (unit == 0) {
                    Fail(escape, "\\u0000 cannot be part of a string");
                    return std::nullopt;
                }
                out.push_back(char16_t(unit));
                continue;
            }
            Fail(escape, "unknown escape '\\" + std::string(1, e) +
                             "' (use \\n, \\t, \\\", \\\\ or \\uXXXX)");
            return std::nullopt;
        }
        // Tab is the only raw control byte accepted inside quotes.
        if (c < 0x20 && c != '\t') {
            Fail("control character in a string; write it as an escape");
            return std::nullopt;
        }
        // UTF-8: one lead byte, then its continuation bytes.
        const Location start = here_;
        // The top bits of the lead byte give the length: 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
        // is 4. A continuation byte, or any byte from 0xF8 up, gives 0.
        const int length = c < 0x80           ? 1
                           : (c >> 5) == 0x6  ? 2
                           : (c >> 4) == 0xE  ? 3
                           : (c >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || pos_ + length > text_.size()) {
            Fail(start, "the file is not valid UTF-8 here");
            return std::nullopt;
        }
        // 0x7F >> length keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07. Example: é
        // as C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            // Bytes are inspected before any of them is consumed. The length test above keeps pos_
            // + i inside text_.
            const unsigned char next = static_cast<unsigned char>(text_[pos_ + i]);
            if ((next & 0xC0) != 0x80) {
                Fail(start, "the file is not valid UTF-8 here");
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // kSmallest[length] is the smallest code point that needs that many bytes, so overlong
        // forms such as C0 80 are refused. Values past U+10FFFF and surrogates are refused as
        // well.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            Fail(start, "the file is not valid UTF-8 here");
            return std::nullopt;
        }
        for (int i = 0; i < length; ++i) Advance();
        AppendCodePoint(out, code);
    }
}

// At the end Peek gives '\0', which c <= ' ' refuses. Together the two tests refuse bytes 0x80 and
// above whether char is signed or not.
std::optional<char> Cursor::Symbol(std::string_view what) {
    if (Failed()) return std::nullopt;
    const char c = Peek();
    if (c <= ' ' || c > '~' || c == '"' || c == '\\') {
        Fail("expected " + std::string(what) +
             " (one printable character other than '\"' and '\\'), found " + Found());
        return std::nullopt;
    }
    Advance();
    return c;
}

// 'x' is a word character, so 16x32 arrives as one token and is split at its first 'x' into 16 and
// 32. Input such as 16X16, 16x, x16 or 16x16x2 makes a parse fail or stop short.
std::optional<std::pair<int, int>> Cursor::Size(int max, std::string_view what) {
    if (Failed()) return std::nullopt;
    AtEnd();
    const Location start = here_;
    const std::size_t tokenStart = pos_;
    while (IsWordChar(Current())) Advance();
    const std::string_view token = text_.substr(tokenStart, pos_ - tokenStart);
    const std::size_t x = token.find('x');
    int width = 0, height = 0;
    const auto w = std::from_chars(token.data(), token.data() + (x == token.npos ? 0 : x), width);
    const auto h = x == token.npos
                       ? w
                       : std::from_chars(token.data() + x + 1, token.data() + token.size(), height);
    if (x == token.npos || w.ec != std::errc() || w.ptr != token.data() + x ||
        h.ec != std::errc() || h.ptr != token.data() + token.size()) {
        Fail(start, "expected " + std::string(what) + " as WIDTHxHEIGHT (like 16x16), found '" +
                        std::string(token) + "'");
        return std::nullopt;
    }
    // A zero side, as in 0x8, parses but is refused here.
    if (width < 1 || height < 1 || width > max || height > max) {
        Fail(start, std::string(what) + " must be from 1x1 to " + std::to_string(max) + "x" +
                        std::to_string(max));
        return std::nullopt;
    }
    return std::pair(width, height);
}

std::optional<std::uint32_t> Cursor::Colour(std::string_view what) {
    static constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {
        {"black", 0x000000}, {"maroon", 0x800000},  {"green", 0x008000}, {"olive", 0x808000},
        {"navy", 0x000080},  {"purple", 0x800080},  {"teal", 0x008080},  {"silver", 0xC0C0C0},
        {"gray", 0x808080},  {"red", 0xFF0000},     {"lime", 0x00FF00},  {"yellow", 0xFFFF00},
        {"blue", 0x0000FF},  {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},  {"white", 0xFFFFFF},
    };
    if (Failed()) return std::nullopt;
    // The comma operator runs AtEnd first, so start is the '#' or the name, not the blanks before
    // it.
    const Location start = (AtEnd(), here_);
    // Take skips blanks before '#', but the digits must follow it directly.
    if (Take('#')) {
        const std::size_t tokenStart = pos_;
        while (IsWordChar(Current())) Advance();
        const std::string_view token = text_.substr(tokenStart, pos_ - tokenStart);
        std::uint32_t value = 0;
        const auto r = std::from_chars(token.data(), token.data() + token.size(), value, 16);
        // Exactly six digits are required, so #FFF is refused. The r.ptr test catches a letter
        // past F, as in #12345G.
        if (token.size() != 6 || r.ec != std::errc() || r.ptr != token.data() + token.size()) {
            Fail(start, std::string(what) + " must be #RRGGBB (six hexadecimal digits), found '#" +
                            std::string(token) + "'");
            return std::nullopt;
        }
        return value;
    }
    // A name must match exactly, so case matters: Red is unknown.
    auto name = Word(std::string(what) + " (#RRGGBB or a colour name)");
    if (!name) return std::nullopt;
    for (const auto& [known, value] : kNames)
        if (*name == known) return value;
    Fail(start, "unknown colour '" + *name +
                    "'; use #RRGGBB or black, white, gray, silver, red, maroon, lime, green, "
                    "blue, navy, yellow, olive, aqua, teal, fuchsia, purple");
    return std::nullopt;
}

}  // namespace rescomp
