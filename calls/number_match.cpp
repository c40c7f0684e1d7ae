/*
 * Matches a phone number's digits against star patterns, alone or from a comma-separated list.
 * Digits keeps only 0-9, Segments cuts the pattern at its stars and anchors each piece, and
 * Matches finds the pieces left to right. A leading or inner star needs at least one digit; a
 * trailing one needs none.
 */
#include "number_match.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Anchor { Start, Floating, End };

struct Segment {
    std::u16string_view text;
    Anchor anchor;
};

// The pattern cut at its stars; empty pieces (from a leading, trailing or
// doubled star) make no segment.
std::vector<Segment> Segments(std::u16string_view pattern) {
    std::vector<Segment> segments;
    size_t stars = 0;
    for (char16_t ch : pattern)
        if (ch == u'*') ++stars;
    size_t piece = 0;
    while (true) {
        size_t star = pattern.find(u'*');
        std::u16string_view text = pattern.substr(0, star);
        // The last piece is End even when it is also the first, so a pattern with no star is only
        // anchored at the end: "123" matches "99123".
        Anchor anchor = piece == stars ? Anchor::End
                        : piece == 0   ? Anchor::Start
                                       : Anchor::Floating;
        if (!text.empty()) segments.push_back({text, anchor});
        if (star == std::u16string_view::npos) break;
        pattern.remove_prefix(star + 1);
        ++piece;
    }
    return segments;
}

bool Matches(std::u16string_view digits, std::u16string_view pattern) {
    size_t s = 0;
    for (const Segment& segment : Segments(pattern)) {
        size_t from = s;
        while (true) {
            size_t at = digits.find(segment.text, from);
            if (at == std::u16string_view::npos) return false;
            // For a Start segment the first find is the leftmost, so any position but 0 means it
            // does not begin the number.
            if (segment.anchor == Anchor::Start && at != 0) return false;
            bool accepted =
                segment.anchor == Anchor::Start ||
                (segment.anchor == Anchor::Floating && at != 0) ||
                (segment.anchor == Anchor::End && at + segment.text.size() == digits.size());
            if (accepted) {
                // Consecutive segments are at least one digit apart.
                s = at + segment.text.size() + 1;
                break;
            }
            // A rejected find is retried one digit on, as for an End "5" in "515": it is found at
            // 0 and accepted at 2.
            from = at + 1;
        }
    }
    return true;
}

std::u16string Digits(LPCWSTR number) {
    std::u16string digits;
    for (; number && *number; ++number)
        if (*number >= u'0' && *number <= u'9') digits += *number;
    return digits;
}

}  // namespace

bool MatchesPattern(LPCWSTR number, LPCWSTR pattern) {
    return Matches(Digits(number), pattern ? pattern : u"");
}

bool MatchesNumberList(LPCWSTR number, LPCWSTR list) {
    if (!list) return false;
    std::u16string digits = Digits(number);
    std::u16string_view rest = list;
    while (!rest.empty()) {
        size_t comma = rest.find(u',');
        std::u16string_view entry = rest.substr(0, comma);
        // Empty entries, from ",," or a trailing comma, are skipped: with no segments they would
        // match every number.
        if (!entry.empty() && Matches(digits, entry)) return true;
        if (comma == std::u16string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}
