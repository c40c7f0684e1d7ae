/*
 * Tests shortcut parsing on accepted and refused lines, and the decoding of UTF-8, stray Latin-1
 * bytes and UTF-16LE files.
 */
#include "shortcut.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ParseShortcutTest, FindsTheProgramAndItsArguments) {
    struct Case {
        std::u16string text;
        std::u16string program;
        std::u16string arguments;
    };
    // The accepted cases cover a quoted program alone, a CRLF ending, an unquoted program split at
    // its first space, spaces around everything, a second line, and a count of 0 with arguments
    // touching the closing quote.
    const Case cases[] = {
        {u"23#\"\\Program Files\\Hushwarden\\Hushwarden.exe\"",
         u"\\Program Files\\Hushwarden\\Hushwarden.exe", u""},
        {u"42#\"\\Program Files\\X\\x.exe\" -run now\r\n", u"\\Program Files\\X\\x.exe",
         u"-run now"},
        {u"17#\\Windows\\keypad.exe Today", u"\\Windows\\keypad.exe", u"Today"},
        {u"  9#  \\Windows\\a.exe  \n", u"\\Windows\\a.exe", u""},
        {u"5#\"\\Windows\\b.exe\"\nsecond line ignored", u"\\Windows\\b.exe", u""},
        {u"0#\"\\Windows\\c.exe\"-x", u"\\Windows\\c.exe", u"-x"},
    };
    for (const Case& c : cases) {
        auto target = ParseShortcut(c.text);
        // The text is narrowed character by character only to label a failure; every case is
        // ASCII.
        ASSERT_TRUE(target) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(target->program, c.program);
        EXPECT_EQ(target->arguments, c.arguments);
    }
}

TEST(ParseShortcutTest, RefusesTextThatNamesNoProgram) {
    // Each case fails for one cause: empty text, no `#`, an empty count, a non-digit count,
    // nothing after `#`, empty quotes, an unclosed quote, only spaces.
    const std::u16string cases[] = {
        u"",    u"\\Windows\\a.exe", u"#\\Windows\\a.exe",     u"1x#\\Windows\\a.exe",
        u"12#", u"12#\"\"",          u"12#\"\\Windows\\a.exe", u"12#   ",
    };
    for (const std::u16string& text : cases)
        EXPECT_FALSE(ParseShortcut(text)) << std::string(text.begin(), text.end());
}

TEST(ShortcutTextTest, ReadsUtf8AndUtf16Files) {
    EXPECT_EQ(ShortcutText("9#\\a.exe"), u"9#\\a.exe");
    EXPECT_EQ(ShortcutText("1#\\Caf\xc3\xa9.exe"), u"1#\\Caf\u00e9.exe");
    // A byte that is not UTF-8 stays as its Latin-1 character.
    EXPECT_EQ(ShortcutText("1#\\Caf\xe9.exe"), u"1#\\Caf\u00e9.exe");
    // The length 10 is given because the literal holds NUL bytes that would otherwise end it.
    EXPECT_EQ(ShortcutText(std::string("\xff\xfe"
                                       "1\0#\0\\\0\x3a\x26",
                                       10)),
              u"1#\\\u263a");
}

}  // namespace
}  // namespace platform
