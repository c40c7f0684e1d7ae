// Keeping several schedules, as a person does it on the phone: the task
// editor's menu opens the dialogs that save the schedule under a new name,
// open another schedule and delete schedules, all driven with the device's
// keys. Each story looks at the editor's title, the "Schedule" setting and
// the schedule files the program left on the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialog_runner.h"
#include "program_fixture.h"
#include "task_table.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;
using hw::test::Task;

// Controls the stories wait for.
constexpr int kSlotList = 1032;
constexpr int kKindList = 1010;
constexpr int kSaveName = 1098;
constexpr int kScheduleFiles = 1102;

// The editor menu's items by the digit that chooses them: Cancel, then (after
// a separator) the schedule-file commands.
constexpr const char* kMenuCancel = "1";
constexpr const char* kMenuNew = "2";
constexpr const char* kMenuOpen = "3";
constexpr const char* kMenuSaveAs = "4";
constexpr const char* kMenuDelete = "5";

// The kind list's entries of the two kinds the schedules hold.
constexpr int kFlightModeEntry = 1;
constexpr int kSilentEntry = 3;

class ScheduleFilesStory : public hw::test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SetTime("2026-12-16 08:00:00");
        // The schedule being edited, and another one beside it.
        WriteSchedule({Task(0, TaskKindFlightMode, 23, 0, 7, 0)}, "Work.set");
        WriteSchedule({Task(0, TaskKindSilent, 22, 0, 6, 0)}, "Quiet.set", false);
    }

    void Key(const std::string& name, int times = 1) {
        for (int i = 0; i < times; ++i) Emuctl({"key", name});
    }

    HWND OpenEditor() {
        Key("soft1");
        HWND editor = nullptr;
        WaitFor([&] {
            editor = FindWindowW(u"Dialog", nullptr);
            return editor && IsWindowVisible(editor) && GetDlgItem(editor, kSlotList) &&
                   GetForegroundWindow() == editor;
        });
        return editor;
    }
    bool EditorClosed() {
        return WaitFor([] {
            HWND main = FindWindowW(u"Hushwarden", nullptr);
            return !FindWindowW(u"Dialog", nullptr) && main && GetForegroundWindow() == main;
        });
    }
    // Chooses an item of the editor's menu by its digit.
    void Menu(const char* digit) {
        Key("soft2");
        WaitFor([] { return FindWindowW(u"menu_popup", nullptr) != nullptr; }, 3);
        Key(digit);
    }
    // The dialog in front once it holds control `id`; nullptr when none came.
    HWND FrontWith(int id) {
        HWND front = nullptr;
        WaitFor([&] {
            front = GetForegroundWindow();
            return front && GetDlgItem(front, id) && IsWindowVisible(front);
        });
        return front && GetDlgItem(front, id) ? front : nullptr;
    }
    // The program's message box in front; nullptr when none came.
    HWND MessageBoxInFront() {
        HWND box = nullptr;
        WaitFor([&] {
            box = FindWindowW(u"Dialog", u"Hushwarden");
            return box && GetForegroundWindow() == box;
        });
        return box && GetForegroundWindow() == box ? box : nullptr;
    }
    bool InFront(HWND window) {
        return WaitFor([&] { return GetForegroundWindow() == window; });
    }
    std::u16string TitleOf(HWND window) {
        WCHAR text[128] = {};
        GetWindowTextW(window, text, 128);
        return text;
    }
    bool TitleBecomes(HWND window, const std::u16string& title) {
        return WaitFor([&] { return TitleOf(window) == title; }, 5);
    }
    int Selection(HWND dialog, int id) {
        return int(SendMessageW(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
    }

    std::string ScheduleSetting() {
        std::string out =
            Emuctl({"reg", "get", "HKCU\\Software\\Tallowmere\\Hushwarden", "Schedule"});
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    bool SettingNames(const std::string& file) {
        return ScheduleSetting().find(file) != std::string::npos;
    }
    fs::path Folder() { return device.Layout().Root() / "My Documents" / "Hushwarden"; }
    std::string Bytes(const std::string& name) {
        std::ifstream in(Folder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> AllFiles() {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(device.Layout().Root()))
            if (e.is_regular_file()) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Save as "Night": the file holds the schedule, the editor's title and the
// "Schedule" setting name it at once, and OK keeps it so.
TEST_F(ScheduleFilesStory, SaveAsNight) {
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TitleOf(editor), u"Work");
    Menu(kMenuSaveAs);
    HWND save = FrontWith(kSaveName);
    ASSERT_NE(save, nullptr);
    Emuctl({"type", "Night"});
    ASSERT_EQ(hw::test::DialogItemTextOnce(save, kSaveName, u"Night"), u"Night");
    Key("soft1");
    ASSERT_TRUE(InFront(editor));
    EXPECT_TRUE(TitleBecomes(editor, u"Night"));
    EXPECT_TRUE(SettingNames("Night.set")) << ScheduleSetting();
    EXPECT_EQ(Bytes("Night.set"), Bytes("Work.set"));
    Key("soft1");
    ASSERT_TRUE(EditorClosed());
    EXPECT_TRUE(SettingNames("Night.set")) << ScheduleSetting();
}

// Saving over a schedule that exists asks first; No leaves that file, the
// title and the setting as they were.
TEST_F(ScheduleFilesStory, SaveOverAnExistingNameAnsweredNo) {
    std::string quiet = Bytes("Quiet.set");
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Menu(kMenuSaveAs);
    HWND save = FrontWith(kSaveName);
    ASSERT_NE(save, nullptr);
    Emuctl({"type", "Quiet"});
    ASSERT_EQ(hw::test::DialogItemTextOnce(save, kSaveName, u"Quiet"), u"Quiet");
    Key("soft1");
    ASSERT_NE(MessageBoxInFront(), nullptr) << "no question about the existing file";
    Key("soft2");  // No
    ASSERT_TRUE(InFront(editor));
    EXPECT_EQ(TitleOf(editor), u"Work");
    EXPECT_EQ(Bytes("Quiet.set"), quiet);
    EXPECT_TRUE(SettingNames("Work.set")) << ScheduleSetting();
    Menu(kMenuCancel);
    ASSERT_TRUE(EditorClosed());
    EXPECT_EQ(Bytes("Quiet.set"), quiet);
}

// Opening another schedule shows it in the editor; cancelling the editor then
// keeps it the active one, and the program runs it from its next start.
TEST_F(ScheduleFilesStory, OpenAnotherScheduleThenCancelTheEditor) {
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Selection(editor, kKindList), kFlightModeEntry);
    Menu(kMenuOpen);
    HWND open = FrontWith(kScheduleFiles);
    ASSERT_NE(open, nullptr);
    // The list: Quiet.set, Work.set; the first is chosen.
    ASSERT_TRUE(WaitFor([&] { return Selection(open, kScheduleFiles) == 0; }, 3));
    Key("soft1");
    ASSERT_TRUE(InFront(editor));
    EXPECT_TRUE(TitleBecomes(editor, u"Quiet"));
    EXPECT_TRUE(WaitFor([&] { return Selection(editor, kKindList) == kSilentEntry; }, 5));
    Menu(kMenuCancel);
    ASSERT_TRUE(EditorClosed());
    EXPECT_TRUE(SettingNames("Quiet.set")) << ScheduleSetting();

    // Exit from the main menu (its seventh item) and start again.
    Key("soft2");
    WaitFor([] { return FindWindowW(u"menu_popup", nullptr) != nullptr; }, 3);
    Key("7");
    ASSERT_TRUE(Logged("process.end", "Hushwarden.exe"));
    StartProgram();
    editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TitleOf(editor), u"Quiet");
    EXPECT_EQ(Selection(editor, kKindList), kSilentEntry);
    EXPECT_TRUE(Notified("4", "2026-12-16 22:00"));
}

// Deleting: the schedule being edited is refused with a message and stays;
// another one goes after Yes.
TEST_F(ScheduleFilesStory, DeleteAScheduleButNotTheOneBeingEdited) {
    WriteSchedule({}, "Old.set", false);
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Menu(kMenuDelete);
    HWND remove = FrontWith(kScheduleFiles);
    ASSERT_NE(remove, nullptr);
    // The list: Old.set, Quiet.set, Work.set; the focus on it.
    ASSERT_TRUE(WaitFor([&] { return Selection(remove, kScheduleFiles) == 0; }, 3));
    Key("right", 2);
    ASSERT_TRUE(WaitFor([&] { return Selection(remove, kScheduleFiles) == 2; }, 3));
    Key("down");  // the Delete button
    Key("action");
    ASSERT_NE(MessageBoxInFront(), nullptr) << "deleting the edited schedule was not refused";
    Key("soft1");
    ASSERT_TRUE(InFront(remove));
    EXPECT_TRUE(fs::exists(Folder() / "Work.set"));

    Key("up");
    Key("left", 2);
    ASSERT_TRUE(WaitFor([&] { return Selection(remove, kScheduleFiles) == 0; }, 3));
    Key("down");
    Key("action");
    ASSERT_NE(MessageBoxInFront(), nullptr) << "no question before deleting";
    Key("soft1");  // Yes
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(Folder() / "Old.set"); }));
    ASSERT_TRUE(InFront(remove));
    EXPECT_EQ(SendMessageW(GetDlgItem(remove, kScheduleFiles), CB_GETCOUNT, 0, 0), 2);
    Key("soft1");  // Done
    ASSERT_TRUE(InFront(editor));
    EXPECT_TRUE(fs::exists(Folder() / "Work.set"));
    EXPECT_TRUE(fs::exists(Folder() / "Quiet.set"));
    EXPECT_TRUE(SettingNames("Work.set")) << ScheduleSetting();
    Menu(kMenuCancel);
    ASSERT_TRUE(EditorClosed());
}

// A name that would lead out of the schedule folder gets a message; the
// dialog stays for another name and nothing is written anywhere.
TEST_F(ScheduleFilesStory, NamesLeavingTheFolderAreRefused) {
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> before = AllFiles();
    for (const char* typed : {"..\\Night", "Night\\..\\..\\Windows\\x", "../Night"}) {
        SCOPED_TRACE(typed);
        Menu(kMenuSaveAs);
        HWND save = FrontWith(kSaveName);
        ASSERT_NE(save, nullptr);
        Emuctl({"type", typed});
        std::u16string expected(typed, typed + std::strlen(typed));
        ASSERT_EQ(hw::test::DialogItemTextOnce(save, kSaveName, expected), expected);
        Key("soft1");
        ASSERT_NE(MessageBoxInFront(), nullptr) << "the name was not refused";
        Key("soft1");
        ASSERT_TRUE(InFront(save)) << "the dialog did not stay for another name";
        Key("soft2");  // Cancel
        ASSERT_TRUE(InFront(editor));
        EXPECT_EQ(TitleOf(editor), u"Work");
    }
    Menu(kMenuCancel);
    ASSERT_TRUE(EditorClosed());
    // The program's own files may change meanwhile; no schedule appeared.
    std::vector<std::string> after = AllFiles();
    for (const std::string& file : after)
        if (std::find(before.begin(), before.end(), file) == before.end()) {
            EXPECT_EQ(file.find(".set"), std::string::npos) << file;
        }
    EXPECT_TRUE(SettingNames("Work.set")) << ScheduleSetting();
}

// A new schedule has no file: OK asks for its name and saves it there.
TEST_F(ScheduleFilesStory, NewScheduleIsNamedAtOk) {
    std::string work = Bytes("Work.set");
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Menu(kMenuNew);
    ASSERT_TRUE(WaitFor([&] { return Selection(editor, kKindList) == 12; }, 3));  // no task
    Key("down", 2);  // the disable box, the kind list
    Key("right");    // round to the first kind: power off
    ASSERT_TRUE(WaitFor([&] { return Selection(editor, kKindList) == 0; }, 3));
    Key("soft1");
    HWND save = FrontWith(kSaveName);
    ASSERT_NE(save, nullptr);
    Emuctl({"type", "Fresh"});
    ASSERT_EQ(hw::test::DialogItemTextOnce(save, kSaveName, u"Fresh"), u"Fresh");
    Key("soft1");
    ASSERT_TRUE(EditorClosed());
    EXPECT_TRUE(SettingNames("Fresh.set")) << ScheduleSetting();
    EXPECT_TRUE(fs::exists(Folder() / "Fresh.set"));
    EXPECT_EQ(Bytes("Work.set"), work);
    EXPECT_TRUE(Notified("0", "2026-12-17 00:00:00.020"));
}

}  // namespace
