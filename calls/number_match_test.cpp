#include "number_match.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    const char16_t* number;
    const char16_t* pattern;
    bool matches;
};

// Each line is one rule of the pattern language or one of its consequences.
const PatternCase kPatternCases[] = {
    // Without a star: the digits must end with the pattern.
    {u"+49 (0)171 5551234", u"1234", true},
    {u"1234", u"1234", true},
    {u"12345", u"1234", false},
    {u"+1 555 1234", u"5551234", true},
    {u"555-1234", u"5551234", true},
    // Before the first star: the digits must start with it.
    {u"1712345", u"171*", true},
    {u"171", u"171*", true},
    {u"+49171234567", u"171*", false},
    {u"0171234567", u"171*", false},
    {u"0044", u"0044*", true},
    {u"+44 20 7946 0000", u"0044*", false},
    {u"0044 20 7946 0000", u"0044*", true},
    // Both ends anchored, at least one digit between the pieces.
    {u"12534", u"12*34", true},
    {u"1234", u"12*34", false},
    {u"125534", u"12*34", true},
    {u"125345", u"12*34", false},
    // Floating between stars: anywhere but at the very start.
    {u"3124", u"*12*", true},
    {u"1234", u"*12*", false},
    {u"12", u"*12*", false},
    {u"1212", u"*12*", true},
    {u"312", u"*12*", true},
    // A leading star alone leaves an end-anchored piece.
    {u"991234", u"*1234", true},
    {u"12340", u"*1234", false},
    // Doubled stars make no empty pieces.
    {u"3124", u"**12**", true},
    {u"12534", u"12**34", true},
    // Characters other than digits and stars never match.
    {u"+49 171 5551234", u"+49171*", false},
    {u"171 5551234", u"171 *", false},
    {u"5551234", u"555-1234", false},
    {u"abc", u"abc", false},
    // No digits in the pattern: every number matches.
    {u"5551234", u"", true},
    {u"5551234", u"*", true},
    {u"5551234", u"***", true},
    {u"", u"*", true},
    {u"Unknown", u"1", false},
};

TEST(NumberMatch, PatternsAsSpecifiedByTheirRules) {
    for (const PatternCase& c : kPatternCases)
        EXPECT_EQ(MatchesPattern(c.number, c.pattern), c.matches)
            << "number \""
            << std::string(c.number, c.number + std::char_traits<char16_t>::length(c.number))
            << "\" pattern \""
            << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern))
            << "\"";
}

struct ListCase {
    const char16_t* number;
    const char16_t* list;
    bool matches;
};

const ListCase kListCases[] = {
    {u"+1 555 1234", u",,5551234,,", true},
    {u"+1 555 9999", u",,5551234,,", false},
    {u"+1 555 1234", u"5551234", true},
    {u"+49 171 1", u"0044*,171*,99", false},
    {u"171 1", u"0044*,171*,99", true},
    {u"0099", u"0044*,171*,99", true},
    // The second entry decides after the first fails.
    {u"12534", u"1234,12*34", true},
    // An empty list, or one of commas only, has no entries: nothing matches,
    // not even the number that an empty pattern would match.
    {u"5551234", u"", false},
    {u"5551234", u",,,", false},
    {u"5551234", nullptr, false},
    {u"5551234", u"*", true},
};

TEST(NumberMatch, ListsSplitAtCommasWithoutEmptyEntries) {
    for (const ListCase& c : kListCases)
        EXPECT_EQ(MatchesNumberList(c.number, c.list), c.matches) << "list #" << (&c - kListCases);
}

}  // namespace
