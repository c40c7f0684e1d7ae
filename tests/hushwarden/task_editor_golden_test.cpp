// The task editor's pictures on every screen the device supports: a slot of
// every kind, its option page open, scrolled to its last control where the
// page is taller than the screen, and the repeat dialog. The schedule has one
// task of each kind in the kind list's order, so that moving down the slot list
// shows them one after the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device_config.h"
#include "dialog_runner.h"
#include "program_fixture.h"
#include "screen_golden.h"
#include "windows.h"

namespace {

using hw::test::ScheduleTask;
using hw::test::Task;

struct ScreenSize {
    int width;
    int height;
};

std::string Name(const ScreenSize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

hw::DeviceConfig ConfigFor(const ScreenSize& size) {
    hw::DeviceConfig config = hw::test::WithoutSimPinConfig();
    config.screenWidth = size.width;
    config.screenHeight = size.height;
    return config;
}

// One task of every kind the list offers, in its order; slot 12 stays empty.
std::vector<ScheduleTask> EveryKind() {
    const int kinds[] = {0, 1, 2, 4, 5, 8, 9, 10, 11, 12, 13, 14};
    std::vector<ScheduleTask> tasks;
    for (int slot = 0; slot < 12; ++slot) {
        ScheduleTask t = Task(slot, kinds[slot], 6 + slot, 5 * slot, 18, 30);
        t.endKind = 3;
        tasks.push_back(t);
    }
    tasks[1].flags = 2;  // weekly, Monday to Friday
    tasks[1].weekdays = 0x7C;
    tasks[2].text2 = "5550123";
    tasks[3].flags = 4;  // monthly on the 20th
    tasks[3].year = 2026;
    tasks[3].month = 12;
    tasks[3].day = 20;
    tasks[4].flags = 16;  // once
    tasks[4].year = 2027;
    tasks[4].month = 1;
    tasks[4].day = 2;
    tasks[6].text2 = "141";
    tasks[7].endMinute = 28;
    tasks[7].text2 = "Wake up";
    // Not repeated yet; the repeat dialog shows what it would offer: three
    // runs 2 hours 5 minutes apart.
    tasks[8].extra = 0x020305;
    tasks[11].flags = 8;  // yearly
    tasks[11].year = 2026;
    tasks[11].month = 6;
    tasks[11].day = 1;
    tasks[11].text1 = "5550100,0171*";
    tasks[11].text2 = "Busy";
    tasks[11].extra = 0x10000;
    return tasks;
}

// The last control the d-pad reaches in the dialog: the last shown tab stop.
HWND LastTabStop(HWND dialog) {
    HWND last = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        DWORD style = DWORD(GetWindowLongW(child, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) last = child;
    }
    return last;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class TaskEditorGolden : public hw::test::ProgramTest,
                         public ::testing::WithParamInterface<ScreenSize> {
protected:
    TaskEditorGolden() : ProgramTest(ConfigFor(GetParam())) {}

    void Key(const std::string& name) { Emuctl({"key", name}); }

    // The screen below the status bar matches golden `name`.
    ::testing::AssertionResult LooksLike(const std::string& name) {
        return hw::test::ScreenSettlesTo(device, name,
                                         hw::BarHeight(GetParam().width, GetParam().height));
    }
};

TEST_P(TaskEditorGolden, EverySlotKindAndTheRepeatDialog) {
    SetTime("2026-12-16 08:00:00");
    WriteSchedule(EveryKind());
    StartProgram();
    Key("soft1");
    HWND editor = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        editor = FindWindowW(u"Dialog", nullptr);
        return editor && GetForegroundWindow() == editor && GetDlgItem(editor, 1032);
    }));
    const char* names[] = {"power_off", "flight_mode",  "forwarding", "silent",    "vibrate",
                           "reset",     "announcement", "alarm",      "open_file", "bluetooth",
                           "wifi",      "screening",    "empty"};
    for (int slot = 0; slot < 13; ++slot) {
        if (slot > 0) Key("right");
        ASSERT_TRUE(WaitFor(
            [&] { return SendMessageW(GetDlgItem(editor, 1032), CB_GETCURSEL, 0, 0) == slot; }));
        EXPECT_TRUE(LooksLike("editor_" + std::string(names[slot]) + "_" + Name(GetParam())));
        // Up from the slot list reaches the page's last control round the end;
        // the editor scrolls to show it whole, and down brings back its top.
        RECT dialog{}, slots{}, last{};
        GetWindowRect(editor, &dialog);
        GetWindowRect(GetDlgItem(editor, 1032), &slots);
        Key("up");
        ASSERT_TRUE(WaitFor([&] {
            GetWindowRect(LastTabStop(editor), &last);
            return Inside(last, dialog);
        })) << names[slot]
            << ": the last control lies at " << last.top << ".." << last.bottom
            << ", the editor ends at " << dialog.bottom;
        if (slot == 7 || slot == 11) {
            EXPECT_TRUE(
                LooksLike("editor_" + std::string(names[slot]) + "_end_" + Name(GetParam())));
        }
        Key("down");
        ASSERT_TRUE(WaitFor([&] {
            RECT now{};
            GetWindowRect(GetDlgItem(editor, 1032), &now);
            return EqualRect(&now, &slots);
        }));
        if (slot == 8) {
            // The open-a-file task: its repeat box opens the repeat dialog.
            // The disable box, the kind list, the start time, the repeat box.
            for (int i = 0; i < 4; ++i) Key("down");
            Key("action");
            ASSERT_TRUE(WaitFor([&] {
                HWND front = GetForegroundWindow();
                return front && front != editor && GetDlgItem(front, 1114);
            }));
            EXPECT_TRUE(LooksLike("repeat_" + Name(GetParam())));
            Key("soft1");
            ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == editor; }));
            ASSERT_TRUE(WaitFor([&] { return IsDlgButtonChecked(editor, 1123) == BST_CHECKED; }));
            for (int i = 0; i < 4; ++i) Key("up");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TaskEditorGolden,
                         ::testing::Values(ScreenSize{176, 220}, ScreenSize{240, 320},
                                           ScreenSize{320, 240}, ScreenSize{480, 640}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
