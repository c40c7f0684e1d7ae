// The file lists of the editor's pages, filled from a device with files in
// each of the folders they search: which files each list kind shows, with
// which prefix, in which order.
#include "file_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library_state.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

struct ListCase {
    const char* name;
    bool card;
    int kind;
    int list;  // the drop-down list it fills
    std::vector<std::u16string> entries;
};

class FileListsTest : public ::testing::TestWithParam<ListCase> {};

void Touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The files of the device, by folder.
void MakeFiles(const std::filesystem::path& root, bool card) {
    for (const char* file : {
             "Program Files/Hushwarden/Alarms/Chime.wav",
             "Program Files/Hushwarden/Alarms/Old/Bell.wav",  // a subfolder comes first
             "Windows/Alarm1.wav",
             "Windows/tune.mid",
             "Windows/Sub/Hidden.wav",  // the Windows folder's subfolders are not searched
             "My Documents/Ring/Ring.wav",
             "My Documents/a/Same.wav",  // the same name in two subfolders: twice
             "My Documents/b/Same.wav",
             "My Documents/song.mid",
             "My Documents/Hushwarden/night.set",
             "My Documents/Hushwarden/notes.txt",
             "My Documents/Hushwarden/old/week.set",
             "Application Data/Beep.wav",
             "Windows/Start Menu/Programs/Tool.lnk",
         })
        Touch(root / file);
    if (card) {
        // The card's first file of a search must end in ".wav" exactly; later
        // ones are not tested.
        for (const char* file :
             {"Storage Card/My Documents/A/Loud.WAV", "Storage Card/My Documents/A/quiet.wav",
              "Storage Card/My Documents/B/apple.wav", "Storage Card/My Documents/B/Zed.WAV"})
            Touch(root / file);
    }
}

std::vector<std::u16string> Entries(HWND list) {
    std::vector<std::u16string> entries;
    int count = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        WCHAR text[MAX_PATH] = {};
        SendMessageW(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

std::string Narrow(const std::vector<std::u16string>& entries) {
    std::string out;
    for (const std::u16string& e : entries) out += std::string(e.begin(), e.end()) + " | ";
    return out;
}

TEST_P(FileListsTest, ListsTheFilesOfItsFolders) {
    const ListCase& c = GetParam();
    hw::DeviceConfig config;
    config.storageCard = c.card;
    TestDevice device(config);
    device.StartHost();
    MakeFiles(device.Layout().Root(), c.card);

    // As the task editor notes them when it opens.
    WCHAR program[] = u"\\Program Files\\Hushwarden";
    programFolder = program;
    wcscpy(storageCardFolder, c.card ? u"Storage Card" : u"");
    HWND page = CreateWindowExW(0, u"static", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    HWND list =
        CreateWindowExW(0, u"combobox", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 90, 90, page,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.list)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(BuildFileList(page, c.kind), 0);
    std::vector<std::u16string> entries = Entries(list);
    EXPECT_EQ(entries, c.entries) << Narrow(entries);
    DestroyWindow(page);
    programFolder = nullptr;
    storageCardFolder[0] = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileListsTest,
    ::testing::Values(
        ListCase{"AlarmSoundsWithoutACard",
                 false,
                 kListAlarmSounds,
                 1033,
                 {u"@Bell.wav", u"@Chime.wav", u"$Alarm1.wav", u"*Same.wav", u"*Same.wav",
                  u"*Ring.wav", u"!Beep.wav"}},
        ListCase{"AnnouncementSoundsWithACard",
                 true,
                 kListAnnouncementSounds,
                 1071,
                 {u"@Bell.wav", u"@Chime.wav", u"$Alarm1.wav", u"*Same.wav", u"*Same.wav",
                  u"*Ring.wav", u"!Beep.wav", u"#quiet.wav", u"#apple.wav", u"#Zed.WAV"}},
        ListCase{"ProgramsAndSchedules",
                 false,
                 kListProgramsAndSchedules,
                 1073,
                 {u"Tool.lnk", u"week.set", u"night.set", u"notes.txt"}},
        ListCase{"ScheduleFiles", false, kListScheduleFiles, 1102, {u"week.set", u"night.set"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder that does not exist adds nothing and counts as no search; an
// unknown list kind searches nothing.
TEST(FileLists, AMissingFolderIsNoSearch) {
    TestDevice device;
    device.StartHost();
    HWND page = CreateWindowExW(0, u"static", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    HWND list = CreateWindowExW(0, u"combobox", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 90, 90,
                                page, reinterpret_cast<HMENU>(1033), nullptr, nullptr);
    EXPECT_EQ(FillFileList(page, u"\\No Such Folder", u'*', 1003), 0);
    EXPECT_EQ(BuildFileList(page, 13), 0);
    Touch(device.Layout().Root() / "Empty/Folder/readme.txt");
    EXPECT_NE(FillFileList(page, u"\\Empty", u'*', 1003), 0) << "the folder could be searched";
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
    DestroyWindow(page);
}

}  // namespace
