// The strings this library loads by number are in the built language file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/temp_device_test.h"
#include "string_ids.h"
#include "windows.h"

namespace {

// The fixture gives a temporary device, whose paths Host maps to host files.
class LanguageStringsTest : public platform::testing::TempDeviceTest {};

TEST_F(LanguageStringsTest, EnglishFileHoldsTheLibrarysStrings) {
    // The built language file is copied into the device's program folder, so that the device path
    // below finds it.
    std::filesystem::create_directories(Host("Program Files/Hushwarden"));
    std::filesystem::copy_file(std::filesystem::path(HW_BIN_DIR) / "Hushwarden.exe.0409.mui",
                               Host("Program Files/Hushwarden/Hushwarden.exe.0409.mui"));
    // The file is loaded as a data file: its resources can be read, but no code from it runs.
    HMODULE language = LoadLibraryExW(u"\\Program Files\\Hushwarden\\Hushwarden.exe.0409.mui",
                                      nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(language, nullptr) << GetLastError();
    WCHAR text[260];
    // A count above zero means the string exists and is not empty.
    EXPECT_GT(LoadStringW(language, IDS_REPLACE_SCHEDULE, text, 260), 0);
    EXPECT_NE(std::u16string(text).find(u"?"), std::u16string::npos);  // it is a question
    FreeLibrary(language);
}

}  // namespace
