/*
 * Tests HelpPagePath against a temporary device folder holding both English pages but only the
 * German narrow page, so each case shows whether the language lookup finds a file or falls back to
 * English, and a too-long folder name fails.
 */
#include "help_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/temp_device_test.h"

namespace {

// A program folder with the English pages and the German narrow page only.
class HelpPageTest : public platform::testing::TempDeviceTest {
protected:
    // The host-side files are what GetFileAttributesW sees, so help0.0407.htm is the only page
    // with a language suffix.
    void SetUp() override {
        TempDeviceTest::SetUp();
        std::filesystem::create_directories(Host("Program Files/Hushwarden"));
        for (const char* page : {"help0.htm", "help1.htm", "help0.0407.htm"})
            WriteHost(std::string("Program Files/Hushwarden/") + page, "<html></html>");
    }
    std::u16string Path(bool wide, WORD language) {
        WCHAR path[MAX_PATH] = {};
        EXPECT_TRUE(HelpPagePath(u"\\Program Files\\Hushwarden", wide, language, path));
        return path;
    }
};

TEST_F(HelpPageTest, TheLanguagesPageWhereThereIsOneElseTheEnglishOne) {
    const struct {
        bool wide;
        WORD language;
        const char16_t* page;
    } cases[] = {
        {false, 0x0409, u"\\Program Files\\Hushwarden\\help0.htm"},
        {true, 0x0409, u"\\Program Files\\Hushwarden\\help1.htm"},
        {false, 0x0407, u"\\Program Files\\Hushwarden\\help0.0407.htm"},
        {true, 0x0407, u"\\Program Files\\Hushwarden\\help1.htm"},   // no wide German page
        {false, 0x0419, u"\\Program Files\\Hushwarden\\help0.htm"},  // no Russian pages
        {false, 0x040A, u"\\Program Files\\Hushwarden\\help0.htm"},
    };
    // A German wide request finds no help1.0407.htm and ends at help1.htm; 0x0409 skips the lookup
    // entirely.
    for (const auto& c : cases)
        EXPECT_EQ(Path(c.wide, c.language), c.page) << c.wide << " " << std::hex << c.language;
}

TEST_F(HelpPageTest, AFolderNameTooLongForThePageOpensNothing) {
    // With 250 characters, 250 + 16 reaches MAX_PATH (260), so the call returns false before
    // writing anything.
    std::u16string folder(MAX_PATH - 10, u'x');
    WCHAR path[MAX_PATH] = {};
    EXPECT_FALSE(HelpPagePath(folder.c_str(), true, 0x0407, path));
}

}  // namespace
