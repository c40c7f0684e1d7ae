/*
 * Tests the wide stdio layer against files placed on the host side of a temporary device. It
 * covers reading UTF-16LE and UTF-8 text with fgetws, text versus binary line ends, truncation by
 * buffer size, UTF-16LE output through fputws, open failures with their last-error codes, and
 * keeping each stream's encoding separate. The fixture's Lines helper opens a file, drains it line
 * by line and checks how each read loop ended. Device paths use backslashes, and several tests
 * open a file under a different letter case than the host name it was written with.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel.h"
#include "temp_device_test.h"
#include "utf.h"
#include "wstring.h"

namespace {

// Emits each UTF-16 code unit as two bytes, low byte first, so u"A" becomes "A\0". No byte order
// mark is added; callers prepend "\xFF\xFE" themselves.
std::string Utf16le(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

class WideStdioTest : public platform::testing::TempDeviceTest {
protected:
    // Every line fgetws hands out for the file, with `count` as the buffer size.
    std::vector<std::u16string> Lines(const char16_t* name, const char16_t* mode, int count = 64) {
        std::vector<std::u16string> lines;
        FILE* f = _wfopen(name, mode);
        EXPECT_NE(f, nullptr) << "error " << GetLastError();
        if (!f) return lines;
        // Prefilled with '#' so that a read which fails to terminate its text shows up as stray
        // '#' characters in the collected line.
        std::vector<WCHAR> buffer(size_t(count), u'#');
        while (WCHAR* line = fgetws(buffer.data(), count, f)) {
            EXPECT_EQ(line, buffer.data());
            lines.emplace_back(line);
        }
        // The loop ends on a null return; this confirms that the cause was end of file and not a
        // read error.
        EXPECT_TRUE(std::feof(f));
        std::fclose(f);
        return lines;
    }
};

using Text = std::vector<std::u16string>;

TEST_F(WideStdioTest, ReadsUtf16leFilesWithByteOrderMark) {
    // Text mode folds CRLF to LF, and a lone LF stays as it is. The open only succeeds if names
    // are matched without regard to case.
    WriteHost("Temp/u16.txt", "\xFF\xFE" + Utf16le(u"Line1\r\nLine2 \u0416\nlast"));
    EXPECT_EQ(Lines(u"\\temp\\U16.TXT", u"r"), (Text{u"Line1\n", u"Line2 \u0416\n", u"last"}));
    // Binary mode keeps the CR.
    EXPECT_EQ(Lines(u"\\Temp\\u16.txt", u"rb"), (Text{u"Line1\r\n", u"Line2 \u0416\n", u"last"}));
}

TEST_F(WideStdioTest, ReadsUtf8FilesAndTranslatesLineEnds) {
    // This file has no mark, so it is read as UTF-8. A lone CR ends no line in either mode, which
    // keeps "beta\rgamma\n" as one line. The four-byte sequence decodes to a surrogate pair.
    WriteHost("Temp/u8.txt", "alpha\r\nbeta\rgamma\n\xd0\x96\xf0\x9f\x98\x80\r\n");
    EXPECT_EQ(Lines(u"\\Temp\\u8.txt", u"r"),
              (Text{u"alpha\n", u"beta\rgamma\n", u"\u0416\U0001F600\n"}));
    EXPECT_EQ(Lines(u"\\Temp\\u8.txt", u"rb"),
              (Text{u"alpha\r\n", u"beta\rgamma\n", u"\u0416\U0001F600\r\n"}));
    WriteHost("Temp/bom8.txt", "\xEF\xBB\xBFx\r\ny");
    // "rt" asks for text mode explicitly, and the UTF-8 mark is dropped rather than returned as a
    // character.
    EXPECT_EQ(Lines(u"\\Temp\\bom8.txt", u"rt"), (Text{u"x\n", u"y"}));
    WriteHost("Temp/empty.txt", "");
    // An empty file gives no lines, because the first fgetws call already returns null.
    EXPECT_EQ(Lines(u"\\Temp\\empty.txt", u"r"), Text{});
}

TEST_F(WideStdioTest, ReadsAtMostCountMinusOneCharacters) {
    WriteHost("Temp/long.txt", "abcdef\n\xf0\x9f\x98\x80");
    // With count 4, each call returns at most 3 units: "abc", "def", then "\n" alone, because a
    // call stops after a line end. The surrogate pair's two units then fit in one call.
    EXPECT_EQ(Lines(u"\\Temp\\long.txt", u"r", 4), (Text{u"abc", u"def", u"\n", u"\U0001F600"}));
    // A character outside the BMP may be split between two calls.
    EXPECT_EQ(Lines(u"\\Temp\\long.txt", u"r", 2),
              (Text{u"a", u"b", u"c", u"d", u"e", u"f", u"\n", u"\xD83D", u"\xDE00"}));
}

TEST_F(WideStdioTest, WritesUtf16leWithMarkAndCrLf) {
    // A "w" open writes a UTF-16LE mark first and turns each LF into CRLF, as the host bytes
    // checked below show.
    FILE* f = _wfopen(u"\\Temp\\out.txt", u"w");
    ASSERT_NE(f, nullptr);
    EXPECT_GE(fputws(u"Hi\n", f), 0);
    EXPECT_GE(fputws(u"\u0416", f), 0);
    std::fclose(f);
    EXPECT_EQ(ReadHost("Temp/out.txt"), "\xFF\xFE" + Utf16le(u"Hi\r\n\u0416"));
    EXPECT_EQ(Lines(u"\\Temp\\out.txt", u"r"), (Text{u"Hi\n", u"\u0416"}));

    // Appending adds no second mark; binary mode writes LF as it is.
    f = _wfopen(u"\\Temp\\OUT.txt", u"ab");
    ASSERT_NE(f, nullptr);
    EXPECT_GE(fputws(u"\n!", f), 0);
    std::fclose(f);
    EXPECT_EQ(ReadHost("Temp/out.txt"), "\xFF\xFE" + Utf16le(u"Hi\r\n\u0416\n!"));
}

TEST_F(WideStdioTest, OpenFailuresSetLastError) {
    struct Case {
        const char16_t* name;
        const char16_t* mode;
        DWORD error;
    };
    // Invalid modes ("q", "rz", empty) give ERROR_INVALID_PARAMETER. A directory opened for
    // reading gives access denied. A path climbing above the root gives an invalid name.
    const Case cases[] = {
        {u"\\Temp\\missing.txt", u"r", ERROR_FILE_NOT_FOUND},
        {u"\\Nowhere\\new.txt", u"w", ERROR_PATH_NOT_FOUND},
        {u"\\Temp\\x.txt", u"q", ERROR_INVALID_PARAMETER},
        {u"\\Temp\\x.txt", u"rz", ERROR_INVALID_PARAMETER},
        {u"\\Temp\\x.txt", u"", ERROR_INVALID_PARAMETER},
        {u"\\Temp", u"r", ERROR_ACCESS_DENIED},
        {u"\\..\\config", u"r", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.name) + " " + platform::ToUtf8(c.mode));
        // Cleared first, so that a code left over from an earlier case cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(_wfopen(c.name, c.mode), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(WideStdioTest, StreamStateFollowsTheFileNotTheAddress) {
    WriteHost("Temp/u16.txt", "\xFF\xFE" + Utf16le(u"wide\n"));
    WriteHost("Temp/u8.txt", "narrow\n");
    WCHAR line[32];
    // Alternate encodings so that a stale state would misread the next file,
    // whether it reuses the FILE's address or not.
    for (int round = 0; round < 4; ++round) {
        FILE* f = _wfopen(u"\\Temp\\u16.txt", u"r");
        ASSERT_NE(f, nullptr);
        ASSERT_NE(fgetws(line, 32, f), nullptr);
        EXPECT_EQ(std::u16string(line), u"wide\n");
        std::fclose(f);
        // A stream the program opened through the C library itself.
        f = std::fopen(Host("Temp/u8.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        ASSERT_NE(fgetws(line, 32, f), nullptr);
        EXPECT_EQ(std::u16string(line), u"narrow\n");
        std::fclose(f);
    }
}

}  // namespace
