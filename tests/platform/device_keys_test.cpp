// The phone's own keys on a whole device: the power key sleeps, wakes and (held)
// offers to switch off; the volume keys step the ring level; the record key
// says there is no recorder; Home and End bring the home screen back, and End
// with a call ends the call only; a locked keypad shows a padlock and, for a
// key, how to unlock, and lets keys pass the low-level hooks only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "booted_phone.h"
#include "client/host_call.h"
#include "message_recorder.h"
#include "message_sequence.h"
#include "notify_test_support.h"
#include "png_io.h"
#include "windows.h"

namespace {

using hw::test::BootedPhone;
using hw::test::CountLog;
using hw::test::ExpectedMessage;
using hw::test::FindLog;
using hw::test::InFront;
using hw::test::MatchesSequence;
using hw::test::PumpUntil;
using hw::test::TestDevice;
using hw::test::WaitForWindow;
using hw::test::WaitUntil;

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
    BootedPhone phone;
    TestDevice& device = phone.device;
    HWND home = phone.home;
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

// A window of the test's own in front, which records the keys it gets
// ("front"), and a low-level keyboard hook that records every key it sees
// ("hook") and lets it pass.
hw::test::MessageRecorder* g_keys = nullptr;

LRESULT FrontKeys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_keys) g_keys->Record(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT HookKeys(int code, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam);
    if (g_keys && code == HC_ACTION) g_keys->Record("hook", UINT(wParam), info->vkCode, 0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

ExpectedMessage Down(const char* window, WPARAM vk) {
    return {WM_KEYDOWN, window, vk};
}
ExpectedMessage Up(const char* window, WPARAM vk) {
    return {WM_KEYUP, window, vk};
}

struct FrontWindow {
    FrontWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = FrontKeys;
        wc.lpszClassName = u"FrontKeys";
        UnregisterClassW(u"FrontKeys", nullptr);
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, u"FrontKeys", u"Front", WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                               nullptr, nullptr, nullptr, nullptr);
        recorder.Label(hwnd, "front");
        recorder.Only({WM_KEYDOWN, WM_KEYUP, WM_HOTKEY});
        hook = SetWindowsHookExW(WH_KEYBOARD_LL, HookKeys, nullptr, 0);
        g_keys = &recorder;
    }
    ~FrontWindow() {
        g_keys = nullptr;
        UnhookWindowsHookEx(hook);
        DestroyWindow(hwnd);
    }
    // Puts the window in front, its thread answering while it waits.
    bool ToFront() {
        return PumpUntil([&] {
            SetForegroundWindow(hwnd);
            return GetForegroundWindow() == hwnd;
        });
    }
    // Whether `window` is, or soon becomes, the foreground window, the
    // test's thread dispatching its messages meanwhile.
    static bool InFrontPumping(HWND window) {
        return PumpUntil([&] { return GetForegroundWindow() == window; });
    }
    // Dispatches until `count` messages are recorded (or a few seconds have
    // passed), then a little longer for any that should not come.
    void Collect(size_t count) {
        PumpUntil([&] { return recorder.Size() >= count; });
        PumpUntil([] { return false; }, 0.3);
    }
    // What `label` ("hook" or "front") has seen so far. The hook is asked
    // about the next key while the window's message for the last may still
    // wait in its queue, so each keeps its own order only.
    std::vector<hw::test::RecordedMessage> Seen(const std::string& label) const {
        std::vector<hw::test::RecordedMessage> seen = recorder.Messages();
        std::erase_if(seen, [&](const auto& m) { return m.window != label; });
        return seen;
    }

    hw::test::MessageRecorder recorder;
    HWND hwnd = nullptr;
    HHOOK hook = nullptr;
};

// Home and End go home from any program, once the hooks have passed the press
// and the window in front has had it: its press and its release both, before
// the home screen comes forward.
TEST(DeviceKeys, HomeAndEndBringTheHomeScreenBackFromAProgram) {
    struct {
        const char* key;
        WPARAM vk;
    } cases[] = {{"home", 0x5B}, {"end", 0x73}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        BootedPhone phone;
        FrontWindow front;
        ASSERT_NE(front.hook, nullptr);
        ASSERT_TRUE(front.ToFront());
        phone.Emuctl({"key", c.key});
        front.Collect(4);
        EXPECT_TRUE(MatchesSequence(front.Seen("hook"), {Down("hook", c.vk), Up("hook", c.vk)}));
        EXPECT_TRUE(MatchesSequence(front.Seen("front"), {Down("front", c.vk), Up("front", c.vk)}));
        EXPECT_TRUE(FrontWindow::InFrontPumping(phone.home));
        EXPECT_TRUE(IsWindow(front.hwnd)) << "the program goes on behind";
        // From the keypad program, another process, as well.
        HWND program = phone.Program();
        ASSERT_TRUE(program);
        phone.Emuctl({"key", c.key});
        EXPECT_TRUE(FrontWindow::InFrontPumping(phone.home));
        EXPECT_TRUE(IsWindow(program));
    }
}

// End with a call, ringing or active, ends the call and nothing else: no
// program hears of the key, and the program that was in front comes back.
// Once the call is gone, End goes home again.
TEST(DeviceKeys, EndDuringACallEndsTheCallOnly) {
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "active" : "ringing");
        BootedPhone phone;
        FrontWindow front;
        ASSERT_TRUE(front.ToFront());
        phone.Emuctl({"call", "incoming", "0301234"});
        if (answered) phone.Emuctl({"call", "answer"});
        ASSERT_TRUE(phone.device.WaitForLog("call.incoming", "0301234"));
        phone.Emuctl({"key", "end"});
        ASSERT_TRUE(
            phone.device.WaitForLog(answered ? "call.ended" : "call.rejected", "with the End key"));
        EXPECT_TRUE(FrontWindow::InFrontPumping(front.hwnd)) << "not the home screen";
        front.Collect(0);
        EXPECT_TRUE(MatchesSequence(front.recorder.Messages(), {})) << "the key was the phone's";
        EXPECT_EQ(GetForegroundWindow(), front.hwnd);

        phone.Emuctl({"key", "end"});
        front.Collect(4);
        EXPECT_TRUE(MatchesSequence(front.Seen("hook"), {Down("hook", 0x73), Up("hook", 0x73)}));
        EXPECT_TRUE(MatchesSequence(front.Seen("front"), {Down("front", 0x73), Up("front", 0x73)}));
        EXPECT_TRUE(FrontWindow::InFrontPumping(phone.home));
    }
}

// A locked keypad lets no key reach a program, by hot key or window, but the
// key-lock key, the power key and the call keys for a call; a low-level hook
// still sees every key, a program's keybd_event included.
TEST(DeviceKeys, ALockedKeypadLetsKeysPassTheHooksOnly) {
    BootedPhone phone;
    FrontWindow front;
    ASSERT_TRUE(front.ToFront());
    ASSERT_TRUE(RegisterHotKey(front.hwnd, 7, 0, VK_TSOFT1));
    phone.Emuctl({"key", "0x85"});
    ASSERT_TRUE(phone.device.WaitForLog("keypad.lock", "keypad locked"));
    front.Collect(4);
    // Each key is taken in before the next comes: the hook answers from
    // this thread, which must not keep a key waiting past its time.
    for (const char* key : {"5", "soft1", "talk", "end", "home"}) {
        phone.Emuctl({"key", key});
        front.Collect(front.recorder.Size() + 2);
    }
    keybd_event('7', 0, 0, 0);
    keybd_event('7', 0, KEYEVENTF_KEYUP, 0);
    front.Collect(16);
    EXPECT_TRUE(
        MatchesSequence(front.Seen("hook"),
                        {Down("hook", 0x85), Up("hook", 0x85), Down("hook", '5'), Up("hook", '5'),
                         Down("hook", 0x70), Up("hook", 0x70), Down("hook", 0x72), Up("hook", 0x72),
                         Down("hook", 0x73), Up("hook", 0x73), Down("hook", 0x5B), Up("hook", 0x5B),
                         Down("hook", '7'), Up("hook", '7')}));
    EXPECT_TRUE(MatchesSequence(front.Seen("front"), {Down("front", 0x85), Up("front", 0x85)}))
        << "only the key-lock key reaches the window";
    EXPECT_EQ(CountLog(phone.device, "screen.notice", "Keypad locked"), 5)
        << "a hint for each key of the device, none for a program's";
    EXPECT_TRUE(FrontWindow::InFrontPumping(front.hwnd)) << "neither Home nor End went home";

    // A call while locked: Talk answers it, End ends it.
    front.recorder.Clear();
    phone.Emuctl({"call", "incoming", "0301234"});
    phone.Emuctl({"key", "talk"});
    ASSERT_TRUE(phone.device.WaitForLog("call.answered", "with the Talk key"));
    phone.Emuctl({"key", "end"});
    ASSERT_TRUE(phone.device.WaitForLog("call.ended", "with the End key"));
    front.Collect(0);
    EXPECT_TRUE(MatchesSequence(front.recorder.Messages(), {}));

    // Unlocked, keys go their way again.
    phone.Emuctl({"key", "0x85"});
    ASSERT_TRUE(phone.device.WaitForLog("keypad.lock", "keypad unlocked"));
    EXPECT_TRUE(FrontWindow::InFrontPumping(front.hwnd));
    front.Collect(4);
    front.recorder.Clear();
    phone.Emuctl({"key", "5"});
    front.Collect(4);
    phone.Emuctl({"key", "soft1"});
    front.Collect(7);
    EXPECT_TRUE(MatchesSequence(front.Seen("hook"), {Down("hook", '5'), Up("hook", '5'),
                                                     Down("hook", 0x70), Up("hook", 0x70)}));
    EXPECT_TRUE(MatchesSequence(
        front.Seen("front"),
        {Down("front", '5'), Up("front", '5'), {WM_HOTKEY, "front", 7, MAKELONG(0, 0x70)}}));
    EXPECT_EQ(CountLog(phone.device, "screen.notice", "Keypad locked"), 5);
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
