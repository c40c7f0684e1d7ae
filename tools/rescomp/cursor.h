// Reads the tokens of a resource source: words, numbers, quoted strings and
// punctuation, skipping blanks and // comments, and keeping line and column
// for messages. A failure records the first error and makes every later read
// fail too, so callers may chain reads and look at Failed() once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "diagnostic.h"

namespace rescomp {

class Cursor {
public:
    Cursor(std::string file, std::string_view text) : text_(text) { here_.file = std::move(file); }

    // Skips blanks and comments; true when the text is used up.
    bool AtEnd();
    Location Here() const { return here_; }
    // The next non-blank character without taking it ('\0' at the end).
    char Peek();

    // Takes `c` or fails with "expected 'c' what".
    bool Expect(char c, std::string_view what);
    // A word: a letter or '_' followed by letters, digits and '_'.
    std::optional<std::string> Word(std::string_view what);
    // A decimal or 0x hexadecimal number in [min, max], optionally negative,
    // or a name that `names` defines.
    std::optional<std::int64_t> Number(std::int64_t min, std::int64_t max, std::string_view what);
    // A quoted string with escapes \n \t \" \\ \uXXXX, decoded to UTF-16.
    std::optional<std::u16string> String(std::string_view what);
    // One printable, non-blank ASCII character other than '"' and '\'.
    std::optional<char> Symbol(std::string_view what);
    // WIDTHxHEIGHT, each from 1 to `max`.
    std::optional<std::pair<int, int>> Size(int max, std::string_view what);
    // #RRGGBB or one of the sixteen colour names (black, white, red …), as 0x00RRGGBB.
    std::optional<std::uint32_t> Colour(std::string_view what);
    // Takes `c` if it comes next (right after blanks), without failing otherwise.
    bool Take(char c);

    // Names that numbers may be given by (from the headers named by `ids`).
    void UseNames(const std::map<std::string, std::int64_t>* names) { names_ = names; }

    bool Fail(std::string message) { return Fail(here_, std::move(message)); }
    bool Fail(const Location& where, std::string message);
    bool Failed() const { return error_.has_value(); }
    const std::optional<Diagnostic>& Error() const { return error_; }

private:
    char Current() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void Advance();
    // A description of what stands at the cursor, for messages.
    std::string Found();

    std::string_view text_;
    std::size_t pos_ = 0;
    Location here_;
    std::optional<Diagnostic> error_;
    const std::map<std::string, std::int64_t>* names_ = nullptr;
};

}  // namespace rescomp
