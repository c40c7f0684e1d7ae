// The task editor's commit on a throwaway device: the changed flags, and the
// schedule file and "Schedule" setting it writes, or leaves alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor_commit.h"
#include "library_state.h"
#include "schedule_file.h"
#include "schedule_test_support.h"
#include "settings.h"
#include "task_editor.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;
using schedule_test::Describe;
using schedule_test::OwnedTable;

// A daily alarm from 07:00 to 08:28 (hour in the high byte of startTime). Placed in a working
// slot, it makes that slot differ from the freshly reset live table.
TaskRecord Base() {
    TaskRecord r{};
    r.kind = TaskKindAlarm;
    r.endKind = TaskKindNormal;
    r.startTime = 0x0700;
    r.endHour = 8;
    r.endMinute = 28;
    r.flags = kRuleDaily;
    return r;
}

// Each test starts with both tables reset, every changed flag cleared, no file action and the
// settings key present. It then sets the names and working slots it needs, calls
// CommitWorkingTable and inspects the flags, the live table, the file on the host and the
// "Schedule" value.
class EditorCommitFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        ResetTaskTable(liveTable);
        ResetTaskTable(workingTable);
        for (DWORD& flag : changedFlags) flag = 0;
        fileAction = FileActionNone;
        HKEY key = nullptr;
        // With the key already created, a missing value reads back as "(none)" rather than "(no
        // key)", so the tests can tell whether the commit wrote the setting.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void TearDown() override {
        ResetTaskTable(liveTable);
        ResetTaskTable(workingTable);
        // Tests set these names with CopyTaskText; freeing and nulling them keeps one test's name
        // out of the next.
        free(activeScheduleName);
        activeScheduleName = nullptr;
        free(titleName);
        titleName = nullptr;
    }
    // The "Schedule" string value, or "(no key)" or "(none)" when the key or the value is missing.
    std::u16string ScheduleSetting() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) !=
            ERROR_SUCCESS)
            return u"(no key)";
        WCHAR* value = ReadStringSetting(key, u"Schedule");
        RegCloseKey(key);
        std::u16string text = value ? value : u"(none)";
        free(value);
        return text;
    }
    // Reads the named schedule file with the library's own reader, passing no window.
    void ReadBack(const char16_t* name, TaskTable& table) {
        LoadScheduleFile(nullptr, table, name);
    }
    std::filesystem::path Host(const std::string& relative) const {
        return device.Layout().Root() / relative;
    }

    TestDevice device;
};

// Only slot 4 differs from the live table, so only its flag is set. The file read back matches the
// live slot the commit filled, and the setting names the active file.
TEST_F(EditorCommitFileTest, ChangedSlotIsWrittenToTheActiveFile) {
    activeScheduleName = CopyTaskText(u"Night.set");
    titleName = CopyTaskText(u"Night.set");
    std::filesystem::create_directories(Host("My Documents/Hushwarden"));
    workingTable.slots[4] = Base();
    workingTable.slots[4].text1 = CopyTaskText(u"@bell.wav");
    workingTable.slots[4].text2 = CopyTaskText(u"Wake up");
    EXPECT_FALSE(CommitWorkingTable(nullptr));
    for (int slot = 0; slot < kUserTaskSlots; ++slot)
        EXPECT_EQ(changedFlags[slot], DWORD(slot == 4)) << slot;
    OwnedTable back;
    ReadBack(u"Night.set", back.table);
    EXPECT_EQ(Describe(back[4]), Describe(liveTable.slots[4]));
    EXPECT_EQ(ScheduleSetting(), u"Night.set");
}

// With no active or title name, the commit falls back to "Schedule.set" for both the file and the
// setting.
TEST_F(EditorCommitFileTest, ScheduleWithoutANameIsSavedAsScheduleSet) {
    workingTable.slots[0] = Base();
    EXPECT_FALSE(CommitWorkingTable(nullptr));
    EXPECT_EQ(ScheduleSetting(), u"Schedule.set");
    OwnedTable back;
    ReadBack(u"Schedule.set", back.table);
    EXPECT_EQ(back[0].kind, TaskKindAlarm);
}

TEST_F(EditorCommitFileTest, NothingChangedWritesNothing) {
    EXPECT_FALSE(CommitWorkingTable(nullptr));
    EXPECT_EQ(ScheduleSetting(), u"(none)");
    EXPECT_FALSE(std::filesystem::exists(Host("My Documents/Hushwarden/Schedule.set")));
}

// A loaded schedule flags all slots, yet with an unchanged table no file appears under the title
// name.
TEST_F(EditorCommitFileTest, LoadedScheduleMarksEverySlotButWritesNothingUnchanged) {
    fileAction = FileActionLoaded;
    titleName = CopyTaskText(u"Night.set");
    EXPECT_FALSE(CommitWorkingTable(nullptr));
    for (int slot = 0; slot < kUserTaskSlots; ++slot) EXPECT_EQ(changedFlags[slot], 1u) << slot;
    EXPECT_FALSE(std::filesystem::exists(Host("My Documents/Hushwarden/Night.set")));
}

// A new schedule is the one case shown where the commit returns true. The slot still reaches the
// live table, but the setting is not written.
TEST_F(EditorCommitFileTest, NewScheduleIsCommittedButNotWritten) {
    fileAction = FileActionNew;
    workingTable.slots[2] = Base();
    EXPECT_TRUE(CommitWorkingTable(nullptr));
    EXPECT_EQ(changedFlags[2], 1u);
    EXPECT_EQ(liveTable.slots[2].kind, TaskKindAlarm);
    EXPECT_EQ(ScheduleSetting(), u"(none)");
}

}  // namespace
