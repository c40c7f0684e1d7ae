// A language file built by hw_language_file, opened on a device as data, and
// damaged copies of it, which must fail to open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kernel/temp_device_test.h"
#include "resources/resource_access.h"
#include "windows.h"

namespace {

namespace res = platform::resources;

// Reads the language file built at compile time, writes it into a temporary device's Windows
// folder and opens it with LoadLibraryExW as a data file. The first test reads strings, a menu bar
// and a missing bitmap through that handle. It also checks that opening the file again returns the
// same handle, which then needs two FreeLibrary calls. The second test writes damaged copies to
// one path and expects each to be refused with ERROR_BAD_FORMAT, then writes the whole file back
// to that path and expects it to open.
std::string LanguageFile() {
    std::ifstream in(HW_RES_LANGUAGE_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LanguageFileTest : public platform::testing::TempDeviceTest {};

TEST_F(LanguageFileTest, OpensAsDataAndServesItsResources) {
    WriteHost("Windows/ResourceTest.exe.0409.mui", LanguageFile());
    HMODULE language =
        LoadLibraryExW(u"\\Windows\\ResourceTest.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(language, nullptr) << GetLastError();

    WCHAR buffer[64];
    // The result counts characters without the terminator: "Hushwarden (English)" is 20, which
    // fits easily in 64.
    EXPECT_EQ(LoadStringW(language, 101, buffer, 64), 20);
    EXPECT_EQ(std::u16string(buffer), u"Hushwarden (English)");
    // A buffer of 9 holds the 8 characters of "Settings" plus the terminator, so nothing is cut.
    EXPECT_EQ(LoadStringW(language, 102, buffer, 9), 8);
    EXPECT_EQ(std::u16string(buffer), u"Settings");
    EXPECT_EQ(LoadStringW(language, 103, buffer, 64), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));

    HRSRC bar = FindResourceW(language, MAKEINTRESOURCE(200), RT_MENUBAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(SizeofResource(language, bar), 0u);
    EXPECT_NE(LockResource(LoadResource(language, bar)), nullptr);
    // The file has no bitmaps at all, so the miss is reported for the type, not for the name.
    EXPECT_EQ(FindResourceW(language, MAKEINTRESOURCE(300), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));

    auto menu = res::LoadMenuBar(language, 200);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->left.label, u"OK");
    EXPECT_EQ(menu->right.command, 40002);

    EXPECT_EQ(
        LoadLibraryExW(u"\\Windows\\ResourceTest.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE),
        language)
        << "loaded once, counted twice";
    // Two opens need two frees; only after the second does the handle stop serving strings.
    EXPECT_TRUE(FreeLibrary(language));
    EXPECT_TRUE(FreeLibrary(language));
    EXPECT_EQ(LoadStringW(language, 101, buffer, 64), 0) << "freed";
}

TEST_F(LanguageFileTest, ADamagedFileFailsToLoad) {
    const std::string good = LanguageFile();
    ASSERT_GT(good.size(), 40u);
    std::string flipped = good;
    // Flipping one bit keeps the length, so the loader is expected to notice changed content, not
    // only a wrong size.
    flipped[good.size() / 2] ^= 0x10;
    std::string wrongMagic = good;
    wrongMagic[1] = 'X';
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"text", "not a library"},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"a byte changed", flipped},
        {"wrong magic", wrongMagic},
        {"a byte too many", good + '\0'},
    };
    for (const auto& c : cases) {
        WriteHost("Windows/Damaged.mui", c.content);
        // Clearing the error first ties the ERROR_BAD_FORMAT checked below to this load and not to
        // an earlier case.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryExW(u"\\Windows\\Damaged.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE),
                  nullptr)
            << c.what;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_FORMAT)) << c.what;
    }
    // Every case overwrote this same host file, so this shows that a path that failed before is
    // not remembered as bad.
    WriteHost("Windows/Damaged.mui", good);
    HMODULE repaired = LoadLibraryExW(u"\\Windows\\Damaged.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(repaired, nullptr) << "the same path loads once the file is whole";
    FreeLibrary(repaired);
}

}  // namespace
