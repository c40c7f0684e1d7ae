// Hushwarden in the languages it ships: a device set up for Russian with
// emuctl speaks Russian from the program's first start, and the day view, the
// task editor and the Options dialog look as their pictures in tests/golden
// say, in German, Russian and Chinese on the medium screen and the day view in
// every language on the small one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device_config.h"
#include "program_fixture.h"
#include "screen_golden.h"
#include "windows.h"

namespace {

using hw::test::ScheduleTask;
using hw::test::Task;

struct LanguageScreen {
    std::uint16_t language;
    const char* name;  // in the pictures' names
    int width, height;
};

std::string Size(const LanguageScreen& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height);
}

hw::DeviceConfig ConfigFor(const LanguageScreen& c) {
    hw::DeviceConfig config = hw::test::WithoutSimPinConfig();
    config.uiLanguage = c.language;
    config.screenWidth = c.width;
    config.screenHeight = c.height;
    return config;
}

// A few tasks whose rows show the columns' kinds of content: times, a text,
// weekdays and a date.
std::vector<ScheduleTask> ADay() {
    std::vector<ScheduleTask> tasks;
    ScheduleTask night = Task(0, 4, 22, 30, 7, 0);  // silent overnight, on weekdays
    night.flags = 2;
    night.weekdays = 0x7C;
    tasks.push_back(night);
    ScheduleTask flight = Task(1, 1, 23, 0, 6, 45);
    tasks.push_back(flight);
    ScheduleTask alarm = Task(2, 10, 6, 30);
    alarm.text2 = "Tee";
    tasks.push_back(alarm);
    ScheduleTask once = Task(3, 12, 9, 0, 12, 0);  // Bluetooth once, on a day to come
    once.flags = 16;
    once.year = 2027;
    once.month = 1;
    once.day = 2;
    tasks.push_back(once);
    return tasks;
}

HWND DialogInFront() {
    HWND front = GetForegroundWindow();
    WCHAR name[32] = {};
    if (front) GetClassNameW(front, name, 32);
    return std::u16string(name) == u"Dialog" ? front : nullptr;
}

class LanguageGolden : public hw::test::ProgramTest,
                       public ::testing::WithParamInterface<LanguageScreen> {
protected:
    LanguageGolden() : ProgramTest(ConfigFor(GetParam())) {}

    void Key(const std::string& name) { Emuctl({"key", name}); }

    ::testing::AssertionResult LooksLike(const std::string& what) {
        const LanguageScreen& c = GetParam();
        return hw::test::ScreenSettlesTo(device, what + "_" + c.name + "_" + Size(c),
                                         hw::BarHeight(c.width, c.height));
    }

    void ShowDayView() {
        SetTime("2026-12-16 08:00:00");
        WriteSchedule(ADay());
        StartProgram();
    }
};

class DayViewInEveryLanguage : public LanguageGolden {};

TEST_P(DayViewInEveryLanguage, LooksAsItsPicture) {
    ShowDayView();
    EXPECT_TRUE(LooksLike("dayview"));
}

INSTANTIATE_TEST_SUITE_P(Languages, DayViewInEveryLanguage,
                         ::testing::Values(LanguageScreen{0x0405, "cs", 176, 220},
                                           LanguageScreen{0x0407, "de", 176, 220},
                                           LanguageScreen{0x040A, "es", 176, 220},
                                           LanguageScreen{0x040C, "fr", 176, 220},
                                           LanguageScreen{0x0410, "it", 176, 220},
                                           LanguageScreen{0x0419, "ru", 176, 220},
                                           LanguageScreen{0x0804, "zh", 176, 220}),
                         [](const auto& info) { return std::string(info.param.name); });

class ProgramInLanguage : public LanguageGolden {};

// The day view, then the editor on its first task, then (after the editor is
// cancelled) Options from the menu.
TEST_P(ProgramInLanguage, DayViewEditorAndOptionsLookAsTheirPictures) {
    ShowDayView();
    EXPECT_TRUE(LooksLike("dayview"));

    Key("soft1");
    HWND editor = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        editor = DialogInFront();
        return editor && GetDlgItem(editor, 1032);
    })) << "the task editor did not open";
    EXPECT_TRUE(LooksLike("editor"));
    PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }));

    ASSERT_TRUE(WaitFor([] {
        HWND main = FindWindowW(u"Hushwarden", nullptr);
        return main && GetForegroundWindow() == main;
    }));
    Key("soft2");
    Key("down");
    Key("action");
    HWND options = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (options = DialogInFront()) != nullptr; }))
        << "Options did not open";
    EXPECT_TRUE(LooksLike("options"));
    PostMessageW(options, WM_COMMAND, IDCANCEL, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramInLanguage,
                         ::testing::Values(LanguageScreen{0x0407, "de", 240, 320},
                                           LanguageScreen{0x0419, "ru", 240, 320},
                                           LanguageScreen{0x0804, "zh", 240, 320}),
                         [](const auto& info) { return std::string(info.param.name); });

// A device made with `emuctl init --language 0x0419`, the package installed
// on it and the program started for the first time: its Options dialog is
// "Настройки" and its main menu Russian.
TEST(RussianDevice, HushwardenSpeaksRussianFromItsFirstStart) {
    hw::test::TestDevice device(hw::test::WithoutSimPinConfig(), hw::test::SystemUi::On);
    // The device directory anew, as a user makes it.
    std::filesystem::remove(device.Layout().Config());
    std::string out;
    ASSERT_EQ(device.Emuctl({"init", "--language", "0x0419", "--sim-pin", ""}, &out), 0) << out;
    device.StartHost();
    std::string build = hw::test::BinDir().parent_path().string();
    std::string package = std::string(HW_FIXTURE_DIR) + "/../../package/hushwarden.pkg";
    ASSERT_EQ(device.Emuctl({"install", "--build", build, package}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"run", "\\Program Files\\Hushwarden\\Hushwarden.exe"}, &out), 0)
        << out;
    ASSERT_TRUE(hw::test::WaitUntil([] {
        HWND main = FindWindowW(u"Hushwarden", nullptr);
        return main && IsWindowVisible(main) && GetForegroundWindow() == main;
    })) << "the main window did not appear";

    for (const char* key : {"soft2", "down", "action"})
        ASSERT_EQ(device.Emuctl({"key", key}, &out), 0) << out;
    HWND options = nullptr;
    ASSERT_TRUE(hw::test::WaitUntil([&] { return (options = DialogInFront()) != nullptr; }))
        << "Options did not open";
    WCHAR title[64] = {};
    GetWindowTextW(options, title, 64);
    EXPECT_EQ(std::u16string(title), u"Настройки");
    // Its first row, the auto-lock box, is Russian too.
    WCHAR box[64] = {};
    GetDlgItemTextW(options, 1046, box, 64);
    EXPECT_EQ(std::u16string(box), u"Автоблокировка");
    PostMessageW(options, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace
