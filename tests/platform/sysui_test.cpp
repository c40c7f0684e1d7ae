// The phone's system windows run by sysui: started by the host at boot (and
// once again at every reboot), the home screen in front with the Start Menu's
// programs, the hidden phone window keeping the digits handed to it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "gdi/golden_check.h"
#include "png_io.h"
#include "screen_golden.h"
#include "system_windows.h"
#include "test_device.h"
#include "windows.h"

namespace {

// A SIM without a PIN: a SIM with one asks for it at boot, and its dialog
// would stand in front of the home screen.
hw::DeviceConfig WithoutSimPin() {
    hw::DeviceConfig config;
    config.simPin = "";
    return config;
}

using hw::test::SystemUi;
using hw::test::TestDevice;
using hw::test::WaitUntil;

HWND WaitForWindow(const WCHAR* className, const WCHAR* text = nullptr) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowW(className, text)) != nullptr; });
    return found;
}

std::u16string TextOf(HWND hwnd) {
    WCHAR text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// Writes a file of the device with `text` as its content.
void WriteDeviceFile(const TestDevice& device, std::string devicePath, const std::string& text) {
    for (char& c : devicePath)
        if (c == '\\') c = '/';
    std::filesystem::path file = device.Layout().Root() / devicePath.substr(1);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

int CountLog(const TestDevice& device, const std::string& kind, const std::string& text) {
    int n = 0;
    for (const auto& e : device.Log())
        if (e.kind == kind && e.text.find(text) != std::string::npos) ++n;
    return n;
}

std::unique_ptr<platform::gdi::Surface> Screenshot(const TestDevice& device) {
    std::filesystem::path file = device.Dir() / "screen.png";
    std::string out, error;
    if (device.Emuctl({"screenshot", file.string()}, &out) != 0) return nullptr;
    return platform::gdi::ReadPng(file, error);
}

// Whether `hwnd` is, or soon becomes, the foreground window.
bool InFront(HWND hwnd) {
    return WaitUntil([&] { return hwnd && GetForegroundWindow() == hwnd; });
}

// A device with the system windows, booted.
struct Booted {
    HWND home = nullptr;
    HWND phone = nullptr;
};

Booted Boot(TestDevice& device) {
    device.StartHost();
    return Booted{WaitForWindow(sysui::kHomeClass), WaitForWindow(sysui::kPhoneClass)};
}

// Alpha and Missing are shortcuts, Keypad a program; the text file and the
// folder are not programs.
void FillStartMenu(TestDevice& device) {
    device.Install("keypad", "\\Windows\\keypad.exe");
    device.Install("keypad", "\\Windows\\Start Menu\\Programs\\Keypad.exe");
    WriteDeviceFile(device, "\\Windows\\Start Menu\\Alpha.lnk",
                    "36#\"\\Windows\\keypad.exe\" FromShortcut\r\n");
    WriteDeviceFile(device, "\\Windows\\Start Menu\\Programs\\Missing.lnk",
                    "29#\"\\Program Files\\Gone\\gone.exe\"");
    WriteDeviceFile(device, "\\Windows\\Start Menu\\readme.txt", "not a program");
    std::filesystem::create_directories(device.Layout().Root() / "Windows/Start Menu/Games.exe");
}

TEST(SystemWindows, StartsAtBootWithTheHomeScreenInFrontAndThePhoneHidden) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    Booted b = Boot(device);
    ASSERT_TRUE(b.home) << "no home screen";
    ASSERT_TRUE(b.phone) << "no phone window";
    EXPECT_TRUE(InFront(b.home));
    EXPECT_TRUE(IsWindowVisible(b.home));
    EXPECT_FALSE(IsWindowVisible(b.phone));
    EXPECT_EQ(TextOf(b.home), sysui::kHomeTitle);
    EXPECT_EQ(TextOf(b.phone), sysui::kPhoneTitle);
    DWORD homePid = 0, phonePid = 0;
    GetWindowThreadProcessId(b.home, &homePid);
    GetWindowThreadProcessId(b.phone, &phonePid);
    EXPECT_EQ(homePid, phonePid);
    EXPECT_NE(homePid, GetCurrentProcessId());
    EXPECT_EQ(CountLog(device, "process.start",
                       "pid " + std::to_string(homePid) + " \\Windows\\sysui.exe"),
              1);
}

// The SIM PIN dialog at boot stays in front with the keys, also when a program
// brings the home screen forward (as the launcher of a program started at boot
// does): the PIN typed goes to the dialog, not to the dialler.
TEST(SystemWindows, ThePinDialogKeepsTheKeysWhenTheHomeScreenIsBroughtForward) {
    TestDevice device(hw::DeviceConfig{}, SystemUi::On);
    Booted b = Boot(device);
    ASSERT_TRUE(b.home);
    HWND pin = WaitForWindow(u"Dialog", u"SIM PIN");
    ASSERT_TRUE(InFront(pin));
    ASSERT_TRUE(
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(b.home) | 1)));
    EXPECT_TRUE(InFront(pin));
    std::string out;
    ASSERT_EQ(device.Emuctl({"type", "1234"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"key", "action"}, &out), 0) << out;
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(pin); })) << "the dialog took the PIN";
    ASSERT_EQ(device.Emuctl({"sim"}, &out), 0) << out;
    EXPECT_EQ(out.find("asks for the PIN"), std::string::npos) << out;
    EXPECT_FALSE(IsWindowVisible(b.phone)) << "the dialler stayed closed";
    EXPECT_TRUE(InFront(b.home));
}

TEST(SystemWindows, StaysOffWhenTheDeviceSaysSo) {
    TestDevice device;  // the fixture's devices leave it off
    device.StartHost();
    device.Install("keypad", "\\Windows\\StartUp\\keypad.exe");
    std::string out;
    ASSERT_EQ(device.Emuctl({"boot"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("process.start", "keypad.exe"));
    EXPECT_EQ(CountLog(device, "process.start", "sysui.exe"), 0);
    EXPECT_FALSE(FindWindowW(sysui::kHomeClass, nullptr));
    EXPECT_FALSE(std::filesystem::exists(device.Layout().Root() / "Windows" / "sysui.exe"));
}

TEST(SystemWindows, TheConfigKeyTakesYesOrNo) {
    struct Case {
        const char* value;
        bool ok;
        const char* line;  // what the config file then says
    };
    const Case cases[] = {
        {"yes", true, "system-ui = yes"},
        {"no", true, "system-ui = no"},
        {"maybe", false, "system-ui must be yes or no"},
    };
    for (const Case& c : cases) {
        TestDevice scratch;
        std::filesystem::path dir = scratch.Dir() / "other";
        std::string out;
        int code = scratch.Emuctl({"--device", dir.string(), "init", "--system-ui", c.value}, &out);
        EXPECT_EQ(code == 0, c.ok) << out;
        std::string text = out;
        if (c.ok) {
            std::ifstream in(dir / "config");
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
}

TEST(SystemWindows, TheActionKeyStartsTheHighlightedProgram) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    FillStartMenu(device);
    Booted b = Boot(device);
    ASSERT_TRUE(InFront(b.home));
    std::string out;

    // The first entry, a shortcut with an argument.
    ASSERT_EQ(device.Emuctl({"key", "action"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("process.start", "\\Windows\\keypad.exe \"FromShortcut\""));
    HWND started = WaitForWindow(u"Keypad", u"FromShortcut");
    ASSERT_TRUE(started);
    ASSERT_TRUE(InFront(started));
    // The program asks for the front itself after its window is made; its
    // first paint comes after that, so from then on home can take the front.
    ASSERT_TRUE(device.WaitForLog("registry.set", "Probe\\Painted"));

    // Back home, as other programs bring it back (the handle's lowest bit set),
    // down one and the action key: the program itself.
    ASSERT_TRUE(
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(b.home) | 1)));
    ASSERT_TRUE(InFront(b.home));
    ASSERT_EQ(device.Emuctl({"key", "down"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"key", "action"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("process.start", "\\Windows\\Start Menu\\Programs\\Keypad.exe"));
    EXPECT_EQ(CountLog(device, "process.start", ""), 3) << "sysui and the two, nothing else";
}

TEST(SystemWindows, AStartedProgramComesToTheFrontWithItsFirstWindow) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    // The probe shows a window without asking for the front itself.
    device.Install("probe", "\\Windows\\probe.exe");
    WriteDeviceFile(device, "\\Windows\\Start Menu\\Quiet.lnk",
                    "35#\"\\Windows\\probe.exe\" quiet Quiet Quiet 0");
    Booted b = Boot(device);
    ASSERT_TRUE(InFront(b.home));
    std::string out;
    ASSERT_EQ(device.Emuctl({"key", "action"}, &out), 0) << out;
    HWND quiet = WaitForWindow(u"Quiet");
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(InFront(quiet));
}

TEST(SystemWindows, AStartedProgramStaysBehindOnceSomethingElseCameInFront) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    device.Install("probe", "\\Windows\\probe.exe");
    WriteDeviceFile(device, "\\Windows\\Start Menu\\Late.lnk",
                    "35#\"\\Windows\\probe.exe\" quiet Late Late 800");
    Booted b = Boot(device);
    ASSERT_TRUE(InFront(b.home));
    std::string out;
    ASSERT_EQ(device.Emuctl({"key", "action"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("process.start", "probe.exe"));
    // While the program is still starting, the user goes elsewhere and back
    // home: the home screen has handed the front on, and keeps it now, when
    // the program shows its window without asking for the front.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Elsewhere";
    RegisterClassW(&wc);
    HWND elsewhere = CreateWindowExW(0, u"Elsewhere", u"", WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                     nullptr, nullptr, nullptr);
    ASSERT_TRUE(SetForegroundWindow(elsewhere));
    ASSERT_TRUE(
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(b.home) | 1)));
    HWND late = WaitForWindow(u"Late");
    ASSERT_TRUE(late);
    EXPECT_FALSE(WaitUntil([&] { return GetForegroundWindow() != b.home; }, 1.0))
        << "the late window was brought in front of home";
    DestroyWindow(elsewhere);
}

TEST(SystemWindows, AShortcutToAMissingProgramIsReportedNotStarted) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    FillStartMenu(device);
    Booted b = Boot(device);
    ASSERT_TRUE(InFront(b.home));
    std::string out;
    ASSERT_EQ(device.Emuctl({"key", "down"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"key", "down"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"key", "action"}, &out), 0) << out;
    HWND box = WaitForWindow(u"Dialog", u"Missing");
    ASSERT_TRUE(box) << "no message box about the missing program";
    EXPECT_TRUE(InFront(box));

    ASSERT_EQ(device.Emuctl({"key", "soft1"}, &out), 0) << out;
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(InFront(b.home));
    EXPECT_EQ(CountLog(device, "process.start", "gone.exe"), 0);
    EXPECT_EQ(CountLog(device, "process.end", "sysui.exe"), 0) << "sysui must keep running";

    // A tap on the first row (below the panel, 126 pixels high at this size)
    // starts it: the home screen still answers.
    ASSERT_EQ(device.Emuctl({"tap", "20", "140"}, &out), 0) << out;
    EXPECT_TRUE(device.WaitForLog("process.start", "\"FromShortcut\""));
}

TEST(SystemWindows, ThePhoneWindowKeepsTheDigitsHandedToIt) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    Booted b = Boot(device);
    ASSERT_TRUE(b.phone);
    ASSERT_TRUE(InFront(b.home));
    for (WPARAM vk : {WPARAM('0'), WPARAM('3'), WPARAM('0'), WPARAM('1'), WPARAM('2'), WPARAM('3'),
                      WPARAM('9'), WPARAM(VK_TSTAR)}) {
        ASSERT_TRUE(PostMessageW(b.phone, WM_KEYDOWN, vk, 0));
        ASSERT_TRUE(PostMessageW(b.phone, WM_KEYUP, vk, 0));
    }
    ASSERT_TRUE(PostMessageW(b.phone, WM_KEYDOWN, VK_BACK, 0));
    EXPECT_FALSE(IsWindowVisible(b.phone)) << "keys alone do not show it";
    EXPECT_EQ(GetForegroundWindow(), b.home);

    std::string out;
    ASSERT_EQ(device.Emuctl({"time", "set", "2026-12-16 09:41:00"}, &out), 0) << out;
    ShowWindow(b.phone, SW_SHOW);
    ASSERT_TRUE(SetForegroundWindow(b.phone));
    EXPECT_TRUE(ScreenSettlesTo(device, "sysui_phone_240x320"));

    // Talk has nobody to call yet; the box says so and goes.
    ASSERT_EQ(device.Emuctl({"key", "talk"}, &out), 0) << out;
    HWND box = WaitForWindow(u"Dialog", sysui::kPhoneTitle);
    ASSERT_TRUE(box) << "no message box for the call";
    ASSERT_EQ(device.Emuctl({"key", "soft1"}, &out), 0) << out;
    ASSERT_TRUE(InFront(b.phone));

    // End hides it and brings the home screen back.
    ASSERT_EQ(device.Emuctl({"key", "end"}, &out), 0) << out;
    EXPECT_TRUE(InFront(b.home));
    EXPECT_FALSE(IsWindowVisible(b.phone));
}

struct HomeCase {
    int width, height;
    const char* golden;
};

class HomeScreen : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeScreen, ShowsTheTimeTheDateAndTheStartMenu) {
    const HomeCase& c = GetParam();
    hw::DeviceConfig config = WithoutSimPin();
    config.screenWidth = c.width;
    config.screenHeight = c.height;
    TestDevice device(config, SystemUi::On);
    FillStartMenu(device);
    Booted b = Boot(device);
    ASSERT_TRUE(InFront(b.home));
    std::string out;
    ASSERT_EQ(device.Emuctl({"time", "set", "2026-12-16 09:41:00"}, &out), 0) << out;
    // The clock is redrawn before the notice is answered.
    SendMessageW(b.home, sysui::kWmTimeChange, 0, 0);
    auto picture = Screenshot(device);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*picture, c.golden));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HomeScreen,
                         ::testing::Values(HomeCase{176, 220, "sysui_home_176x220"},
                                           HomeCase{240, 320, "sysui_home_240x320"},
                                           HomeCase{480, 640, "sysui_home_480x640"}),
                         [](const auto& info) { return std::string(info.param.golden); });

TEST(SystemWindows, ARebootStartsItOnceMore) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    device.Install("keypad", "\\Windows\\StartUp\\keypad.exe");
    Booted b = Boot(device);
    ASSERT_TRUE(b.home);
    ASSERT_TRUE(device.WaitForLog("process.start", "keypad.exe"));
    std::string out;
    ASSERT_EQ(device.Emuctl({"boot"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("device.boot", "rebooted"));
    HWND again = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        again = FindWindowW(sysui::kHomeClass, nullptr);
        return again && again != b.home;
    }));
    ASSERT_TRUE(WaitUntil([&] { return CountLog(device, "process.start", "keypad.exe") == 2; }));
    EXPECT_EQ(CountLog(device, "process.start", "sysui.exe"), 2) << "one per boot";
    // sysui comes before the StartUp folder at each boot.
    std::vector<std::string> order;
    for (const auto& e : device.Log())
        if (e.kind == "process.start") order.push_back(e.text);
    ASSERT_EQ(order.size(), 4u);
    for (size_t i : {0u, 2u}) EXPECT_NE(order[i].find("sysui.exe"), std::string::npos) << order[i];
    int homes = 0;
    EnumWindows(
        [](HWND hwnd, LPARAM count) {
            WCHAR name[64] = {};
            GetClassNameW(hwnd, name, 64);
            if (std::u16string(name) == sysui::kHomeClass) ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&homes));
    EXPECT_EQ(homes, 1);
}

}  // namespace
