// The Options dialog and the About box as a person uses them: Hushwarden
// installed from its package, each opened from the main window's menu, the
// Options' rows reached with the d-pad and changed with keys, Done and Cancel
// on the soft keys. The stories then look at what the program made of it: the
// settings in the registry, the action key and the keypad lock at work, and
// both again after the program was started anew. And their pictures on every
// screen size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device_config.h"
#include "dialog_runner.h"
#include "gdi/golden_check.h"
#include "ids.h"
#include "notify_test_support.h"
#include "program_fixture.h"
#include "settings.h"
#include "sound_test_support.h"
#include "windows.h"

namespace {

using hw::test::FindLog;
using hw::test::PlayedPaths;
using hw::test::PumpUntil;

constexpr int kAutoLockBox = 1046;
constexpr int kList = 1032;  // the delay list; the key list has the same id
constexpr int kHotKeyBox = 1106;
constexpr int kAutoStartBox = 1060;

const std::string kFolder = "\\Program Files\\Hushwarden";

HWND Main() {
    return FindWindowW(u"Hushwarden", nullptr);
}

// The key list: the second child of the dialog with the lists' id.
HWND KeyList(HWND dialog) {
    HWND last = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == kList) last = child;
    return last;
}

int Selection(HWND list) {
    return int(SendMessageW(list, CB_GETCURSEL, 0, 0));
}

// Every value of the settings key, as name and bytes.
std::map<std::u16string, std::string> SettingsValues() {
    std::map<std::u16string, std::string> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        BYTE data[1024];
        DWORD nameSize = 256, dataSize = sizeof data, type = 0;
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS)
            break;
        values[name] =
            std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(data), dataSize);
    }
    RegCloseKey(key);
    return values;
}

class OptionsStory : public hw::test::ProgramTest {
protected:
    using ProgramTest::ProgramTest;

    void Key(const std::string& name, int times = 1) {
        for (int i = 0; i < times; ++i) Emuctl({"key", name});
    }

    // The dialog in front, once it is up with the control `id`.
    HWND FrontDialog(int id) {
        HWND dialog = nullptr;
        WaitFor([&] {
            dialog = FindWindowW(u"Dialog", nullptr);
            return dialog && IsWindowVisible(dialog) && GetDlgItem(dialog, id) &&
                   GetForegroundWindow() == dialog;
        });
        return dialog && GetForegroundWindow() == dialog ? dialog : nullptr;
    }
    // The menu's second item is Options, its fifth About.
    HWND OpenOptions() {
        Key("soft2");
        Key("2");
        return FrontDialog(kAutoStartBox);
    }
    // Waits until the dialog has gone and the main window is in front again.
    bool DialogClosed() {
        return WaitFor([] {
            HWND main = Main();
            return !FindWindowW(u"Dialog", nullptr) && main && GetForegroundWindow() == main;
        });
    }
    DWORD Setting(const char16_t* name) {
        DWORD value = 0xDEAD;
        RegistryGetDWORD(HKEY_CURRENT_USER, kSettingsKey, name, &value);
        return value;
    }
    std::int64_t LastLogId() {
        auto log = device.Log();
        return log.empty() ? 0 : log.back().id;
    }
    // The announcer's sounds played since the log entry `after`.
    std::vector<std::string> Announced(std::int64_t after) {
        std::vector<std::string> spoken;
        for (const std::string& path : PlayedPaths(device.Log(), after))
            if (path.rfind(kFolder + "\\Sound\\", 0) == 0) spoken.push_back(path);
        return spoken;
    }
    // Presses `key` twice in quick succession and returns what was announced
    // within the next seconds.
    std::vector<std::string> DoublePress(const std::string& key) {
        std::int64_t before = LastLogId();
        Key(key, 2);
        PumpUntil([&] { return Announced(before).size() >= 3; }, 5);
        // Whatever else follows comes within the 800 ms and a little more.
        PumpUntil([] { return false; }, 1.2);
        return Announced(before);
    }
    // The device time (ms) the keypad locked at by itself, after the log entry
    // `after`; 0 when it did not.
    std::int64_t LockedAt(std::int64_t after) {
        for (const auto& e : device.Log())
            if (e.id > after && e.kind == "keypad.lock" && e.text == "keypad locked")
                return e.deviceTimeMs;
        return 0;
    }
};

const std::vector<std::string> kTwentyPastThree = {
    kFolder + "\\Sound\\its.wav", kFolder + "\\Sound\\3.wav", kFolder + "\\Sound\\20.wav"};

// Auto-lock after 0.2 minutes and the star key as the action key, chosen with
// keys and confirmed with Done: both work at once, without a restart, and
// again after the program was ended and started anew.
TEST_F(OptionsStory, ChangesTakeEffectAtOnceAndSurviveARestart) {
    WriteSchedule({});
    SetTime("2026-12-16 15:20:00");
    SetRate("1");  // the action key's 800 ms are device time
    StartProgram();
    const DWORD hotKeyBefore = Setting(u"EnableHotKey");
    HWND options = OpenOptions();
    ASSERT_NE(options, nullptr);
    // The focus starts on the auto-lock box.
    Key("action");
    ASSERT_TRUE(WaitFor([&] { return IsDlgButtonChecked(options, kAutoLockBox) == BST_CHECKED; }));
    Key("down");  // the delay list, enabled now; one up from "1 min"
    Key("left");
    ASSERT_TRUE(WaitFor([&] { return Selection(GetDlgItem(options, kList)) == 0; }, 3));
    Key("down", 3);   // the 12-hour box, the action-key box, the key list
    Key("right", 3);  // from "End" past the volume keys to "*"
    ASSERT_TRUE(WaitFor([&] { return Selection(KeyList(options)) == 22; }, 3));
    Key("soft1");
    ASSERT_TRUE(DialogClosed());

    EXPECT_EQ(Setting(u"EnableAutoLock"), 1u);
    EXPECT_EQ(Setting(u"LockTime"), 0u);
    EXPECT_EQ(Setting(u"HotkeyValue"), 119u);
    EXPECT_EQ(Setting(u"EnableHotKey"), hotKeyBefore) << "unchanged, so not written";

    auto checkAtWork = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(DoublePress("star"), kTwentyPastThree) << "the new action key announces";
        EXPECT_TRUE(DoublePress("end").empty()) << "the old one no longer does";
        std::int64_t before = LastLogId();
        std::int64_t lastKey = platform::ReadDeviceClock().deviceNs / 1000000;
        Key("up");
        ASSERT_TRUE(WarpFor(50));
        std::int64_t lockedAt = LockedAt(before);
        ASSERT_NE(lockedAt, 0) << "no lock within 50 device seconds";
        // 12 s of idle time; the check runs every second and the lock itself
        // takes a second more.
        EXPECT_GE(lockedAt - lastKey, 12000);
        EXPECT_LE(lockedAt - lastKey, 20000);
        Key("0x85");  // opens the keypad again
        Emuctl({"time", "set", "2026-12-16 15:20:00"});
    };
    checkAtWork("right after Done");

    // The End presses went home, as End does from any program: back to the
    // program for its menu.
    ASSERT_TRUE(SetForegroundWindow(Main()));
    ASSERT_TRUE(WaitFor([] { return GetForegroundWindow() == Main(); }));
    Key("soft2");
    Key("7");  // Exit
    ASSERT_TRUE(WaitFor([] { return Main() == nullptr; })) << "the program did not end";
    StartProgram();
    checkAtWork("after a restart");
}

// Cancel after changing every row: nothing reaches the registry, and the
// dialog opened again shows the settings as they were.
TEST_F(OptionsStory, CancelWritesNothing) {
    WriteSchedule({});
    SetTime("2026-12-16 10:20:00");
    StartProgram();
    auto before = SettingsValues();
    ASSERT_FALSE(before.empty());
    HWND options = OpenOptions();
    ASSERT_NE(options, nullptr);
    Key("action");  // auto-lock on
    ASSERT_TRUE(WaitFor([&] { return IsDlgButtonChecked(options, kAutoLockBox) == BST_CHECKED; }));
    Key("down");
    Key("right");  // a longer delay
    Key("down");
    Key("action");  // twelve-hour time off
    Key("down");
    Key("action");  // the action key off
    ASSERT_TRUE(WaitFor([&] { return IsDlgButtonChecked(options, kHotKeyBox) == BST_UNCHECKED; }));
    Key("soft2");  // Cancel
    ASSERT_TRUE(DialogClosed());
    EXPECT_EQ(SettingsValues(), before);

    options = OpenOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(options, kAutoLockBox), UINT(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(options, kHotKeyBox), UINT(BST_CHECKED));
    EXPECT_EQ(Selection(KeyList(options)), 19) << "End";
    Key("soft2");
    EXPECT_TRUE(DialogClosed());
}

// ---- their pictures -----------------------------------------------------------------------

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

class OptionsGolden : public OptionsStory, public ::testing::WithParamInterface<ScreenSize> {
protected:
    OptionsGolden() : OptionsStory(ConfigFor(GetParam())) {}

    // The program with one task, auto-lock on after 5 minutes and the action
    // key on "End", its window created. The dialogs are opened with the menu's
    // commands sent straight to the main window: the menu's closing would have
    // the day view repaint the part it covered after the dialog had painted.
    void StartSettled() {
        WriteSchedule({hw::test::Task(0, 1, 23, 0, 7, 0)});
        SetTime("2026-12-16 10:20:00");
        SetDword("EnableAutoLock", 1);
        SetDword("LockTime", 4);
        StartProgram();
        SendMessageW(Main(), WM_NULL, 0, 0);
    }

    // The screen below the status bar matches golden `name` (the dialog may
    // still be painting when the first shot is taken).
    ::testing::AssertionResult LooksLike(const std::string& name) {
        std::filesystem::path shot = device.Dir() / "options.png";
        const char* update = std::getenv("HW_UPDATE_GOLDEN");
        bool rewrite = update && std::string(update) == "1";
        std::string error;
        auto expected =
            platform::gdi::ReadPng(std::filesystem::path(HW_GOLDEN_DIR) / (name + ".png"), error);
        std::unique_ptr<platform::gdi::Surface> body;
        int bar = hw::BarHeight(GetParam().width, GetParam().height);
        WaitFor(
            [&] {
                std::string out;
                if (device.Emuctl({"screenshot", shot.string()}, &out) != 0) return false;
                body = hw::test::BelowStatusBar(shot, bar, error);
                if (!body || rewrite || !expected) return false;
                if (body->Width() != expected->Width() || body->Height() != expected->Height())
                    return false;
                for (int y = 0; y < body->Height(); ++y)
                    for (int x = 0; x < body->Width(); ++x)
                        if (body->At(x, y) != expected->At(x, y)) return false;
                return true;
            },
            rewrite ? 1 : 4);
        if (!body) return ::testing::AssertionFailure() << "no screenshot: " << error;
        return platform::gdi::testing::MatchesGolden(*body, name);
    }
};

TEST_P(OptionsGolden, OptionsLooksLikeItsGolden) {
    StartSettled();
    Emuctl({"post", "Hushwarden", "WM_COMMAND", std::to_string(IDM_OPTIONS), "0"});
    ASSERT_NE(FrontDialog(kAutoStartBox), nullptr);
    EXPECT_TRUE(LooksLike("options_" + Name(GetParam())));
    Key("soft1");
    EXPECT_TRUE(DialogClosed());
}

TEST_P(OptionsGolden, AboutLooksLikeItsGolden) {
    StartSettled();
    Emuctl({"post", "Hushwarden", "WM_COMMAND", std::to_string(IDM_ABOUT), "0"});
    HWND about = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        about = FindWindowW(u"Dialog", nullptr);
        return about && IsWindowVisible(about) && GetForegroundWindow() == about;
    }));
    EXPECT_TRUE(LooksLike("about_" + Name(GetParam())));
    Key("soft1");
    EXPECT_TRUE(DialogClosed());
}

INSTANTIATE_TEST_SUITE_P(Screens, OptionsGolden,
                         ::testing::Values(ScreenSize{176, 220}, ScreenSize{240, 320},
                                           ScreenSize{480, 640}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
