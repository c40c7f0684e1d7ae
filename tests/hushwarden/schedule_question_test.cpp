// Creating a new schedule file where one of that name exists asks whether to
// replace it; the answer decides whether the old file goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "library_state.h"
#include "schedule_file.h"
#include "string_ids.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

class ScheduleQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        device.Install("Hushwarden.exe.0409.mui",
                       "\\Program Files\\Hushwarden\\Hushwarden.exe.0409.mui");
        // The question's text is read from this language module, which is loaded as a data file so
        // its string table can be read without running it.
        languageModule = LoadLibraryExW(u"\\Program Files\\Hushwarden\\Hushwarden.exe.0409.mui",
                                        nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(languageModule, nullptr);
        // Makes sure the folder that the schedule paths point into exists; create_directories does
        // nothing if it is already there.
        std::filesystem::create_directories(Folder());
    }
    void TearDown() override {
        FreeLibrary(languageModule);
        languageModule = nullptr;
    }
    std::filesystem::path Folder() const {
        // The host-side path of the device folder \My Documents\Hushwarden, under the test
        // device's root.
        return device.Layout().Root() / "My Documents" / "Hushwarden";
    }
    std::string Content(const char* name) const {
        // Reads the whole file as bytes; a missing file reads as an empty string.
        std::ifstream in(Folder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Opens `name` as a new file while a user answers the question with `key`;
    // returns whether a file came back, and the box's text in `asked`.
    bool OpenAnswering(const char16_t* name, const char* key, std::u16string& asked) {
        // The question is answered while OpenScheduleFile runs, so the key press comes from a
        // second thread. It polls every 10 ms, up to 500 times (about five seconds), for the
        // Hushwarden box, and presses the key only once the box is in the foreground, so the key
        // reaches it.
        std::thread user([&] {
            for (int i = 0; i < 500; ++i) {
                HWND box = FindWindowW(u"Dialog", u"Hushwarden");
                if (box && GetForegroundWindow() == box) {
                    std::string out;
                    device.Emuctl({"key", key}, &out);
                    return;
                }
                Sleep(10);
            }
        });
        std::u16string path = u"\\My Documents\\Hushwarden\\" + std::u16string(name);
        ScheduleFile* file = OpenScheduleFile(path.c_str(), GENERIC_WRITE, CREATE_NEW);
        // Joined before textBuffer is read, so the key press has finished whatever the outcome.
        user.join();
        asked = textBuffer;
        // A null file means the answer kept the old file, so nothing is written.
        if (!file) return false;
        WriteScheduleRecords(file);
        CloseScheduleFile(file);
        return true;
    }

    TestDevice device;
};

TEST_F(ScheduleQuestionTest, YesReplacesTheFileAndNoKeepsIt) {
    WCHAR question[260];
    // The expected question comes from the same string table; LoadStringW returns the character
    // count, so 0 would mean the string is missing.
    ASSERT_GT(LoadStringW(languageModule, IDS_REPLACE_SCHEDULE, question, 260), 0);
    // With the task table reset, writing the records gives a fixed content: the 24 bytes held in
    // empty.
    ResetTaskTable(liveTable);
    const std::string empty("@\0v\0005\0001\0000\0\r\0\n\0-\0>\0|\0\r\0\n\0", 24);

    // soft2 must keep the file and soft1 must replace it; each pass first rewrites work.set, so
    // the name exists and the question is asked.
    for (auto [key, replaced] : {std::pair{"soft2", false}, std::pair{"soft1", true}}) {
        SCOPED_TRACE(key);
        std::ofstream(Folder() / "work.set", std::ios::binary) << "old schedule";
        std::u16string asked;
        EXPECT_EQ(OpenAnswering(u"work.set", key, asked), replaced);
        EXPECT_EQ(asked, question);
        // A replaced file holds only what WriteScheduleRecords wrote; a kept one still has its old
        // text.
        EXPECT_EQ(Content("work.set"), replaced ? empty : "old schedule");
    }
}

}  // namespace
