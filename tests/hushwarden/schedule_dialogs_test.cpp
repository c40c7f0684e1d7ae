// The task editor's schedule-file dialogs run on a device: what opening a
// schedule puts into the live table and the settings, which names saving
// takes, what it writes and asks, what deleting removes and what it refuses;
// and their look at the supported screen sizes.
#include "schedule_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialog_runner.h"
#include "editor_commit.h"
#include "gdi/golden_check.h"
#include "library_dialog_fixture.h"
#include "schedule_file.h"
#include "schedule_file_text.h"
#include "settings.h"
#include "string_ids.h"
#include "task_editor.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;
using hw::test::ScheduleTask;
using hw::test::Task;

// Reads string resource `id` from languageModule into a zeroed 260-character buffer, so a longer
// text is cut to 259 characters and an id without a string gives an empty text.
std::u16string Loaded(UINT id) {
    WCHAR text[260] = {};
    LoadStringW(languageModule, id, text, 260);
    return text;
}

// Fixture for the schedule dialogs. The live and working tables, the title and the schedule folder
// are set up fresh for each test and cleared again afterwards.
class ScheduleDialogs : public hw::test::LibraryDialogTest {
protected:
    // The base SetUp must run first, because Folder() reads the device it provides. The settings
    // key is created here so that ScheduleSetting finds it and reports "(none)" rather than "(no
    // key)" until a dialog writes the value.
    void SetUp() override {
        LibraryDialogTest::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        ResetTaskTable(liveTable);
        ResetTaskTable(workingTable);
        SetTitle(u"Work.set");
        fs::create_directories(Folder());
    }
    // Tables and title are cleared before the base TearDown, so the next test does not see a
    // schedule left over from this one.
    void TearDown() override {
        ResetTaskTable(liveTable);
        ResetTaskTable(workingTable);
        SetTitle(nullptr);
        LibraryDialogTest::TearDown();
    }

    // The editor's title name and active schedule name.
    void SetTitle(const char16_t* name) {
        // Both old names are freed before they are replaced; on the first call they are null. Each
        // name gets its own CopyTaskText result, so the two frees never hit the same pointer.
        free(titleName);
        free(activeScheduleName);
        titleName = name ? CopyTaskText(name) : nullptr;
        activeScheduleName = name ? CopyTaskText(name) : nullptr;
    }
    // A null title reads as "(none)", so a comparison against it still prints something readable.
    std::u16string Title() const { return titleName ? titleName : u"(none)"; }

    fs::path Folder() const { return device->Layout().Root() / "My Documents" / "Hushwarden"; }
    void Write(const std::string& name, const std::vector<ScheduleTask>& tasks) {
        hw::test::WriteScheduleFile(Folder() / name, tasks);
    }
    // Reads the whole file as raw bytes. A missing file gives an empty string, which is what the
    // unchanged-file check compares.
    std::string Content(const std::string& name) const {
        std::ifstream in(Folder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every file of the device, so that a refused name is seen to write nowhere.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        // The directory walk gives no fixed order, so the paths are sorted to let two snapshots be
        // compared with ==.
        for (const auto& e : fs::recursive_directory_iterator(device->Layout().Root()))
            if (e.is_regular_file()) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Gives "(no key)" when the key cannot be opened, "(none)" when ReadStringSetting returns
    // null, and otherwise the stored text, which is freed after it is copied.
    std::u16string ScheduleSetting() const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != 0)
            return u"(no key)";
        WCHAR* value = ReadStringSetting(key, u"Schedule");
        RegCloseKey(key);
        std::u16string text = value ? value : u"(none)";
        free(value);
        return text;
    }

    // Waits for the program's message box in front and answers it with `key`;
    // the box's text is then in textBuffer. False when none came.
    bool Answer(const char* key) {
        HWND box = nullptr;
        if (!hw::test::WaitUntil(
                [&] {
                    box = FindWindowW(u"Dialog", u"Hushwarden");
                    return box && GetForegroundWindow() == box;
                },
                5))
            return false;
        std::string out;
        device->Emuctl({"key", key}, &out);
        return hw::test::WaitUntil([&] { return !IsWindow(box); }, 5);
    }

    // Reads the combo box's entries in the order the dialog put them; each entry is read into a
    // MAX_PATH buffer.
    std::vector<std::u16string> ListEntries(HWND dialog) {
        std::vector<std::u16string> entries;
        HWND list = GetDlgItem(dialog, IDC_SCHEDULE_FILES);
        LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            WCHAR text[MAX_PATH] = {};
            SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
    // CB_ERR (-1) means nothing is selected.
    int Selection(HWND dialog) {
        return int(SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_GETCURSEL, 0, 0));
    }
};

// Opening: the list holds the schedule folder's own files only; Done loads
// the chosen one into the live table and makes it the title and "Schedule".
TEST_F(ScheduleDialogs, OpenLoadsTheChosenFileAndMakesItActive) {
    Write("Work.set", {Task(0, TaskKindFlightMode, 23, 0, 7, 0)});
    Write("Night.set", {Task(2, TaskKindSilent, 22, 30, 6, 0)});
    // A schedule in a subfolder and a text file beside the schedules; the expected list leaves
    // both out.
    Write("Old/Archive.set", {Task(0, TaskKindAlarm, 6, 0)});
    std::ofstream(Folder() / "notes.txt") << "not a schedule";
    // Slot 5 is filled beforehand, so the check below shows that loading clears slots the file
    // does not hold.
    liveTable.slots[5].kind = TaskKindAlarm;  // reset by the load

    std::vector<std::u16string> entries;
    INT_PTR result = hw::test::RunDialog(OpenScheduleProc, [&](HWND dialog) {
        entries = ListEntries(dialog);
        // The position is looked up by name, because the test assumes no list order; for the same
        // reason the list is sorted before it is compared.
        auto night = std::find(entries.begin(), entries.end(), u"Night.set") - entries.begin();
        SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_SETCURSEL, night, 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, 1);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"Night.set", u"Work.set"}));
    EXPECT_EQ(liveTable.slots[2].kind, TaskKindSilent);
    // Times are packed as hours * 256 + minutes, so 22:30 is 5632 + 30 = 5662.
    EXPECT_EQ(liveTable.slots[2].startTime, 22 * 256 + 30);
    // Slot 0 held Work.set's task before; Night.set has only slot 2, so slot 0 ends up empty.
    EXPECT_EQ(liveTable.slots[0].kind, TaskKindEmpty);
    EXPECT_EQ(liveTable.slots[5].kind, TaskKindEmpty);
    EXPECT_EQ(Title(), u"Night.set");
    EXPECT_EQ(std::u16string(activeScheduleName), u"Night.set");
    EXPECT_EQ(ScheduleSetting(), u"Night.set");
}

TEST_F(ScheduleDialogs, OpenCancelledOrWithNothingToChooseChangesNothing) {
    liveTable.slots[1].kind = TaskKindAlarm;
    // An empty folder: Done counts as confirmed, but nothing is loaded.
    EXPECT_EQ(hw::test::RunDialog(OpenScheduleProc,
                                  [&](HWND dialog) {
                                      // With no files the combo box has no selection at all.
                                      EXPECT_EQ(Selection(dialog), CB_ERR);
                                      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                                  }),
              1);
    EXPECT_EQ(liveTable.slots[1].kind, TaskKindAlarm);
    EXPECT_EQ(Title(), u"Work.set");
    // SetUp created the key but no value, and neither run writes one.
    EXPECT_EQ(ScheduleSetting(), u"(none)");

    Write("Night.set", {Task(2, TaskKindSilent, 22, 30, 6, 0)});
    EXPECT_EQ(hw::test::RunDialog(OpenScheduleProc, [](HWND) {}), 0);  // cancelled
    EXPECT_EQ(liveTable.slots[1].kind, TaskKindAlarm);
    EXPECT_EQ(Title(), u"Work.set");
    EXPECT_EQ(ScheduleSetting(), u"(none)");
}

// A typed name and what saving makes of it.
struct SaveCase {
    const char16_t* typed;
    UINT message;        // the message the name gets; 0 for none
    const char* answer;  // the answer to the question about an existing file, or nullptr
    // The dialog's result: 1 when the schedule was saved, 0 otherwise.
    INT_PTR result;
    const char* file;  // the file that holds the schedule afterwards, or nullptr
};

TEST_F(ScheduleDialogs, SavingTakesOnlyPlainNamesAndAsksBeforeReplacing) {
    // Per the expectations, a name without an extension gets ".set" added. "work" matches the
    // existing Work.set despite the case difference, so it is asked about and, after Yes, saved as
    // "work.set". Blank or dot-only names count as empty, even "..". Device names are refused with
    // or without an extension.
    const SaveCase cases[] = {
        {u"Night", 0, nullptr, 1, "Night.set"},
        {u"Late shift.set", 0, nullptr, 1, "Late shift.set"},
        {u"Work", 0, "soft2", 0, nullptr},  // No: the old file stays
        {u"work", 0, "soft1", 1, "work.set"},
        {u"", IDS_NAME_EMPTY, nullptr, 0, nullptr},
        {u" . ", IDS_NAME_EMPTY, nullptr, 0, nullptr},
        {u"..\\Night", IDS_NAME_LEAVES_FOLDER, nullptr, 0, nullptr},
        {u"\\Windows\\Night", IDS_NAME_LEAVES_FOLDER, nullptr, 0, nullptr},
        {u"../Night", IDS_NAME_LEAVES_FOLDER, nullptr, 0, nullptr},
        {u"Night/Day", IDS_NAME_LEAVES_FOLDER, nullptr, 0, nullptr},
        {u"..", IDS_NAME_EMPTY, nullptr, 0, nullptr},
        {u"CON", IDS_NAME_DEVICE, nullptr, 0, nullptr},
        {u"com3.set", IDS_NAME_DEVICE, nullptr, 0, nullptr},
        {u"Night?", IDS_NAME_REFUSED, nullptr, 0, nullptr},
        {u"a:b", IDS_NAME_REFUSED, nullptr, 0, nullptr},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        SetTitle(u"Old.set");
        // Sets the "Schedule" value to Old.set, so a refused save can be seen to leave it
        // untouched.
        WriteStringSetting(u"Old.set", kSettingsKey, u"Schedule");
        // The folder is rebuilt for each case, so a file saved by an earlier case cannot set off
        // the replace question.
        fs::remove_all(Folder());
        Write("Work.set", {Task(0, TaskKindFlightMode, 23, 0, 7, 0)});
        std::string work = Content("Work.set");
        ResetTaskTable(workingTable);
        workingTable.slots[4].kind = TaskKindReset;
        // The marker slot the saved file must hold: 0x0310 is 3 * 256 + 16, that is 03:16.
        workingTable.slots[4].startTime = 0x0310;
        std::vector<std::string> before = AllFiles();
        std::u16string told;
        bool asked = false;
        INT_PTR result = hw::test::RunDialog(SaveScheduleAsProc, [&](HWND dialog) {
            SetDlgItemTextW(dialog, IDC_SAVE_NAME, c.typed);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            // A refused name shows a message box; it is answered with soft1 and its text kept, and
            // the dialog must still be open afterwards.
            if (c.message) {
                EXPECT_TRUE(Answer("soft1"));
                told = textBuffer;
                // The dialog stays for another name.
                EXPECT_TRUE(IsWindow(dialog));
            }
            // Only the case with an existing file expects the question; `asked` stays false when
            // no box came.
            if (c.answer) asked = Answer(c.answer);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(told, c.message ? Loaded(c.message) : u"");
        EXPECT_EQ(asked, c.answer != nullptr);
        // After a save, the title and the setting both carry the final file name, and reading that
        // file back gives the marker slot.
        if (c.file) {
            std::u16string file(c.file, c.file + std::strlen(c.file));
            EXPECT_EQ(Title(), file);
            EXPECT_EQ(ScheduleSetting(), file);
            TaskTable read{};
            ResetTaskTable(read);
            LoadScheduleFile(nullptr, read, file.c_str());
            EXPECT_EQ(read.slots[4].kind, TaskKindReset);
            EXPECT_EQ(read.slots[4].startTime, 0x0310);
            // Saving also puts the working table into the live table.
            EXPECT_EQ(liveTable.slots[4].kind, TaskKindReset);  // the live table too
            ResetTaskTable(read);
        } else {
            EXPECT_EQ(Title(), u"Old.set");
            EXPECT_EQ(ScheduleSetting(), u"Old.set");
            // Nothing saved: no file added or removed anywhere on the device, and Work.set keeps
            // its bytes.
            EXPECT_EQ(AllFiles(), before);
            EXPECT_EQ(Content("Work.set"), work);
        }
        // A save fills the live table, so it is cleared before the next case.
        ResetTaskTable(liveTable);
    }
}

// Deleting: the list offers the files of the folder and its subfolders; the
// file being edited is refused, Yes removes the chosen one from the list and
// the folder, No leaves it.
TEST_F(ScheduleDialogs, DeleteRemovesTheChosenFileButNeverTheOneBeingEdited) {
    for (const char* name : {"A.set", "Work.set", "Z.set"}) Write(name, {});
    std::vector<std::u16string> entries, afterNo, afterYes;
    std::u16string refusal, question;
    int selectedAfter = -1;
    INT_PTR result = hw::test::RunDialog(DeleteScheduleProc, [&](HWND dialog) {
        entries = ListEntries(dialog);
        // Index of an entry by name, because the test does not assume the list's order.
        auto at = [&](const char16_t* name) {
            return std::find(entries.begin(), entries.end(), name) - entries.begin();
        };
        // Posts the Delete button's click, the same WM_COMMAND the button itself sends.
        auto press = [&] {
            PostMessageW(dialog, WM_COMMAND, MAKELONG(IDC_DELETE_BUTTON, BN_CLICKED), 0);
        };
        // The schedule being edited, named in other letters.
        free(titleName);
        titleName = CopyTaskText(u"WORK.set");
        SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_SETCURSEL, at(u"Work.set"), 0);
        press();
        EXPECT_TRUE(Answer("soft1"));
        refusal = textBuffer;
        // Another file, first No, then Yes.
        SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_SETCURSEL, at(u"A.set"), 0);
        press();
        // soft2 answers No; the list must then be unchanged.
        EXPECT_TRUE(Answer("soft2"));
        question = textBuffer;
        afterNo = ListEntries(dialog);
        // With 3 entries the last index is 2; after a Yes the list shrinks to 2 and index 1 should
        // be chosen.
        int last = int(entries.size()) - 1;
        SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_SETCURSEL, last, 0);
        std::u16string lastName = entries[size_t(last)];
        press();
        EXPECT_TRUE(Answer("soft1"));
        // The list is updated after the box closes, so this waits up to 2 for one entry fewer.
        hw::test::WaitUntil([&] { return ListEntries(dialog).size() == entries.size() - 1; }, 2);
        afterYes = ListEntries(dialog);
        selectedAfter = Selection(dialog);
        // The names are plain ASCII, so copying them character by character gives the file name.
        EXPECT_FALSE(fs::exists(Folder() / std::string(lastName.begin(), lastName.end())));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(refusal, Loaded(IDS_DELETE_OPEN_SCHEDULE));
    EXPECT_EQ(question, Loaded(IDS_DELETE_QUESTION));
    // Work.set survived the refusal, and A.set survived the No.
    EXPECT_TRUE(fs::exists(Folder() / "Work.set"));
    EXPECT_TRUE(fs::exists(Folder() / "A.set"));
    EXPECT_EQ(afterNo, entries);
    // The last entry went: the new last one is chosen.
    EXPECT_EQ(afterYes, std::vector<std::u16string>(entries.begin(), entries.end() - 1));
    EXPECT_EQ(selectedAfter, int(entries.size()) - 2);
    EXPECT_EQ(ScheduleSetting(), u"(none)");  // deleting changes no setting
}

TEST_F(ScheduleDialogs, DeleteClosesOnlyWithDone) {
    Write("A.set", {});
    bool stayed = false;
    INT_PTR result = hw::test::RunDialog(DeleteScheduleProc, [&](HWND dialog) {
        // SendMessageW returns only after the dialog has handled the Cancel, so the check that
        // follows sees its effect; the dialog is expected to stay open and visible.
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        stayed = IsWindow(dialog) && IsWindowVisible(dialog);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(stayed);
    // Done ends the dialog with 1, and the file is left in place.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(fs::exists(Folder() / "A.set"));
}

// Their look, with three schedules in the folder and a name typed.
struct Look {
    int width;
    int height;
};

class ScheduleDialogsLook : public ScheduleDialogs, public ::testing::WithParamInterface<Look> {
protected:
    // The screen size is set before the base SetUp runs.
    void SetUp() override {
        UseScreen(GetParam().width, GetParam().height);
        ScheduleDialogs::SetUp();
    }
    // For example "240x320"; it picks the golden image for each size.
    std::string Size() const { return std::to_string(Width()) + "x" + std::to_string(Height()); }
    ::testing::AssertionResult Shot(const std::string& name) {
        fs::path shot = device->Dir() / "files.png";
        std::string out, error;
        device->Emuctl({"screenshot", shot.string()}, &out);
        auto body = hw::test::BelowStatusBar(shot, hw::BarHeight(Width(), Height()), error);
        if (!body) return ::testing::AssertionFailure() << error;
        return platform::gdi::testing::MatchesGolden(*body, name);
    }
};

TEST_P(ScheduleDialogsLook, OpenSaveAndDeleteLookLikeTheirGoldens) {
    // The file search gives them back in the order of their names.
    for (const char* name : {"Night.set", "Weekend.set", "Work.set"}) Write(name, {});
    ::testing::AssertionResult open = ::testing::AssertionSuccess();
    ::testing::AssertionResult save = ::testing::AssertionSuccess();
    ::testing::AssertionResult remove = ::testing::AssertionSuccess();
    hw::test::RunDialog(OpenScheduleProc, [&](HWND) {
        // Gives the dialog 150 ms to paint before the screenshot.
        Sleep(150);
        open = Shot("schedule_open_" + Size());
    });
    hw::test::RunDialog(SaveScheduleAsProc, [&](HWND dialog) {
        std::string out;
        device->Emuctl({"type", "Late shift"}, &out);
        // The name is typed with the device's keys, so this waits until the edit box holds it
        // before the shot.
        hw::test::DialogItemTextOnce(dialog, IDC_SAVE_NAME, u"Late shift");
        Sleep(150);
        save = Shot("schedule_save_" + Size());
    });
    hw::test::RunDialog(DeleteScheduleProc, [&](HWND dialog) {
        Sleep(150);
        remove = Shot("schedule_delete_" + Size());
        // The delete dialog closes only with Done, so Done is posted after the shot.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // The three results are checked only after all three dialogs have run.
    EXPECT_TRUE(open);
    EXPECT_TRUE(save);
    EXPECT_TRUE(remove);
}

// Runs the look test at 176x220, 240x320 and 480x640. The name generator makes test names such as
// "176x220" from each size.
INSTANTIATE_TEST_SUITE_P(Sizes, ScheduleDialogsLook,
                         ::testing::Values(Look{176, 220}, Look{240, 320}, Look{480, 640}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
