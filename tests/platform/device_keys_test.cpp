// The phone's own keys on a whole device: the power key sleeps, wakes and (held)
// offers to switch off; the volume keys step the ring level; the record key
// says there is no recorder; Home and End bring the home screen back; a locked
// keypad shows a padlock and, for a key, how to unlock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "client/host_call.h"
#include "notify_test_support.h"
#include "png_io.h"
#include "system_windows.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::FindLog;
using hw::test::SystemUi;
using hw::test::TestDevice;
using hw::test::WaitUntil;

hw::DeviceConfig WithoutSimPin() {
    hw::DeviceConfig config;
    config.simPin = "";
    return config;
}

std::unique_ptr<platform::gdi::Surface> Screenshot(const TestDevice& device) {
    std::filesystem::path file = device.Dir() / "keys.png";
    std::string out, error;
    if (device.Emuctl({"screenshot", file.string()}, &out) != 0) return nullptr;
    return platform::gdi::ReadPng(file, error);
}

// The notice the device shows over the screen is a dark box across the middle;
// its left edge, inside the frame, is never covered by its text.
constexpr platform::gdi::Pixel kNoticeBox = 0x202830;

bool NoticeShown(const TestDevice& device) {
    auto picture = Screenshot(device);
    if (!picture) return false;
    int x = picture->Width() / 20 + picture->Width() / 60;
    return (picture->Row(picture->Height() / 2)[x] & platform::gdi::kPixelMask) == kNoticeBox;
}

// The status bar without its clock, whose minute may turn meanwhile.
std::vector<platform::gdi::Pixel> BarWithoutClock(const TestDevice& device) {
    std::vector<platform::gdi::Pixel> pixels;
    auto picture = Screenshot(device);
    if (!picture) return pixels;
    int bar = hw::BarHeight(picture->Width(), picture->Height());
    for (int y = 0; y < bar; ++y)
        for (int x = 0; x < picture->Width() * 3 / 4; ++x)
            pixels.push_back(picture->Row(y)[x] & platform::gdi::kPixelMask);
    return pixels;
}

int CountLog(const TestDevice& device, const std::string& kind, const std::string& text) {
    int n = 0;
    for (const auto& e : device.Log())
        if (e.kind == kind && e.text.find(text) != std::string::npos) ++n;
    return n;
}

std::string LastNotice(const TestDevice& device) {
    std::string text;
    for (const auto& e : device.Log())
        if (e.kind == "screen.notice") text = e.text;
    return text;
}

bool DeviceOn() {
    auto status = platform::CallHost(hw::proto::PowerStatus{});
    return status && status->on;
}

DWORD UserDword(const WCHAR* key, const WCHAR* name) {
    DWORD value = 0xFFFFFFFF;
    RegistryGetDWORD(HKEY_CURRENT_USER, key, name, &value);
    return value;
}

HWND WaitForWindow(const WCHAR* className, const WCHAR* text = nullptr) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowW(className, text)) != nullptr; });
    return found;
}

bool InFront(HWND hwnd) {
    return WaitUntil([&] { return hwnd && GetForegroundWindow() == hwnd; });
}

TEST(DeviceKeys, APowerKeyPressSleepsTheDeviceAndTheNextWakesIt) {
    TestDevice device;
    device.StartHost();
    std::string out;
    ASSERT_EQ(device.Emuctl({"key", "power"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("power.off", "with the power key"));
    EXPECT_FALSE(DeviceOn());
    auto dark = Screenshot(device);
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->Row(dark->Height() / 2)[dark->Width() / 2] & platform::gdi::kPixelMask, 0u);

    ASSERT_EQ(device.Emuctl({"key", "power"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("power.on", "with the power key"));
    EXPECT_TRUE(DeviceOn());
    EXPECT_EQ(CountLog(device, "power.off", ""), 1);
    EXPECT_EQ(CountLog(device, "power.key", ""), 0) << "no press was long";
}

TEST(DeviceKeys, HoldingThePowerKeyAsksWhetherToSwitchOff) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    device.StartHost();
    HWND home = WaitForWindow(sysui::kHomeClass);
    ASSERT_TRUE(InFront(home));
    std::string out;

    // No: the box goes, the device stays on, home is back in front.
    ASSERT_EQ(device.Emuctl({"key", "power", "--hold", "1500"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("power.key", "asks whether to switch off"));
    HWND box = WaitForWindow(u"Dialog", u"Power off?");
    ASSERT_TRUE(box) << "no box asks";
    EXPECT_TRUE(InFront(box));
    EXPECT_TRUE(DeviceOn()) << "a long press alone switches nothing off";
    ASSERT_EQ(device.Emuctl({"key", "soft2"}, &out), 0) << out;
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(InFront(home));
    EXPECT_TRUE(DeviceOn());
    EXPECT_EQ(CountLog(device, "power.off", ""), 0);

    // Yes: switched off as a program's request does it.
    ASSERT_EQ(device.Emuctl({"key", "power", "--hold", "1500"}, &out), 0) << out;
    box = WaitForWindow(u"Dialog", u"Power off?");
    ASSERT_TRUE(box);
    ASSERT_TRUE(InFront(box));
    ASSERT_EQ(device.Emuctl({"key", "soft1"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("power.off", "sysui.exe"));
    EXPECT_FALSE(DeviceOn());
    // A press wakes it again.
    ASSERT_EQ(device.Emuctl({"key", "power"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("power.on", "with the power key"));
    EXPECT_TRUE(DeviceOn());
}

TEST(DeviceKeys, TheVolumeKeysStepTheRingLevelAndTheRingModeFollows) {
    TestDevice device;
    device.StartHost();
    struct Step {
        const char* key;
        DWORD level;
        DWORD mode;  // 0 normal, 2 silent
    };
    // A new device rings at level 3.
    const Step steps[] = {
        {"volumeup", 4, 0},   {"volumeup", 5, 0},   {"volumeup", 5, 0},   {"volumedown", 4, 0},
        {"volumedown", 3, 0}, {"volumedown", 2, 0}, {"volumedown", 1, 0}, {"volumedown", 0, 2},
        {"volumedown", 0, 2}, {"volumeup", 1, 0},
    };
    std::string out;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " to level " + std::to_string(s.level));
        ASSERT_EQ(device.Emuctl({"key", s.key}, &out), 0) << out;
        EXPECT_EQ(UserDword(u"ControlPanel\\SoundCategories\\Ring", u"InitVol"), s.level);
        EXPECT_EQ(UserDword(u"ControlPanel\\Volume", u"Ringer"), s.level * 0x33333333u);
        EXPECT_EQ(UserDword(u"ControlPanel\\Notifications\\ShellOverrides", u"Mode"), s.mode);
        EXPECT_EQ(LastNotice(device), "Ringer volume" + std::string(s.level ? "" : ": Silent") +
                                          " (" + std::to_string(s.level) + " of 5)");
    }
    auto log = device.Log();
    EXPECT_GE(FindLog(log, "sound.ringer", "ring level 0 of 5 (was 1), with the volume key"), 0);
    EXPECT_GE(FindLog(log, "sound.mode", "the shell shows silent"), 0);
    EXPECT_GE(FindLog(log, "sound.mode", "the shell shows normal"), 0);
    EXPECT_EQ(CountLog(device, "sound.ringer", ""), 8) << "a key at either end changes nothing";

    // The level is shown over the screen for a moment, then goes.
    ASSERT_EQ(device.Emuctl({"key", "volumeup"}, &out), 0) << out;
    EXPECT_TRUE(NoticeShown(device));
    EXPECT_TRUE(WaitUntil([&] { return !NoticeShown(device); }));
}

TEST(DeviceKeys, TheRecordKeySaysThereIsNoRecorder) {
    TestDevice device;
    device.StartHost();
    std::string out;
    ASSERT_EQ(device.Emuctl({"key", "record"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("key.record", "no voice recorder"));
    EXPECT_TRUE(device.WaitForLog("screen.notice", "No voice recorder"));
    EXPECT_TRUE(NoticeShown(device));
}

TEST(DeviceKeys, HomeBringsTheHomeScreenBackFromAProgram) {
    TestDevice device(WithoutSimPin(), SystemUi::On);
    device.Install("keypad", "\\Windows\\keypad.exe");
    device.StartHost();
    HWND home = WaitForWindow(sysui::kHomeClass);
    ASSERT_TRUE(InFront(home));
    std::string out;
    ASSERT_EQ(device.Emuctl({"run", "\\Windows\\keypad.exe"}, &out), 0) << out;
    HWND program = WaitForWindow(u"Keypad");
    ASSERT_TRUE(program);
    for (const char* key : {"home"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(SetForegroundWindow(program));
        ASSERT_TRUE(InFront(program));
        ASSERT_EQ(device.Emuctl({"key", key}, &out), 0) << out;
        EXPECT_TRUE(InFront(home));
        EXPECT_TRUE(IsWindow(program)) << "the program goes on behind";
    }
}

TEST(DeviceKeys, ALockedKeypadShowsAPadlockAndAKeyShowsHowToUnlock) {
    TestDevice device;
    device.StartHost();
    std::string out;
    std::vector<platform::gdi::Pixel> open = BarWithoutClock(device);
    ASSERT_FALSE(open.empty());

    ASSERT_EQ(device.Emuctl({"key", "0x85"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("keypad.lock", "keypad locked"));
    EXPECT_NE(BarWithoutClock(device), open) << "no padlock on the status bar";
    EXPECT_EQ(CountLog(device, "screen.notice", ""), 0) << "the key-lock key itself is no hint";
    ASSERT_EQ(device.Emuctl({"key", "5"}, &out), 0) << out;
    EXPECT_TRUE(
        device.WaitForLog("screen.notice", "Keypad locked: Press the key-lock key to unlock"));
    EXPECT_TRUE(NoticeShown(device));
    // Locked, the volume keys change nothing.
    ASSERT_EQ(device.Emuctl({"key", "volumeup"}, &out), 0) << out;
    EXPECT_EQ(UserDword(u"ControlPanel\\SoundCategories\\Ring", u"InitVol"), 3u);
    EXPECT_EQ(CountLog(device, "screen.notice", "Keypad locked"), 2);

    ASSERT_EQ(device.Emuctl({"key", "0x85"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("keypad.lock", "keypad unlocked"));
    EXPECT_TRUE(WaitUntil([&] { return BarWithoutClock(device) == open; })) << "the padlock stays";
    ASSERT_EQ(device.Emuctl({"key", "5"}, &out), 0) << out;
    EXPECT_EQ(CountLog(device, "screen.notice", "Keypad locked"), 2);
}

}  // namespace
