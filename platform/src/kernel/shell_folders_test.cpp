/*
 * Checks, on a throwaway device, three things. SHGetSpecialFolderPath maps each CSIDL it knows to
 * a fixed device path and refuses others. Its create flag makes the folder and any missing parents
 * below the device root. FindFirstFlashCard reports a card only when the device profile enables
 * one and the card's folder exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell.h"
#include "temp_device_test.h"
#include "utf.h"

namespace {

namespace fs = std::filesystem;

class ShellFoldersTest : public platform::testing::TempDeviceTest {};

TEST_F(ShellFoldersTest, NamesTheSpecialFolders) {
    struct Case {
        int csidl;
        const char16_t* path;
    };
    const Case cases[] = {
        {CSIDL_PERSONAL, u"\\My Documents"},
        {CSIDL_STARTUP, u"\\Windows\\StartUp"},
        {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
        {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
        {CSIDL_APPDATA, u"\\Application Data"},
        {CSIDL_WINDOWS, u"\\Windows"},
        {CSIDL_PROGRAM_FILES, u"\\Program Files"},
        {CSIDL_FONTS, u"\\Windows\\Fonts"},
        {CSIDL_DESKTOPDIRECTORY, u"\\Windows\\Desktop"},
    };
    for (const Case& c : cases) {
        WCHAR path[MAX_PATH] = {};
        // The csidl is streamed so that a failing case names itself, and ASSERT ends the test
        // rather than comparing a path the call never filled.
        ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, c.csidl, FALSE)) << c.csidl;
        EXPECT_EQ(platform::ToUtf8(path), platform::ToUtf8(c.path));
    }
    WCHAR path[MAX_PATH] = {};
    // A value outside the table above fails and sets ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x7777, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ShellFoldersTest, CreatesTheFolderWhenAsked) {
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_FONTS, FALSE));
    // With the create flag FALSE the path is still returned, but nothing is made on the host.
    EXPECT_FALSE(fs::exists(Host("Windows/Fonts")));
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_FONTS, TRUE));
    EXPECT_TRUE(fs::is_directory(Host("Windows/Fonts")));

    // Missing parents are made too, reusing folders whatever their case.
    fs::remove_all(Host("Windows"));
    // Only an upper-case parent exists now, so the last check shows that the call matched it
    // regardless of case instead of making a second Windows folder beside it.
    fs::create_directory(Host("WINDOWS"));
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAMS, TRUE));
    EXPECT_TRUE(fs::is_directory(Host("WINDOWS/Start Menu/Programs")));
    EXPECT_FALSE(fs::exists(Host("Windows")));
}

TEST_F(ShellFoldersTest, NoStorageCardOnADefaultDevice) {
    WIN32_FIND_DATAW data{};
    EXPECT_EQ(FindFirstFlashCard(&data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    // A folder of that name alone does not make a card.
    fs::create_directory(Host("Storage Card"));
    EXPECT_EQ(FindFirstFlashCard(&data), INVALID_HANDLE_VALUE);
}

class StorageCardTest : public platform::testing::TempDeviceTest {
protected:
    // With storageCard on, the device comes with a Storage Card folder at its root, which the test
    // later removes to make the card disappear.
    hw::DeviceConfig Config() const override {
        hw::DeviceConfig config;
        config.storageCard = true;
        return config;
    }
};

TEST_F(StorageCardTest, FindsTheCard) {
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFlashCard(&data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::ToUtf8(data.cFileName), "Storage Card");
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // The single card is the whole list, so the next call fails with ERROR_NO_MORE_FILES.
    EXPECT_FALSE(FindNextFlashCard(find, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));

    // The card's folder is what makes it present.
    fs::remove(Host("Storage Card"));
    EXPECT_EQ(FindFirstFlashCard(&data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
}

}  // namespace
