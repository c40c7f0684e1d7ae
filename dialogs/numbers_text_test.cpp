// The caller-number dialog's text work: the list shown one number per line,
// read back, the last caller's digits and the wildcard put in.
#include "numbers_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Takes a result of the routines under test: its text, and releases it.
std::u16string Take(WCHAR* text) {
    EXPECT_NE(text, nullptr);
    if (!text) return u"<none>";
    std::u16string result = text;
    free(text);
    return result;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c == u'\r' ? std::string("\\r") : c == u'\n' ? "\\n" : std::string(1, char(c));
    return out;
}

struct Case {
    const char16_t* in;
    const char16_t* out;
};

TEST(NumbersText, ListsShowOneNumberPerLine) {
    const Case cases[] = {
        {u"123,456", u"123\r\n456"},
        {u"123", u"123"},
        {u"", u""},
        {u"0044*,*12*", u"0044*\r\n*12*"},
        {u"12,,34", u"12\r\n\r\n34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.in));
        EXPECT_EQ(Take(NumbersAsLines(c.in)), c.out);
    }
}

TEST(NumbersText, LinesComeBackAsTheList) {
    const Case cases[] = {
        {u"123\r\n456", u"123,456"},
        {u"12\r\n\r\n34", u"12,34"},  // empty lines vanish
        {u"\r\n12", u"12"},           // a break at the very start adds nothing
        {u"\r\n\r\n", u""},           // only breaks: an empty list
        {u"12\r\n", u"12,"},          // a break at the end stays a comma
        {u"12\n34", u"12,34"},        // a lone line feed is a break too
        {u"12\r34", u"12,34"},        // and a lone carriage return
        {u"", u""},
        {u"0044*\r\n*12*", u"0044*,*12*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.in));
        EXPECT_EQ(Take(LinesAsNumbers(c.in)), c.out);
    }
}

TEST(NumbersText, ACanonicalListSurvivesTheRoundTrip) {
    for (const char16_t* list : {u"123,456", u"1", u"*,0044*,12"}) {
        WCHAR* lines = NumbersAsLines(list);
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(Take(LinesAsNumbers(lines)), list);
        free(lines);
    }
}

TEST(NumbersText, OnlyTheDigitsOfACallerCount) {
    const Case cases[] = {
        {u"+49 (30) 123", u"4930123"},
        {u"0171-555 12", u"017155512"},
        {u"", u""},
        {u"+", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.in));
        EXPECT_EQ(Take(DigitsOf(c.in)), c.out);
    }
}

TEST(NumbersText, AnAppendedNumberStartsALineOfItsOwn) {
    struct Append {
        const char16_t* text;
        const char16_t* result;
    };
    const Append cases[] = {
        {u"", u"4930123"},              // nothing before it: no break
        {u"12", u"12\r\n4930123"},      // after a number: a break first
        {u"12\r\n", u"12\r\n4930123"},  // after a break: none added
        {u"12\r\n34", u"12\r\n34\r\n4930123"},
    };
    for (const Append& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(Take(WithNumberLine(c.text, u"4930123")), c.result);
    }
}

TEST(NumbersText, TheWildcardGoesInAtTheCaret) {
    struct Insert {
        const char16_t* text;
        int at;
        const char16_t* result;
    };
    const Insert cases[] = {
        {u"", 0, u"*"},      {u"0044", 4, u"0044*"}, {u"1234", 2, u"12*34"},
        {u"12", 0, u"*12"},  {u"12", 9, u"12*"},  // past the end: at the end
        {u"12", -1, u"*12"},
    };
    for (const Insert& c : cases) {
        SCOPED_TRACE(Narrow(c.text) + " at " + std::to_string(c.at));
        EXPECT_EQ(Take(WithCharacterAt(c.text, c.at, u'*')), c.result);
    }
}

}  // namespace
