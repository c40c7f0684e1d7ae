// The task editor's commit: which differences mark a slot changed, what is
// copied regardless, and the file that is written (or not) afterwards.
#include "editor_commit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "kernel/temp_device_test.h"
#include "library_state.h"
#include "schedule_file.h"
#include "schedule_test_support.h"
#include "settings.h"
#include "task_editor.h"

namespace {

using schedule_test::Describe;
using schedule_test::OwnedTable;

TaskRecord Base() {
    TaskRecord r{};
    r.kind = TaskKindAlarm;
    r.endKind = TaskKindNormal;
    r.startTime = 0x0700;
    r.endHour = 8;
    r.endMinute = 28;
    r.flags = kRuleDaily;
    r.weekdays = 0x7f;
    r.year = 2026;
    r.month = 12;
    r.day = 17;
    r.extra = 0;
    return r;
}

using Edit = std::function<void(TaskRecord&)>;

struct CommitCase {
    const char* what;
    Edit both;  // applied to the live and the working record
    Edit edit;  // then to the working record only
    bool changed;
};

const Edit kAsIs = [](TaskRecord&) {};
Edit Rule(BYTE flags) {
    return [flags](TaskRecord& r) { r.flags = flags; };
}

const CommitCase kCases[] = {
    {"nothing", kAsIs, kAsIs, false},
    {"kind", kAsIs, [](TaskRecord& r) { r.kind = TaskKindOpenFile; }, true},
    {"end kind only", kAsIs, [](TaskRecord& r) { r.endKind = TaskKindSilent; }, false},
    {"start", kAsIs, [](TaskRecord& r) { r.startTime = 0x0701; }, true},
    {"end hour", kAsIs, [](TaskRecord& r) { r.endHour = 9; }, true},
    {"end minute", kAsIs, [](TaskRecord& r) { r.endMinute = 2; }, true},
    {"disabled", kAsIs, [](TaskRecord& r) { r.flags |= kFlagDisabled; }, true},
    {"date rule", kAsIs, Rule(kRuleWeekly), true},
    {"extra without repeat", kAsIs, [](TaskRecord& r) { r.extra = 0x0201; }, false},
    {"extra with repeat", Rule(kRuleDaily | kFlagRepeat), [](TaskRecord& r) { r.extra = 0x0201; },
     true},
    {"extra of screening", [](TaskRecord& r) { r.kind = TaskKindScreening; },
     [](TaskRecord& r) { r.extra = 0x10002; }, true},
    {"weekdays of a daily task", kAsIs, [](TaskRecord& r) { r.weekdays = 0x41; }, false},
    {"weekdays of a weekly task", Rule(kRuleWeekly), [](TaskRecord& r) { r.weekdays = 0x41; },
     true},
    {"date of a daily task", kAsIs, [](TaskRecord& r) { r.day = 3; }, false},
    {"date of a weekly task", Rule(kRuleWeekly), [](TaskRecord& r) { r.year = 2030; }, false},
    {"day of a monthly task", Rule(kRuleMonthly), [](TaskRecord& r) { r.day = 3; }, true},
    {"year of a monthly task", Rule(kRuleMonthly), [](TaskRecord& r) { r.year = 2027; }, true},
    {"month of a yearly task", Rule(kRuleYearly), [](TaskRecord& r) { r.month = 1; }, true},
    {"year of a once task", Rule(kRuleOnce), [](TaskRecord& r) { r.year = 2027; }, true},
    {"text1 added", kAsIs, [](TaskRecord& r) { r.text1 = CopyTaskText(u"@bell.wav"); }, true},
    {"text2 empty instead of none", kAsIs, [](TaskRecord& r) { r.text2 = CopyTaskText(u""); },
     true},
};

TEST(EditorCommitTest, WhichDifferencesMarkASlotChanged) {
    for (const CommitCase& c : kCases) {
        TaskRecord live = Base();
        c.both(live);
        TaskRecord working = live;
        c.edit(working);
        TaskRecord before = live;
        EXPECT_EQ(CommitSlot(live, working), c.changed) << c.what;
        // A difference that counts is copied, with the live record's own copies
        // of the texts; one that does not (a field the rule or kind does not
        // use) leaves the live field, except the end kind, which is always
        // copied.
        TaskRecord expected = c.changed ? working : before;
        expected.endKind = working.endKind;
        EXPECT_EQ(Describe(live), Describe(expected)) << c.what;
        if (working.text1) {
            EXPECT_NE(live.text1, working.text1) << c.what;
        }
        ReleaseTaskTexts(live);
        ReleaseTaskTexts(working);
    }
}

TEST(EditorCommitTest, EqualTextsDoNotCountAndStayTheWorkingTablesOwn) {
    TaskRecord working = Base();
    working.text1 = CopyTaskText(u"@bell.wav");
    working.text2 = CopyTaskText(u"Wake up");
    TaskRecord live = Base();
    live.text1 = CopyTaskText(u"@bell.wav");
    live.text2 = CopyTaskText(u"Wake up");
    EXPECT_FALSE(CommitSlot(live, working));
    EXPECT_NE(live.text1, working.text1);
    EXPECT_EQ(std::u16string(live.text2), u"Wake up");
    ReleaseTaskTexts(live);
    ReleaseTaskTexts(working);
}

// The whole commit on a throwaway device: flags, and the schedule file.
class EditorCommitFileTest : public platform::testing::TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        ResetTaskTable(liveTable);
        ResetTaskTable(workingTable);
        for (DWORD& flag : changedFlags) flag = 0;
        fileAction = FileActionNone;
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key, nullptr);
        RegCloseKey(key);
    }
    void TearDown() override {
        ResetTaskTable(liveTable);
        ResetTaskTable(workingTable);
        free(activeScheduleName);
        activeScheduleName = nullptr;
        free(titleName);
        titleName = nullptr;
        TempDeviceTest::TearDown();
    }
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
    void ReadBack(const char16_t* name, TaskTable& table) {
        LoadScheduleFile(nullptr, table, name);
    }
};

TEST_F(EditorCommitFileTest, ChangedSlotIsWrittenToTheActiveFile) {
    activeScheduleName = CopyTaskText(u"Night.set");
    titleName = CopyTaskText(u"Night.set");
    std::filesystem::create_directories(Host("My Documents/Hushwarden"));
    workingTable.slots[4] = Base();
    EXPECT_FALSE(CommitWorkingTable(nullptr));
    for (int slot = 0; slot < kUserTaskSlots; ++slot)
        EXPECT_EQ(changedFlags[slot], DWORD(slot == 4)) << slot;
    OwnedTable back;
    ReadBack(u"Night.set", back.table);
    EXPECT_EQ(Describe(back[4]), Describe(liveTable.slots[4]));
    EXPECT_EQ(ScheduleSetting(), u"Night.set");
}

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

TEST_F(EditorCommitFileTest, LoadedScheduleMarksEverySlotButWritesNothingUnchanged) {
    fileAction = FileActionLoaded;
    titleName = CopyTaskText(u"Night.set");
    EXPECT_FALSE(CommitWorkingTable(nullptr));
    for (int slot = 0; slot < kUserTaskSlots; ++slot) EXPECT_EQ(changedFlags[slot], 1u) << slot;
    EXPECT_FALSE(std::filesystem::exists(Host("My Documents/Hushwarden/Night.set")));
}

TEST_F(EditorCommitFileTest, NewScheduleIsCommittedButNotWritten) {
    fileAction = FileActionNew;
    workingTable.slots[2] = Base();
    EXPECT_TRUE(CommitWorkingTable(nullptr));
    EXPECT_EQ(changedFlags[2], 1u);
    EXPECT_EQ(liveTable.slots[2].kind, TaskKindAlarm);
    EXPECT_EQ(ScheduleSetting(), u"(none)");
}

}  // namespace
