/*
 * Checks the formatter through wsprintfW against expected strings for each directive, size prefix
 * and flag. It then checks that wsprintfW stops at its 1024-character limit, and that _snwprintf
 * and swprintf never write past their count. Several buffers are prefilled with '#' so that writes
 * past the terminator show up.
 */
#include <gtest/gtest.h>

#include <string>

#include "utf.h"
#include "wstring.h"

namespace {

// Formats through wsprintfW and checks that the returned count matches the text.
template <class... Args>
std::u16string Fmt(const char16_t* format, Args... args) {
    // Larger than the 1024-character limit, so wsprintfW's capped output always fits.
    WCHAR buffer[1100];
    int n = wsprintfW(buffer, format, args...);
    EXPECT_EQ(n, int(wcslen(buffer))) << platform::ToUtf8(format);
    // The text is copied out before the buffer goes out of scope.
    return buffer;
}

struct FormatCase {
    std::u16string got;
    std::u16string want;
};

TEST(WsprintfTest, FormatsLikeThePhone) {
    // Every case is formatted while the array is built, so all calls run before any comparison.
    const FormatCase cases[] = {
        {Fmt(u"%d|%i", 42, -42), u"42|-42"},
        {Fmt(u"%u", 4294967295u), u"4294967295"},
        {Fmt(u"%x %X", 255, 0xBEEFu), u"ff BEEF"},
        {Fmt(u"%08X", 0xBEEFu), u"0000BEEF"},
        {Fmt(u"%5d|%-5d|", 42, 42), u"   42|42   |"},
        {Fmt(u"%05d", -42), u"-0042"},
        {Fmt(u"%-05d|", -42), u"-42  |"},
        {Fmt(u"%.3d|%5.3d", 7, 7), u"007|  007"},
        {Fmt(u"[%.0d]", 0), u"[]"},
        {Fmt(u"%#x %#X %#x", 255, 255, 0), u"0xff 0XFF 0"},
        {Fmt(u"%*d|%-*d|", 4, 1, 3, 2), u"   1|2  |"},
        // 'l' is 32 bits on the phone; 'h' cuts to 16 bits.
        {Fmt(u"%ld %lu %lx", -1, 0xFFFFFFFFu, 0xABCDu), u"-1 4294967295 abcd"},
        {Fmt(u"%hd %hu", 70000, -1), u"4464 65535"},
        {Fmt(u"%I64d %lld", 1LL << 40, -(1LL << 40)), u"1099511627776 -1099511627776"},
        {Fmt(u"<%s>", u"wide"), u"<wide>"},
        {Fmt(u"<%S>", "narrow"), u"<narrow>"},
        {Fmt(u"<%S>",
             "Gr\xc3\xbc\xc3\x9f"
             "e"),
         u"<Gr\u00fc\u00dfe>"},
        {Fmt(u"%hs %ls", "n", u"w"), u"n w"},
        {Fmt(u"%s %S", static_cast<const WCHAR*>(nullptr), static_cast<const char*>(nullptr)),
         u"(null) (null)"},
        {Fmt(u"%.2s|%.4S|%.9s", u"abcdef", "abcdef", u"abc"), u"ab|abcd|abc"},
        {Fmt(u"%5s|%-5s|%05s", u"ab", u"ab", u"ab"), u"   ab|ab   |000ab"},
        {Fmt(u"%c%c%C", u'\u0416', u'x', 'y'), u"\u0416xy"},
        {Fmt(u"%3c|", u'z'), u"  z|"},
        {Fmt(u"100%% %y"), u"100% y"},
        {Fmt(u"cut%"), u"cut"},
        {Fmt(u"%d%s%d", 1, u"-", 2), u"1-2"},
    };
    int index = 0;
    for (const FormatCase& c : cases) {
        // Compared as UTF-8 so that gtest prints failing text readably; the index names the
        // failing case.
        EXPECT_EQ(platform::ToUtf8(c.got), platform::ToUtf8(c.want)) << "case " << index;
        ++index;
    }
}

TEST(WsprintfTest, OutputStopsAt1024CharactersWithTerminator) {
    std::u16string longText(2000, u'x');
    WCHAR buffer[1100];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // 1023 characters plus the terminator at index 1023 fill the limit, and index 1024 stays '#'.
    EXPECT_EQ(wsprintfW(buffer, u"%s", longText.c_str()), 1023);
    EXPECT_EQ(buffer[1023], 0);
    EXPECT_EQ(buffer[1024], u'#');
}

TEST(SnwprintfTest, NeverWritesPastTheCount) {
    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // Seven digits and the terminator use all eight slots.
    EXPECT_EQ(_snwprintf(buffer, 8, u"%d", 1234567), 7);  // just fits
    EXPECT_EQ(std::u16string(buffer), u"1234567");

    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // A count of 4 leaves "abc" and a terminator, and index 4 keeps its '#'.
    EXPECT_EQ(_snwprintf(buffer, 4, u"%s", u"abcdef"), -1);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], u'#');

    // The buffer is not refilled: the truncated copy of seven characters overwrites the earlier
    // text.
    EXPECT_EQ(swprintf(buffer, 8, u"%s", u"12345678"), -1);  // no room for the terminator
    EXPECT_EQ(std::u16string(buffer), u"1234567");

    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // A count of 0 leaves the buffer untouched while still returning -1.
    EXPECT_EQ(_snwprintf(buffer, 0, u"x"), -1);
    EXPECT_EQ(buffer[0], u'#');
    // With no buffer and no room the call measures the text.
    EXPECT_EQ(_snwprintf(nullptr, 0, u"%d-%d", 10, 20), 5);
}

}  // namespace
