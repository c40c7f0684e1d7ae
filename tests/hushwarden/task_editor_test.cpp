// The task editor as a person uses it: Hushwarden installed from its package,
// the editor opened with the left soft key, every control reached with the
// d-pad and changed with keys, OK and Cancel on the soft keys. Each story then
// looks at what the program made of it: the schedule file on the device (read
// back with the library's schedule reader), the timed notifications armed and
// the day view.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialog_runner.h"
#include "device_config.h"
#include "program_fixture.h"
#include "schedule_file.h"
#include "screen_golden.h"
#include "task_table.h"
#include "windows.h"

namespace {

using hw::test::ScheduleTask;
using hw::test::Task;

// Control ids of the editor, as the person's keys reach them.
constexpr int kSlotList = 1032;
constexpr int kDisabledBox = 1133;
constexpr int kKindList = 1010;
constexpr int kStartTime = 1013;
constexpr int kRuleList = 1107;
constexpr int kMondayBox = 1020;
constexpr int kDate = 1112;
constexpr int kRepeatBox = 1123;
constexpr int kNumbersButton = 1147;

class TaskEditorStory : public hw::test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Wednesday morning; no task of the stories comes due while they run.
        SetTime("2026-12-16 08:00:00");
    }
    void TearDown() override {
        ResetTaskTable(table);
        ProgramTest::TearDown();
    }

    void Key(const std::string& name, int times = 1) {
        for (int i = 0; i < times; ++i) Emuctl({"key", name});
    }

    // The editor in front, once it is up with its controls.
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
    // Waits until the editor has gone and the main window is in front again.
    bool EditorClosed() {
        return WaitFor([] {
            HWND main = FindWindowW(u"Hushwarden", nullptr);
            return !FindWindowW(u"Dialog", nullptr) && main && GetForegroundWindow() == main;
        });
    }
    // The focus moves with the d-pad through the controls the slot shows, in
    // their order (the host does not tell another program where it is, so
    // the stories count the steps): up and down go round them.
    void Down(int times) { Key("down", times); }
    void Up(int times) { Key("up", times); }
    int Selection(HWND editor, int id) {
        return int(SendMessageW(GetDlgItem(editor, id), CB_GETCURSEL, 0, 0));
    }

    // The schedule file `name`, read back with the library's reader.
    void ReadBack(const char16_t* name) { LoadScheduleFile(nullptr, table, name); }
    std::string ScheduleBytes(const std::string& name) {
        std::ifstream in(device.Layout().Root() / "My Documents" / "Hushwarden" / name,
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TaskTable table{};
};

// From an empty schedule, with no schedule file at all: a task of every kind
// in slots 0 to 11, each chosen in the kind list with the right key. OK writes
// "Schedule.set" and names it in the settings, the program arms every new
// task's start and the day view shows them.
TEST_F(TaskEditorStory, EveryKindIntoAnEmptySchedule) {
    // The package makes its sample the active schedule; this schedule has none.
    Emuctl({"reg", "del", "HKCU\\Software\\Tallowmere\\Hushwarden", "Schedule"});
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const LONG kinds[] = {0, 1, 2, 4, 5, 8, 9, 10, 11, 12, 13, 14};
    for (int slot = 0; slot < 12; ++slot) {
        ASSERT_TRUE(WaitFor([&] { return Selection(editor, kSlotList) == slot; }, 3));
        Down(2);  // an empty slot: the disable box, then the kind list
        // The empty entry is the last; the next one round is the first kind.
        Key("right", slot + 1);
        ASSERT_TRUE(WaitFor([&] { return Selection(editor, kKindList) == slot; }, 5)) << slot;
        Up(2);
        if (slot < 11) Key("right");
    }
    Key("soft1");
    ASSERT_TRUE(EditorClosed());

    EXPECT_EQ(Emuctl({"reg", "get", "HKCU\\Software\\Tallowmere\\Hushwarden", "Schedule"})
                      .find("Schedule.set") != std::string::npos,
              true);
    ReadBack(u"Schedule.set");
    for (int slot = 0; slot < 12; ++slot) {
        EXPECT_EQ(table.slots[slot].kind, kinds[slot]) << "slot " << slot;
        EXPECT_EQ(table.slots[slot].flags, kRuleDaily) << "slot " << slot;
    }
    EXPECT_EQ(table.slots[12].kind, TaskKindEmpty);
    // The day view lists the new tasks, each with its kind's picture.
    EXPECT_TRUE(hw::test::ScreenSettlesTo(device, "editor_committed_dayview_240x320",
                                          hw::BarHeight(240, 320)));
    // New tasks start at 00:00: each start is armed for tomorrow, at its
    // slot's milliseconds; an alarm's 11 s before it, and an announcement
    // window only through the hourly triggers.
    for (int slot = 0; slot < 12; ++slot) {
        if (kinds[slot] == TaskKindAnnouncement) continue;
        std::string code = std::to_string(kinds[slot] + 32 * slot);
        char at[32];
        std::snprintf(at, sizeof at, "2026-12-17 00:00:00.%03d", (slot + 1) * 20);
        if (kinds[slot] == TaskKindAlarm) std::snprintf(at, sizeof at, "2026-12-16 23:59:49");
        EXPECT_TRUE(Notified(code, at)) << "slot " << slot << " code " << code;
    }
}

// A start time typed with the picker's digits: the file and the armed start
// follow, and the end is left as it was.
TEST_F(TaskEditorStory, StartTimeTypedWithDigits) {
    WriteSchedule({Task(0, TaskKindFlightMode, 23, 0, 7, 0)});
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Down(3);  // the disable box, the kind list, the start time
    Key("2");
    Key("2");
    Key("3");
    Key("0");
    Key("soft1");
    ASSERT_TRUE(EditorClosed());
    ReadBack(u"Test.set");
    EXPECT_EQ(table.slots[0].startTime, 22 * 256 + 30);
    EXPECT_EQ(table.slots[0].endHour, 7);
    EXPECT_TRUE(Notified("1", "2026-12-16 22:30:00.020"));
}

// The weekly rule chosen in the rule list offers the weekday boxes; Monday
// ticked with the action key is the only day of the task.
TEST_F(TaskEditorStory, WeeklyTaskOnMonday) {
    ScheduleTask task = Task(0, TaskKindSilent, 9, 0, 10, 0);
    task.endKind = TaskKindNormal;
    task.weekdays = 0;
    WriteSchedule({task});
    StartProgram();
    ASSERT_TRUE(Notified("4", "2026-12-16 09:00"));
    size_t armed = Entries("notification.set", "\"4\"").size();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, kMondayBox)));  // daily: no days to choose
    Down(5);  // the disable box, the kind list, both times, the date rule
    Key("right");
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(editor, kMondayBox)); }, 3));
    Down(1);
    Key("action");
    ASSERT_TRUE(WaitFor([&] { return IsDlgButtonChecked(editor, kMondayBox) == BST_CHECKED; }, 3));
    Key("soft1");
    ASSERT_TRUE(EditorClosed());
    ReadBack(u"Test.set");
    EXPECT_EQ(table.slots[0].flags, kRuleWeekly);
    EXPECT_EQ(table.slots[0].weekdays, 0x40);  // Monday only
    // The changed slot is armed afresh (its weekdays are weighed when it runs).
    EXPECT_TRUE(WaitFor([&] { return Entries("notification.set", "\"4\"").size() > armed; }));
}

// The monthly rule stores today's date and lets only the day change; the once
// rule lets the whole date change.
TEST_F(TaskEditorStory, MonthlyAndOnceDates) {
    WriteSchedule({Task(0, TaskKindAlarm, 6, 30), Task(1, TaskKindAlarm, 7, 30)});
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Down(4);          // an alarm has no end time: the disable box, kind, start, date rule
    Key("right", 2);  // monthly
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(editor, kDate)); }, 3));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(editor, kMondayBox)));
    Down(1);
    Key("2");
    Key("0");  // the 20th
    Up(5);     // back to the slot list, then the next slot
    Key("right");
    ASSERT_TRUE(WaitFor([&] { return Selection(editor, kSlotList) == 1; }, 3));
    Down(4);
    Key("left");  // round to the last rule, once
    ASSERT_TRUE(WaitFor([&] { return Selection(editor, kRuleList) == 4; }, 3));
    Down(1);
    // The year field first: 2027, then month 03 and day 05.
    for (const char* k : {"2", "0", "2", "7", "0", "3", "0", "5"}) Key(k);
    Key("soft1");
    ASSERT_TRUE(EditorClosed());
    ReadBack(u"Test.set");
    EXPECT_EQ(table.slots[0].flags, kRuleMonthly);
    EXPECT_EQ(table.slots[0].year, 2026);
    EXPECT_EQ(table.slots[0].month, 12);
    EXPECT_EQ(table.slots[0].day, 20);
    EXPECT_EQ(table.slots[1].flags, kRuleOnce);
    EXPECT_EQ(table.slots[1].year, 2027);
    EXPECT_EQ(table.slots[1].month, 3);
    EXPECT_EQ(table.slots[1].day, 5);
    EXPECT_TRUE(Notified(std::to_string(TaskKindAlarm), "2026-12-20 06:29:49"));
    EXPECT_TRUE(Notified(std::to_string(TaskKindAlarm + 32), "2027-03-05 07:29:49"));
}

// The disable box: the task stays in the file, marked, and is no longer armed.
TEST_F(TaskEditorStory, DisabledTaskIsNoLongerArmed) {
    WriteSchedule({Task(0, TaskKindFlightMode, 23, 0, 7, 0)});
    StartProgram();
    ASSERT_TRUE(Notified("1", "2026-12-16 23:00"));
    size_t cleared = Entries("notification.clear").size();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Down(1);
    Key("action");
    ASSERT_TRUE(
        WaitFor([&] { return IsDlgButtonChecked(editor, kDisabledBox) == BST_CHECKED; }, 3));
    Key("soft1");
    ASSERT_TRUE(EditorClosed());
    ReadBack(u"Test.set");
    EXPECT_EQ(table.slots[0].flags, kRuleDaily | kFlagDisabled);
    EXPECT_TRUE(WaitFor([&] { return Entries("notification.clear").size() >= cleared + 2; }));
}

// The repeat box of an open-a-file task opens the repeat dialog; one step up of
// the count and Done give three runs a minute apart.
TEST_F(TaskEditorStory, RepetitionThroughTheRepeatDialog) {
    ScheduleTask task = Task(0, TaskKindOpenFile, 12, 0);
    task.text1 = "*notes.txt";
    WriteSchedule({task});
    StartProgram();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(editor, kRepeatBox)));
    Down(4);  // the disable box, the kind list, the start time, the repeat box
    Key("action");
    HWND repeat = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        repeat = GetForegroundWindow();
        return repeat && repeat != editor && GetDlgItem(repeat, 1114);
    }));
    EXPECT_EQ(hw::test::DialogItemTextOnce(repeat, 1114, u"2"), u"2");
    EXPECT_EQ(hw::test::DialogItemTextOnce(repeat, 1121, u"1"), u"1");
    Key("right");  // the count field has the focus; its arrows step it
    EXPECT_EQ(hw::test::DialogItemTextOnce(repeat, 1114, u"3"), u"3");
    Key("soft1");
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == editor; }));
    EXPECT_EQ(IsDlgButtonChecked(editor, kRepeatBox), BST_CHECKED);
    Key("soft1");
    ASSERT_TRUE(EditorClosed());
    ReadBack(u"Test.set");
    EXPECT_EQ(table.slots[0].flags, kRuleDaily | kFlagRepeat);
    EXPECT_EQ(table.slots[0].extra, 0x0301u);
    // Armed afresh: the start with the first run's counter.
    EXPECT_TRUE(Notified(std::to_string(TaskKindOpenFile + 65536), "2026-12-16 12:00:00.020"));
}

// Cancel after changes: the file, the table the program runs and its
// notifications stay as they were.
TEST_F(TaskEditorStory, CancelLeavesEverything) {
    WriteSchedule({Task(0, TaskKindFlightMode, 23, 0, 7, 0)});
    StartProgram();
    ASSERT_TRUE(Notified("1", "2026-12-16 23:00"));
    std::string before = ScheduleBytes("Test.set");
    size_t armed = Entries("notification.set").size();
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Down(2);
    Key("right");
    ASSERT_TRUE(WaitFor([&] { return Selection(editor, kKindList) == 2; }, 3));
    Key("soft2");
    WaitFor([] { return false; }, 0.3);
    Key("1");  // the menu's first item: Cancel
    ASSERT_TRUE(EditorClosed());
    WaitFor([] { return false; }, 0.5);
    EXPECT_EQ(ScheduleBytes("Test.set"), before);
    EXPECT_EQ(Entries("notification.set").size(), armed);
    // The program still runs the old table: the editor opens on it again.
    editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Selection(editor, kKindList), 1);  // flight mode
    EXPECT_EQ(IsDlgButtonChecked(editor, kDisabledBox), BST_UNCHECKED);
}

// The action key on the screening page's numbers button opens the numbers:
// the button keeps the key, so the editor's default (OK) is not triggered and
// nothing is committed.
TEST_F(TaskEditorStory, EnterOnTheNumbersButtonIsNotTheDefault) {
    ScheduleTask task = Task(0, TaskKindScreening, 9, 0, 17, 0);
    task.text1 = "5550100";
    WriteSchedule({task});
    StartProgram();
    std::string before = ScheduleBytes("Test.set");
    HWND editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(editor, kNumbersButton)));
    // The disable box, kind, both times, date rule, screening mode, button.
    Down(7);
    Key("action");
    HWND numbers = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        numbers = GetForegroundWindow();
        return numbers && numbers != editor && IsWindowVisible(numbers);
    })) << "the numbers did not open";
    EXPECT_TRUE(IsWindow(editor)) << "the editor took the key for OK";
    Key("soft1");  // the numbers as they were
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == editor; }));
    EXPECT_EQ(ScheduleBytes("Test.set"), before);
    Key("soft2");
    WaitFor([] { return false; }, 0.3);
    Key("1");
    ASSERT_TRUE(EditorClosed());
}

}  // namespace
