/*
 * Checks the WCHAR string functions, case mapping and code-page conversion against tables of
 * expected results. The tests cover decimal parsing that wraps like a 32-bit int, wcstol and
 * wcstoul with their bases, end pointers and range errors, and case pairs across Latin, Greek and
 * Cyrillic. They also exercise copying, searching, comparing, the lstr family, and
 * MultiByteToWideChar/WideCharToMultiByte size queries and error codes.
 */
#include "wstring.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel.h"
#include "utf.h"

namespace {

TEST(WtoiTest, ParsesLikeThePhone) {
    struct Case {
        const char16_t* text;
        int value;
    };
    // Only decimal digits are read, so "0x1A" stops at 'x' and gives 0. In " - 5" a blank follows
    // the sign, so no digits are found. "2147483648" accumulates to 0x80000000 and reads back as
    // INT_MIN. "4294967297" is 2^32 + 1 and wraps to 1. For "-4294967295", 0xFFFFFFFF negated
    // modulo 2^32 is 1.
    const Case cases[] = {
        {u"42", 42},
        {u"  -17abc", -17},
        {u"\t+8", 8},
        {u"007", 7},
        {u"12 34", 12},
        {u"0x1A", 0},
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u" - 5", 0},
        {u"2147483647", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"2147483648", INT_MIN},  // wraps around like a 32-bit int
        {u"4294967297", 1},
        {u"-4294967295", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_wtoi(c.text), c.value) << platform::ToUtf8(c.text);
        // _wtol must agree with _wtoi on every case.
        EXPECT_EQ(_wtol(c.text), LONG(c.value)) << platform::ToUtf8(c.text);
    }
    EXPECT_EQ(_wtoi(nullptr), 0);
}

TEST(WcstolTest, HonoursBasesEndsAndRange) {
    struct Case {
        const char16_t* text;
        int base;
        LONG value;
        size_t used;
        bool range;
    };
    // `used` is end minus text. For "0x" in base 16 the prefix is skipped only when a hex digit
    // follows, so only "0" is parsed and end points at 'x'. With no digits ("xyz") or an invalid
    // base (1), end stays at the start. Out-of-range text saturates and sets ERANGE, and
    // "-2147483648" fits without error.
    const Case cases[] = {
        {u"0x1A", 0, 26, 4, false},
        {u"0x1A", 16, 26, 4, false},
        {u"1A", 16, 26, 2, false},
        {u"  -12z", 10, -12, 5, false},
        {u"0777", 0, 511, 4, false},
        {u"0x", 16, 0, 1, false},
        {u"z", 36, 35, 1, false},
        {u"xyz", 10, 0, 0, false},
        {u"12", 1, 0, 0, false},
        {u"2147483647", 10, INT32_MAX, 10, false},
        {u"2147483648", 10, INT32_MAX, 10, true},
        {u"-2147483648", 10, INT32_MIN, 11, false},
        {u"-2147483649", 10, INT32_MIN, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.text));
        WCHAR* end = nullptr;
        // Cleared because the parser only ever sets errno on overflow, so any ERANGE seen must
        // come from this call.
        errno = 0;
        EXPECT_EQ(wcstol(c.text, &end, c.base), c.value);
        EXPECT_EQ(size_t(end - c.text), c.used);
        EXPECT_EQ(errno == ERANGE, c.range);
    }
    errno = 0;
    // 4294967295 is exactly the unsigned limit, so there is no error; one more saturates with
    // ERANGE. "-1" is negated in unsigned arithmetic, which gives 0xFFFFFFFF.
    EXPECT_EQ(wcstoul(u"4294967295", nullptr, 10), 0xFFFFFFFFu);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 0xFFFFFFFFu);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 0xFFFFFFFFu);
    EXPECT_EQ(wcstoul(u"ff", nullptr, 16), 255u);
}

TEST(CaseMappingTest, CoversLatinGreekAndCyrillic) {
    struct Pair {
        WCHAR upper;
        WCHAR lower;
    };
    // Each pair is checked in both directions, and each member must also map to itself under its
    // own case.
    const Pair pairs[] = {
        {u'A', u'a'},     {u'Z', u'z'},     {0x00C4, 0x00E4}, {0x00DE, 0x00FE}, {0x0178, 0x00FF},
        {0x0100, 0x0101}, {0x0141, 0x0142}, {0x017D, 0x017E}, {0x0391, 0x03B1}, {0x03A3, 0x03C3},
        {0x0386, 0x03AC}, {0x038F, 0x03CE}, {0x0401, 0x0451}, {0x0416, 0x0436}, {0x042F, 0x044F},
        {0x0462, 0x0463}, {0x04D0, 0x04D1},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(towlower(p.upper), p.lower) << std::hex << int(p.upper);
        EXPECT_EQ(towupper(p.lower), p.upper) << std::hex << int(p.lower);
        EXPECT_EQ(towlower(p.lower), p.lower) << std::hex << int(p.lower);
        EXPECT_EQ(towupper(p.upper), p.upper) << std::hex << int(p.upper);
    }
    // Characters without a case partner stay as they are.
    for (WCHAR c : {WCHAR(u'1'), WCHAR(u'_'), WCHAR(0x00D7), WCHAR(0x00DF), WCHAR(0x4E00)}) {
        EXPECT_EQ(towlower(c), c);
        EXPECT_EQ(towupper(c), c);
    }
    // Final sigma maps up to capital sigma, but capital sigma maps down to 0x03C3 (see the pairs
    // above), so the mapping is one-way.
    EXPECT_EQ(towupper(WCHAR(0x03C2)), 0x03A3);  // final sigma
}

TEST(WideStringTest, CopiesSearchesAndCompares) {
    WCHAR buffer[16];
    EXPECT_EQ(wcslen(u"abc"), 3u);
    EXPECT_EQ(wcsnlen(u"abcdef", 4), 4u);
    // Filled with '#' so the zero padding is visible: wcsncpy writes exactly 5 units and leaves
    // the sixth as '#'.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    wcsncpy(buffer, u"ab", 5);
    EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\0\0\0#", 6));
    wcscpy(buffer, u"abc");
    // At most 2 units are taken from "defgh", then a terminator is written, giving "abcde".
    wcsncat(buffer, u"defgh", 2);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    wcscat(buffer, u"!");
    EXPECT_EQ(std::u16string(buffer), u"abcde!");

    EXPECT_LT(wcscmp(u"abc", u"abd"), 0);
    EXPECT_GT(wcscmp(u"abc", u"ab"), 0);
    EXPECT_EQ(wcsncmp(u"abcX", u"abcY", 3), 0);
    // Case folding covers Latin-1 letters such as Ä and ä, not only ASCII.
    EXPECT_EQ(_wcsicmp(u"\u00c4BC", u"\u00e4bc"), 0);
    EXPECT_LT(_wcsnicmp(u"ABC", u"abd", 3), 0);
    // With n = 2 only "AB" and "ab" are compared, so the differing third letter is ignored.
    EXPECT_EQ(_wcsnicmp(u"ABC", u"abd", 2), 0);

    const WCHAR* text = u"a.b.c";
    EXPECT_EQ(wcschr(text, u'.'), text + 1);
    EXPECT_EQ(wcsrchr(text, u'.'), text + 3);
    EXPECT_EQ(wcschr(text, u'z'), nullptr);
    // Searching for the terminator finds it and returns a pointer to it, not null.
    EXPECT_EQ(wcschr(text, u'\0'), text + 5);
    EXPECT_EQ(wcsstr(text, u"b.c"), text + 2);
    EXPECT_EQ(wcsstr(text, u""), text);
    EXPECT_EQ(wcsstr(text, u"c.d"), nullptr);

    WCHAR* copy = _wcsdup(u"Mixed \u0416");
    ASSERT_NE(copy, nullptr);
    // Both calls convert in place and return the same pointer. Ж is already upper case, so only
    // the later _wcslwr changes it. The copy is released with free because _wcsdup allocates with
    // malloc.
    EXPECT_EQ(std::u16string(_wcsupr(copy)), u"MIXED \u0416");
    EXPECT_EQ(std::u16string(_wcslwr(copy)), u"mixed \u0436");
    std::free(copy);
}

TEST(WideStringTest, LstrFunctions) {
    WCHAR buffer[8];
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(u"four"), 4);
    // With n = 5, four characters and a terminator are written, and dst is returned.
    EXPECT_EQ(lstrcpynW(buffer, u"truncated", 5), buffer);
    EXPECT_EQ(std::u16string(buffer), u"trun");
    lstrcpyW(buffer, u"ab");
    lstrcatW(buffer, u"cd");
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(lstrcmpiW(u"HELLO", u"hello"), 0);
    // After folding, 'a' sorts before 'b', even though 'B' is below 'a' as a raw code unit.
    EXPECT_LT(lstrcmpiW(u"apple", u"Banana"), 0);
    // lstrcmpW orders alphabetically, lower case first among equals.
    EXPECT_LT(lstrcmpW(u"a", u"B"), 0);
    // "a" and "A" are equal once folded, so the lower-case-first rule breaks the tie.
    EXPECT_LT(lstrcmpW(u"a", u"A"), 0);
    EXPECT_LT(lstrcmpW(u"A", u"b"), 0);
    EXPECT_EQ(lstrcmpW(u"same", u"same"), 0);
}

TEST(CodePageTest, ConvertsUtf8BothWays) {
    const char* utf8 =
        "Gr\xc3\xbc\xc3\x9f"
        "e \xf0\x9f\x98\x80";  // "Grüße 😀"
    const std::u16string utf16 = u"Gr\u00fc\u00dfe \U0001F600";
    // Both the ANSI code page and UTF-8 must give the same results here. With length -1 the
    // terminator is counted: 6 BMP units plus a surrogate pair plus the terminator is 9.
    for (UINT cp : {UINT(CP_ACP), UINT(CP_UTF8)}) {
        EXPECT_EQ(MultiByteToWideChar(cp, 0, utf8, -1, nullptr, 0), int(utf16.size() + 1));
        WCHAR wide[16];
        ASSERT_EQ(MultiByteToWideChar(cp, 0, utf8, -1, wide, 16), int(utf16.size() + 1));
        EXPECT_EQ(std::u16string(wide), utf16);
        // An explicit length of 2 converts just "Gr" and adds no terminator.
        EXPECT_EQ(MultiByteToWideChar(cp, 0, utf8, 2, wide, 16), 2);  // no terminator added

        int bytes = WideCharToMultiByte(cp, 0, utf16.c_str(), -1, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(bytes, int(std::strlen(utf8) + 1));
        char narrow[32];
        BOOL usedDefault = TRUE;
        ASSERT_EQ(WideCharToMultiByte(cp, 0, utf16.c_str(), -1, narrow, 32, nullptr, &usedDefault),
                  bytes);
        EXPECT_STREQ(narrow, utf8);
        // usedDefault starts as TRUE, so the call must actively set it to FALSE.
        EXPECT_FALSE(usedDefault);
    }
    WCHAR small[3];
    SetLastError(0);
    // "abcd" plus its terminator needs 5 units, but only 3 are offered, so the call returns 0.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    char tiny[2];
    // ü takes two UTF-8 bytes, and only one byte of room is given.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00fc", 1, tiny, 1, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, small, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
