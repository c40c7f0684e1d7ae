// The task editor's procedure run in this process on the test frame, each case
// a slot to open it on, what the user does through the controls' own
// notifications, and what the controls and the working table show then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "dialog_runner.h"
#include "editor_commit.h"
#include "library_state.h"
#include "repeat_dialog.h"
#include "task_editor.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

constexpr int kKindList = 1010, kStartPicture = 1011, kEndPicture = 1012, kStartTime = 1013,
              kEndTime = 1014, kMonday = 1020, kRuleList = 1107, kDate = 1112, kDisabled = 1133;

bool Visible(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id));
}
bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id));
}
bool Checked(HWND dialog, int id) {
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
int Selection(HWND dialog, int id) {
    return int(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}
// What the user's choice in a list tells the dialog.
void Choose(HWND dialog, int id, int entry) {
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, entry, 0);
    SendMessageW(dialog, WM_COMMAND, WPARAM(MAKELONG(id, CBN_SELCHANGE)),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
void Click(HWND dialog, int id) {
    SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
}

class TaskEditorCases : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        device.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
        languageModule = LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(languageModule, nullptr);
        programModule = GetModuleHandleW(nullptr);
        wideScreen = GetSystemMetrics(SM_CXSCREEN) >= 240;
        bluetoothPresent = TRUE;
        wifiPresent = TRUE;
        std::memset(&liveTable, 0, sizeof liveTable);
        ResetTaskTable(liveTable);
        for (DWORD& flag : changedFlags) flag = 0;
        initialSlot = 0;
    }
    void TearDown() override {
        ResetTaskTable(liveTable);
        FreeLibrary(languageModule);
        languageModule = nullptr;
    }

    // Opens the editor on slot 0 holding `record`, runs `act` on it and
    // cancels it; the working table stays as the editor left it until the
    // next run.
    INT_PTR Run(const TaskRecord& record, const std::function<void(HWND)>& act) {
        ReleaseTaskTexts(liveTable.slots[0]);
        liveTable.slots[0] = record;
        liveTable.slots[0].text1 = CopyTaskText(record.text1);
        liveTable.slots[0].text2 = CopyTaskText(record.text2);
        return hw::test::RunDialog(TaskEditorProc, [&](HWND dialog) {
            act(dialog);
            // What the working table holds before the cancel releases its texts.
            kept = workingTable.slots[0];
            kept.text1 = nullptr;
            kept.text2 = nullptr;
        });
    }

    TestDevice device;
    TaskRecord kept{};
};

TaskRecord Record(LONG kind, BYTE flags = kRuleDaily) {
    TaskRecord r{};
    r.kind = kind;
    r.endKind = TaskKindNormal;
    r.startTime = 0x0830;
    r.endHour = 17;
    r.endMinute = 15;
    r.flags = flags;
    r.weekdays = 0x41;  // Monday and Sunday
    r.year = 2026;
    r.month = 12;
    r.day = 1;
    return r;
}

// What the rows show for a slot when the editor opens on it.
TEST_F(TaskEditorCases, OpeningShowsTheSlot) {
    struct Case {
        const char* what;
        TaskRecord record;
        int entry;
        bool start, end, rules, mondayShown, mondayEnabled, mondayTicked, date;
    } const cases[] = {
        {"empty, daily", Record(TaskKindEmpty), 12, false, false, false, true, false, false, false},
        {"empty, weekly", Record(TaskKindEmpty, kRuleWeekly), 12, false, false, false, true, false,
         false, false},
        {"power off, weekly", Record(TaskKindPowerOff, kRuleWeekly), 0, true, false, true, true,
         false, false, false},
        {"flight mode, weekly", Record(TaskKindFlightMode, kRuleWeekly), 1, true, true, true, true,
         true, true, false},
        {"silent, daily", Record(TaskKindSilent), 3, true, true, true, true, false, false, false},
        {"alarm, monthly", Record(TaskKindAlarm, kRuleMonthly), 7, true, false, true, false, false,
         false, true},
        {"open a file, once", Record(TaskKindOpenFile, kRuleOnce), 8, true, false, true, false,
         false, false, true},
        {"screening, yearly, disabled", Record(TaskKindScreening, kRuleYearly | kFlagDisabled), 11,
         true, true, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        Run(c.record, [&](HWND dialog) {
            EXPECT_EQ(Selection(dialog, kKindList), c.entry) << c.what;
            EXPECT_EQ(Visible(dialog, kStartPicture), c.start) << c.what;
            EXPECT_EQ(Visible(dialog, kStartTime), c.start) << c.what;
            EXPECT_EQ(Visible(dialog, kEndPicture), c.end) << c.what;
            EXPECT_EQ(Visible(dialog, kEndTime), c.end) << c.what;
            EXPECT_EQ(Enabled(dialog, kRuleList), c.rules) << c.what;
            EXPECT_EQ(Selection(dialog, kRuleList), 31 - __builtin_clz(c.record.flags & 0x1f))
                << c.what;
            EXPECT_EQ(Visible(dialog, kMonday), c.mondayShown) << c.what;
            if (c.mondayShown) {
                EXPECT_EQ(Enabled(dialog, kMonday), c.mondayEnabled) << c.what;
                EXPECT_EQ(Checked(dialog, kMonday), c.mondayTicked) << c.what;
            }
            EXPECT_EQ(Visible(dialog, kDate), c.date) << c.what;
            EXPECT_EQ(Checked(dialog, kDisabled), (c.record.flags & kFlagDisabled) != 0) << c.what;
        });
        // Showing changes nothing: a power-off task keeps its days.
        EXPECT_EQ(kept.weekdays, 0x41) << c.what;
        EXPECT_EQ(kept.flags, c.record.flags) << c.what;
    }
}

// Another date rule keeps the disabled mark and the repeat option; the
// monthly rule takes today's date and offers only the day.
TEST_F(TaskEditorCases, DateRuleChangeKeepsTheUpperFlags) {
    TaskRecord record = Record(TaskKindOpenFile, kRuleDaily | kFlagRepeat | kFlagDisabled);
    record.extra = 0x0201;
    SYSTEMTIME today{};
    Run(record, [&](HWND dialog) {
        GetLocalTime(&today);
        Choose(dialog, kRuleList, 2);
        EXPECT_TRUE(Visible(dialog, kDate));
        EXPECT_FALSE(Visible(dialog, kMonday));
    });
    EXPECT_EQ(kept.flags, kRuleMonthly | kFlagRepeat | kFlagDisabled);
    EXPECT_EQ(kept.year, today.wYear);
    EXPECT_EQ(kept.month, today.wMonth);
    EXPECT_EQ(kept.day, today.wDay);
}

// A kind change drops the texts of a kind with files or numbers and sets the
// end kind to the normal profile; the times stay.
TEST_F(TaskEditorCases, KindChangeFromAlarmToFlightMode) {
    TaskRecord record = Record(TaskKindAlarm);
    record.text1 = CopyTaskText(u"@bell.wav");
    record.text2 = CopyTaskText(u"Wake up");
    record.endKind = TaskKindEmpty;
    bool textsGone = false;
    Run(record, [&](HWND dialog) {
        Choose(dialog, kKindList, 1);
        textsGone = !workingTable.slots[0].text1 && !workingTable.slots[0].text2;
        EXPECT_TRUE(Visible(dialog, kEndTime));
        EXPECT_TRUE(Enabled(dialog, kEndTime));
    });
    ReleaseTaskTexts(record);
    EXPECT_TRUE(textsGone);
    EXPECT_EQ(kept.kind, TaskKindFlightMode);
    EXPECT_EQ(kept.endKind, TaskKindNormal);
    EXPECT_EQ(kept.startTime, 0x0830);
}

// The pickers' changes land in the slot by the rule.
TEST_F(TaskEditorCases, PickerChangesByRule) {
    struct Case {
        BYTE rule;
        int id;
        SYSTEMTIME value;
        WORD startTime, endHour, endMinute, year;
        BYTE month, day;
    } const cases[] = {
        {kRuleDaily, kStartTime, {2026, 12, 3, 16, 22, 45, 0, 0}, 0x162D, 17, 15, 2026, 12, 1},
        {kRuleDaily, kEndTime, {2026, 12, 3, 16, 6, 5, 0, 0}, 0x0830, 6, 5, 2026, 12, 1},
        {kRuleDaily, kDate, {2030, 3, 0, 9, 0, 0, 0, 0}, 0x0830, 17, 15, 2026, 12, 1},
        {kRuleMonthly, kDate, {2030, 3, 0, 9, 0, 0, 0, 0}, 0x0830, 17, 15, 2026, 12, 9},
        {kRuleYearly, kDate, {2030, 3, 0, 9, 0, 0, 0, 0}, 0x0830, 17, 15, 2026, 3, 9},
        {kRuleOnce, kDate, {2030, 3, 0, 9, 0, 0, 0, 0}, 0x0830, 17, 15, 2030, 3, 9},
    };
    for (const Case& c : cases) {
        Run(Record(TaskKindFlightMode, c.rule), [&](HWND dialog) {
            NMDATETIMECHANGE change{};
            change.nmhdr.hwndFrom = GetDlgItem(dialog, c.id);
            change.nmhdr.idFrom = UINT_PTR(c.id);
            change.nmhdr.code = DTN_DATETIMECHANGE;
            change.st = c.value;
            EXPECT_EQ(
                SendMessageW(dialog, WM_NOTIFY, WPARAM(c.id), reinterpret_cast<LPARAM>(&change)),
                1);
        });
        EXPECT_EQ(kept.startTime, c.startTime) << int(c.rule) << " " << c.id;
        EXPECT_EQ(kept.endHour, c.endHour) << int(c.rule) << " " << c.id;
        EXPECT_EQ(kept.endMinute, c.endMinute) << int(c.rule) << " " << c.id;
        EXPECT_EQ(kept.year, c.year) << int(c.rule) << " " << c.id;
        EXPECT_EQ(kept.month, c.month) << int(c.rule) << " " << c.id;
        EXPECT_EQ(kept.day, c.day) << int(c.rule) << " " << c.id;
    }
}

// The weekday boxes set their own bit: Monday is bit 6, Sunday bit 0.
TEST_F(TaskEditorCases, WeekdayBoxesSetTheirBits) {
    Run(Record(TaskKindSilent, kRuleWeekly), [&](HWND dialog) {
        Click(dialog, kMonday);      // Monday off
        Click(dialog, kMonday + 2);  // Wednesday on
        Click(dialog, kMonday + 6);  // Sunday off
    });
    EXPECT_EQ(kept.weekdays, 0x10);
}

// OK commits: the changed slot is flagged, the others not; Cancel commits
// nothing.
TEST_F(TaskEditorCases, OkCommitsAndCancelDoesNot) {
    TaskRecord record = Record(TaskKindFlightMode);
    INT_PTR cancelled = Run(record, [&](HWND dialog) { Click(dialog, kDisabled); });
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(liveTable.slots[0].flags, kRuleDaily);
    EXPECT_EQ(changedFlags[0], 0u);

    INT_PTR confirmed = Run(record, [&](HWND dialog) {
        Click(dialog, kDisabled);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(liveTable.slots[0].flags, kRuleDaily | kFlagDisabled);
    EXPECT_EQ(changedFlags[0], 1u);
    for (int slot = 1; slot < kUserTaskSlots; ++slot) EXPECT_EQ(changedFlags[slot], 0u) << slot;
    free(activeScheduleName);
    activeScheduleName = nullptr;
}

// The new-schedule command empties every slot of the working table and drops
// the title; the dates stay.
TEST_F(TaskEditorCases, NewScheduleEmptiesTheWorkingTable) {
    TaskRecord record = Record(TaskKindAlarm, kRuleOnce);
    Run(record, [&](HWND dialog) {
        SendMessageW(dialog, WM_COMMAND, 1095, 0);
        EXPECT_EQ(Selection(dialog, kKindList), 12);
        EXPECT_FALSE(Enabled(dialog, kRuleList));
    });
    EXPECT_EQ(kept.kind, TaskKindEmpty);
    EXPECT_EQ(kept.endKind, TaskKindEmpty);
    EXPECT_EQ(kept.flags, kRuleDaily);
    EXPECT_EQ(kept.weekdays, 127);
    EXPECT_EQ(kept.startTime, 0);
    EXPECT_EQ(kept.year, 2026);
    EXPECT_EQ(kept.day, 1);
}

}  // namespace
