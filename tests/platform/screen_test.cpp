// The composed screen: the status bar (title, ringer, clock) over the
// foreground program's own picture, as emuctl screenshot writes it, compared
// pixel for pixel with the golden pictures in tests/golden.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gdi/golden_check.h"
#include "png_io.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// The key line the keypad program last painted.
std::u16string Shown() {
    // Reads the value that the keypad program writes under HKCU\Probe, returning an empty string
    // when the key or value is missing.
    HKEY key = nullptr;
    WCHAR text[64] = {};
    // The array holds 64 WCHARs, or 128 bytes, but only 126 are offered. A value of up to 63
    // characters therefore still leaves the last element as the zero from the initializer, ending
    // the string.
    DWORD size = sizeof text - sizeof(WCHAR);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Probe", 0, 0, &key) != ERROR_SUCCESS) return u"";
    if (RegQueryValueExW(key, u"Shown", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) !=
        ERROR_SUCCESS)
        text[0] = 0;
    RegCloseKey(key);
    return text;
}

bool WaitUntilShown(const std::u16string& line) {
    // Polls up to 500 times at 10 ms, about five seconds. The final call decides the result, so a
    // match that arrives after the last sleep still counts.
    for (int i = 0; i < 500 && Shown() != line; ++i) Sleep(10);
    return Shown() == line;
}

// ringerMode is passed to emuctl as text for a dword value, and golden names both the stored
// picture and the test instance.
struct ScreenCase {
    int width, height;
    const char* ringerMode;  // HKCU\ControlPanel\Notifications\ShellOverrides "Mode"
    const char* golden;
};

class ComposedScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ComposedScreen, ShowsTheStatusBarOverTheForegroundProgram) {
    const ScreenCase& c = GetParam();
    hw::DeviceConfig config;
    config.screenWidth = c.width;
    config.screenHeight = c.height;
    TestDevice device(config);
    device.StartHost();
    device.Install("keypad", "\\Windows\\keypad.exe");
    std::string out;
    ASSERT_EQ(device.Emuctl({"reg", "set", "HKCU\\ControlPanel\\Notifications\\ShellOverrides",
                             "Mode", "dword", c.ringerMode},
                            &out),
              0)
        << out;
    ASSERT_EQ(device.Emuctl({"run", "\\Windows\\keypad.exe", "Today"}, &out), 0) << out;
    // Waiting for the first paint and then for the repaint after the key ensures the screenshot
    // shows the program's settled picture and not an earlier frame.
    ASSERT_TRUE(WaitUntilShown(u"no key yet")) << "the keypad program never painted";
    ASSERT_EQ(device.Emuctl({"key", "soft1"}, &out), 0) << out;
    ASSERT_TRUE(WaitUntilShown(u"key 0x70 up")) << "no repaint after the key's release";

    // The clock shows hours and minutes; a fresh minute leaves a test a minute.
    ASSERT_EQ(device.Emuctl({"time", "set", "2026-12-16 09:41:00"}, &out), 0) << out;
    std::filesystem::path file = device.Dir() / "screen.png";
    ASSERT_EQ(device.Emuctl({"screenshot", file.string()}, &out), 0) << out;
    std::string error;
    auto picture = platform::gdi::ReadPng(file, error);
    ASSERT_TRUE(picture) << error;
    // The picture must have the configured screen size exactly, before any pixel comparison.
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(picture->Height(), c.height);
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*picture, c.golden));
}

// The name generator uses the golden name, so each instance's name ends in its picture's name,
// such as screen_240x320.
INSTANTIATE_TEST_SUITE_P(Sizes, ComposedScreen,
                         ::testing::Values(ScreenCase{176, 220, "0", "screen_176x220"},
                                           ScreenCase{240, 320, "1", "screen_240x320"},
                                           ScreenCase{480, 640, "2", "screen_480x640"}),
                         [](const auto& info) { return std::string(info.param.golden); });

TEST(ComposedScreenState, IsDarkWhileTheDeviceSleepsAndTheDesktopWithoutAProgram) {
    TestDevice device;
    device.StartHost();
    std::filesystem::path file = device.Dir() / "screen.png";
    std::string out, error;
    ASSERT_EQ(device.Emuctl({"screenshot", file.string()}, &out), 0) << out;
    auto desktop = platform::gdi::ReadPng(file, error);
    ASSERT_TRUE(desktop) << error;
    // With no program running, a pixel below the status bar is lit by the desktop.
    EXPECT_NE(desktop->At(120, 200), 0u) << "below the bar the desktop shows";

    ASSERT_EQ(device.Emuctl({"power", "off"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"screenshot", file.string()}, &out), 0) << out;
    auto dark = platform::gdi::ReadPng(file, error);
    ASSERT_TRUE(dark) << error;
    // After power off, every seventh pixel in both directions must be zero, and the first lit one
    // stops the test with its coordinates.
    for (int y = 0; y < dark->Height(); y += 7)
        for (int x = 0; x < dark->Width(); x += 7) ASSERT_EQ(dark->At(x, y), 0u) << x << "," << y;

    // A screenshot without a path fails, and one into a missing directory fails with "cannot
    // write" in its output.
    EXPECT_NE(device.Emuctl({"screenshot"}, &out), 0);
    EXPECT_NE(
        device.Emuctl({"screenshot", (device.Dir() / "no" / "such" / "x.png").string()}, &out), 0);
    EXPECT_NE(out.find("cannot write"), std::string::npos) << out;
}

}  // namespace

namespace {

LRESULT PlainWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The pixel where the wait cursor's top dot is drawn, on a fresh screenshot.
std::uint32_t TopDotPixel(const TestDevice& device) {
    // The dot sits a twelfth of the smaller side above the centre. On a 240×320 picture, ring is
    // 20 and the pixel read is (120, 140). An unreadable picture gives 0.
    std::filesystem::path file = device.Dir() / "cursor.png";
    std::string out, error;
    EXPECT_EQ(device.Emuctl({"screenshot", file.string()}, &out), 0) << out;
    auto picture = platform::gdi::ReadPng(file, error);
    if (!picture) return 0;
    int ring = std::min(picture->Width(), picture->Height()) / 12;
    return picture->At(picture->Width() / 2, picture->Height() / 2 - ring);
}

TEST(WaitCursor, ShowsOverTheBusyProgramUntilItIsPutAway) {
    TestDevice device;
    device.StartHost();
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainWindow;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = u"Busy";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, u"Busy", u"Busy", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                  nullptr, nullptr);
    SetForegroundWindow(window);
    UpdateWindow(window);
    // The pixel is taken before any cursor is set, so it shows the window alone.
    std::uint32_t plain = TopDotPixel(device);

    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    // SetCursor returns the previous cursor, which is null because none was set before.
    EXPECT_EQ(SetCursor(wait), nullptr);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_NE(TopDotPixel(device), plain) << "the wait cursor shows in the middle";
    EXPECT_TRUE(device.WaitForLog("screen.cursor", "wait cursor shown"));

    // Setting the arrow returns the wait cursor as the previous one, and the pixel must go back to
    // its plain value.
    EXPECT_EQ(SetCursor(LoadCursorW(nullptr, IDC_ARROW)), wait);
    EXPECT_EQ(TopDotPixel(device), plain) << "the arrow shows nothing on the phone";
    EXPECT_TRUE(device.WaitForLog("screen.cursor", "wait cursor hidden"));
    SetCursor(nullptr);

    // A module value that names no loaded module finds no cursor and fails with
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(LoadCursorW(reinterpret_cast<HINSTANCE>(&device), IDC_WAIT), nullptr)
        << "programs carry no cursors of their own";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    DestroyWindow(window);
    UnregisterClassW(u"Busy", nullptr);
}

}  // namespace
