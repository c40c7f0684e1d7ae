// Whole-device stories of Hushwarden's windows and keys, told on the installed
// program: a second start, the countdown and its soft key, the keypad lock, the
// action key, and the messages that must leave the program running. The device
// runs its system UI (home screen, phone window); the clock runs fast wherever
// the story waits for device time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ids.h"
#include "notify_test_support.h"
#include "program_fixture.h"
#include "sound_test_support.h"
#include "windows.h"

namespace {

using hw::test::PumpUntil;

using hw::test::FindLog;
using hw::test::PlayedPaths;
using hw::test::ProgramTest;
using hw::test::ScheduleTask;

const std::string kProgram = "\\Program Files\\Hushwarden\\Hushwarden.exe";
const std::string kFolder = "\\Program Files\\Hushwarden";

std::string Sound(const std::string& name) {
    return kFolder + "\\Sound\\" + name;
}

DWORD PhoneLockWord() {
    DWORD lock = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Security\\Phone", u"L", &lock);
    return lock;
}

class ProgramKeysTest : public ProgramTest {
protected:
    using ProgramTest::ProgramTest;

    static HWND Main() { return FindWindowW(u"Hushwarden", nullptr); }

    // Returns once the main window's thread has answered a message: its window
    // procedure has finished WM_CREATE (the keyboard hook is in place).
    static void Settle() {
        ASSERT_NE(Main(), nullptr);
        SendMessageW(Main(), WM_NULL, 0, 0);
    }

    // Starts the program with `argument` and waits until its window exists,
    // shown or not ("AutoStart" hides it at once), and has been created.
    void StartWithArgument(const std::string& argument) {
        std::vector<std::string> run{"run", kProgram};
        if (!argument.empty()) run.push_back(argument);
        Emuctl(run);
        ASSERT_TRUE(WaitFor([] { return Main() != nullptr; })) << "no main window";
        Settle();
    }

    // The running instances of the program, from the device's process list.
    int Instances() {
        std::istringstream lines(Emuctl({"ps"}));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.find(kProgram) != std::string::npos) ++count;
        return count;
    }

    void PostToMain(const std::string& msg, unsigned wParam, unsigned lParam = 0) {
        Emuctl({"post", "Hushwarden", msg, std::to_string(wParam), std::to_string(lParam)});
    }

    std::int64_t LastLogId() {
        auto log = device.Log();
        return log.empty() ? 0 : log.back().id;
    }

    // A schedule without tasks, so that nothing of the sample schedule runs, and
    // the clock at `time`, which the tests keep away from the hourly triggers.
    void EmptyScheduleAt(const std::string& time) {
        WriteSchedule({});
        SetTime(time);
    }

    // The home screen in front, as after the user left the program.
    static void HomeInFront() {
        HWND home = FindWindowW(u"DesktopExplorerWindow", nullptr);
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(SetForegroundWindow(home));
        ASSERT_EQ(GetForegroundWindow(), home);
    }
};

// ---- a second start -------------------------------------------------------------------

struct SecondStartCase {
    const char* name;
    const char* firstArgument;
    bool hidesItself;  // the first start hides its window on its own
    bool hideCommand;  // the window is hidden with IDM_HIDE before the second start
    const char* secondArgument;
};

void PrintTo(const SecondStartCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramSecondStart : public ProgramKeysTest,
                           public ::testing::WithParamInterface<SecondStartCase> {};

TEST_P(ProgramSecondStart, BringsTheRunningInstanceToTheFrontAndEnds) {
    const SecondStartCase& c = GetParam();
    EmptyScheduleAt("2026-12-16 10:20:00");
    StartWithArgument(c.firstArgument);
    HWND main = Main();
    if (c.hidesItself) {
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5))
            << "\"AutoStart\" runs the program in the background";
    } else {
        // The hide that "AutoStart" posts would have been handled by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(IsWindowVisible(main)) << "'" << c.firstArgument << "' counts as no argument";
    }
    if (c.hideCommand) {
        PostToMain("WM_COMMAND", IDM_HIDE);
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5));
    }
    HomeInFront();

    std::vector<std::string> run{"run", "--wait", kProgram};
    if (*c.secondArgument) run.push_back(c.secondArgument);
    std::string out;
    EXPECT_EQ(device.Emuctl(run, &out), 0) << out;
    EXPECT_NE(out.find("ended with exit code 0"), std::string::npos) << out;

    EXPECT_EQ(Instances(), 1);
    EXPECT_EQ(Main(), main) << "the first instance's window";
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(GetForegroundWindow(), main);
}

const SecondStartCase kSecondStartCases[] = {
    {"HiddenFromTheMenu", "", false, true, ""},
    {"HiddenByAutoStart", "AutoStart", true, false, ""},
    // Any other argument is no argument; a second start with "AutoStart" only
    // brings the window to the front as well.
    {"OtherArgumentThenAutoStart", "Autostart", false, false, "AutoStart"},
};

INSTANTIATE_TEST_SUITE_P(Table, ProgramSecondStart, ::testing::ValuesIn(kSecondStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the countdown --------------------------------------------------------------------

struct CountdownCase {
    const char* name;
    bool cancel;      // the soft key is pressed while it counts
    bool duringCall;  // a call rings from before 23:00 until 23:00:08
    bool switchedOn;
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramCountdown : public ProgramKeysTest,
                         public ::testing::WithParamInterface<CountdownCase> {
protected:
    // The countdown's title as the program's language file has it.
    static std::u16string Title() {
        HMODULE language = LoadLibraryExW(u"\\Program Files\\Hushwarden\\Hushwarden.exe.0409.mui",
                                          nullptr, LOAD_LIBRARY_AS_DATAFILE);
        EXPECT_NE(language, nullptr);
        WCHAR text[64] = {};
        if (language) {
            EXPECT_GT(LoadStringW(language, 40030, text, 64), 0);
            FreeLibrary(language);
        }
        return text;
    }
    // Waits (at most `seconds` of real time) until the device clock reads
    // 23:00:`second` or later.
    static bool WaitForSecond(int second, double seconds) {
        return WaitFor(
            [&] {
                SYSTEMTIME now{};
                GetLocalTime(&now);
                return now.wHour == 23 && now.wSecond >= second;
            },
            seconds);
    }
};

// A Bluetooth task from 23:00 to 23:30 while the radio is off: its begin shows
// the countdown, and the radio comes on about six seconds later unless the
// countdown's soft key cancels it; a call holds the count until it ends. The
// next day's begin is armed in every case.
TEST_P(ProgramCountdown, RunsTheActionUnlessCancelledAndArmsTheNextDay) {
    const CountdownCase& c = GetParam();
    ScheduleTask bluetooth;
    bluetooth.kind = 12;
    bluetooth.startHour = 23;
    bluetooth.endHour = 23;
    bluetooth.endMinute = 30;
    WriteSchedule({bluetooth});
    Emuctl({"radio", "bluetooth", "off"});
    ASSERT_TRUE(device.WaitForLog("radio.state", "Bluetooth off", 5));
    std::u16string title = Title();
    ASSERT_FALSE(title.empty());
    // Slow enough that the test can press the soft key inside the five seconds,
    // with three real seconds before 23:00 for the program to start and arm it
    // (a program that starts later arms tomorrow's).
    SetTime("2026-12-16 22:59:45");
    SetRate("5");
    if (c.duringCall) Emuctl({"call", "incoming", "5551234"});
    StartProgram();

    HWND dialog = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (dialog = FindWindowW(nullptr, title.c_str())) != nullptr; }, 10))
        << "no countdown at 23:00";
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(dialog); }, 1));
    if (c.cancel) {
        EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }, 1))
            << "with Prompt on the countdown comes to the front";
        Emuctl({"key", "soft1"});
    }
    if (c.duringCall) {
        ASSERT_TRUE(WaitForSecond(8, 5));
        EXPECT_TRUE(IsWindow(dialog)) << "the countdown waits while the call rings";
        Emuctl({"call", "end"});
    }
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5)) << "the countdown ends";
    // The begin runs and arms its next occurrence: the same code a day later.
    ASSERT_TRUE(device.WaitForLog("notification.set", "at 2026-12-17 23:00:00", 5));
    if (c.switchedOn) {
        ASSERT_TRUE(device.WaitForLog("radio.state", "Bluetooth on", 5));
    } else {
        ASSERT_TRUE(WaitForSecond(10, 5)) << "by when a late switch would have come";
    }

    auto log = device.Log();
    int fired = FindLog(log, "notification.fire", "\"12\"");
    ASSERT_GE(fired, 0);
    int armed = FindLog(log, "notification.set", "at 2026-12-17 23:00:00", fired);
    ASSERT_GT(armed, fired);
    EXPECT_NE(log[size_t(armed)].text.find("hushwarden.exe \"12\""), std::string::npos)
        << log[size_t(armed)].text;
    int switched = FindLog(log, "radio.switch", "Bluetooth on", fired);
    if (!c.switchedOn) {
        EXPECT_EQ(switched, -1) << log[size_t(switched)].text;
        EXPECT_EQ(FindLog(log, "radio.state", "Bluetooth on", fired), -1);
        EXPECT_NE(Emuctl({"radio"}).find("bluetooth  off"), std::string::npos);
        return;
    }
    ASSERT_GT(switched, fired);
    EXPECT_NE(log[size_t(switched)].text.find("Hushwarden.exe"), std::string::npos)
        << "switched by the program";
    // Six ticks of a second, the first five counting down, then 200 ms before
    // the action; a call holds the count, so they run from its end.
    int from = c.duringCall ? FindLog(log, "call.ended", "") : fired;
    ASSERT_GE(from, 0);
    std::int64_t after = log[size_t(switched)].deviceTimeMs - log[size_t(from)].deviceTimeMs;
    EXPECT_GE(after, c.duringCall ? 5000 : 6000);
    EXPECT_LE(after, 9000);
}

const CountdownCase kCountdownCases[] = {
    {"CancelledWithTheSoftKey", true, false, false},
    {"LeftToRun", false, false, true},
    {"HeldByACall", false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ProgramCountdown, ::testing::ValuesIn(kCountdownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the keypad lock -----------------------------------------------------------------

class ProgramKeypadLock : public ProgramKeysTest {
protected:
    // The program with auto-lock after 30 s, given a key; `lastKey` gets the
    // device times (ms) just before and just after that key.
    void StartWithAutoLock(std::int64_t lastKey[2]) {
        EmptyScheduleAt("2026-12-16 10:20:00");
        SetDword("EnableAutoLock", 1);
        SetDword("LockTime", 1);
        StartProgram();
        Settle();
        lastKey[0] = DeviceMs();
        Emuctl({"key", "up"});
        lastKey[1] = DeviceMs();
    }
    static std::int64_t DeviceMs() { return platform::ReadDeviceClock().deviceNs / 1000000; }
    bool Locked() { return FindLog(device.Log(), "keypad.lock", "keypad locked") >= 0; }
};

TEST_F(ProgramKeypadLock, LocksThirtySecondsAfterTheLastKey) {
    std::int64_t lastKey[2];
    StartWithAutoLock(lastKey);
    ASSERT_FALSE(Locked());
    ASSERT_TRUE(WarpFor(40));
    ASSERT_TRUE(device.WaitForLog("keypad.lock", "keypad locked", 2))
        << "no lock within 40 device seconds";
    ASSERT_TRUE(device.WaitForLog("key.board", "keyboard on", 2));
    auto log = device.Log();
    int off = FindLog(log, "key.board", "keyboard off");
    int locked = FindLog(log, "keypad.lock", "keypad locked");
    ASSERT_GE(off, 0);
    // The idle check runs every second and the lock sequence takes 1.1 s more.
    std::int64_t lockedAt = log[size_t(locked)].deviceTimeMs;
    EXPECT_GE(lockedAt - lastKey[0], 30000);
    EXPECT_LE(lockedAt - lastKey[1], 33500);
    EXPECT_EQ(PhoneLockWord(), 3u);
    EXPECT_NE(log[size_t(off)].text.find("Hushwarden.exe"), std::string::npos)
        << "the program switches the keys off";
    EXPECT_GT(locked, off);
    EXPECT_GT(FindLog(log, "key.board", "keyboard on", locked), locked);
}

TEST_F(ProgramKeypadLock, StaysOpenDuringACall) {
    std::int64_t lastKey[2];
    StartWithAutoLock(lastKey);
    Emuctl({"call", "incoming", "5551234"});
    ASSERT_TRUE(WarpFor(50));
    EXPECT_FALSE(Locked()) << "locked during the call";
    EXPECT_EQ(PhoneLockWord(), 0u);
    // After the call the idle time runs out again and the keypad locks.
    Emuctl({"call", "end"});
    ASSERT_TRUE(WarpFor(60));
    EXPECT_TRUE(device.WaitForLog("keypad.lock", "keypad locked", 2))
        << "no lock within 60 s after the call";
}

// ---- the action key ------------------------------------------------------------------

// The End key, the default action key, as the window in front sees it, and
// as a low-level hook of the test sees it: the user's presses and those typed
// again by a program.
int g_endKeyDowns = 0;
int g_hookedEndDowns = 0;
int g_injectedEndDowns = 0;

LRESULT CALLBACK FrontProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && wParam == VK_TEND) ++g_endKeyDowns;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK CountEnd(int code, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION && wParam == WM_KEYDOWN && info->vkCode == VK_TEND)
        ++((info->flags & LLKHF_INJECTED) ? g_injectedEndDowns : g_hookedEndDowns);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct ActionKeyCase {
    const char* name;
    bool hook;  // Keysnare installed; otherwise the program holds End as a hot key
    int presses;
    int gapMs;       // milliseconds between presses, real and device time alike
    int keyDowns;    // End key presses the window in front gets
    int typedAgain;  // End key presses a program types again
    bool home;       // the home screen is in front afterwards
    std::vector<std::string> sounds;
};

void PrintTo(const ActionKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramActionKey : public ProgramKeysTest,
                         public ::testing::WithParamInterface<ActionKeyCase> {
protected:
    void SetUp() override {
        ProgramKeysTest::SetUp();
        if (HasFatalFailure()) return;
        WNDCLASSW wc{};
        wc.lpfnWndProc = FrontProc;
        wc.lpszClassName = u"ActionKeyFront";
        UnregisterClassW(u"ActionKeyFront", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        g_endKeyDowns = g_hookedEndDowns = g_injectedEndDowns = 0;
    }
    void TearDown() override {
        if (hook) UnhookWindowsHookEx(hook);
        if (front) DestroyWindow(front);
        ProgramKeysTest::TearDown();
    }
    HWND front = nullptr;
    HHOOK hook = nullptr;
};

// With the default settings (EnableHotKey 1, HotkeyValue 0x73, HotTimer12 1)
// the program watches the End key with its hook, which lets every press pass:
// two presses within 800 ms announce the time on the twelve-hour clock, and a
// single press is typed again once the 800 ms are over. End goes home when it
// reaches the window in front, so the window gets the first press (its press
// and release) and the home screen the rest. Without the hook the program
// holds End as a hot key: a double press announces and stays, a single press
// is handed to the phone window, which goes home.
TEST_P(ProgramActionKey, DoublePressAnnouncesASinglePressIsTypedAgain) {
    const ActionKeyCase& c = GetParam();
    EmptyScheduleAt("2026-12-16 15:20:00");
    SetRate("1");  // the 800 ms are device time
    if (!c.hook)
        std::filesystem::remove(device.Layout().Root() / "Program Files" / "Hushwarden" /
                                "Keysnare.dll");
    StartProgram();
    Settle();
    front = CreateWindowExW(0, u"ActionKeyFront", u"Front", WS_VISIBLE, 0, 0, 240, 320, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(front, nullptr);
    hook = SetWindowsHookExW(WH_KEYBOARD_LL, CountEnd, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    ASSERT_TRUE(SetForegroundWindow(front));
    SetFocus(front);
    std::int64_t before = LastLogId();

    for (int i = 0; i < c.presses; ++i) {
        if (i > 0) PumpUntil([] { return false; }, c.gapMs / 1000.0);
        Emuctl({"key", "end"});
        PumpUntil([&] { return g_hookedEndDowns > i; }, 3);
    }
    PumpUntil([&] { return g_endKeyDowns >= c.keyDowns; }, 3);
    if (!c.sounds.empty())
        PumpUntil([&] { return PlayedPaths(device.Log(), before).size() >= c.sounds.size(); }, 5);
    // Whatever else follows comes within the 800 ms and a little more.
    PumpUntil([] { return false; }, 1.2);
    EXPECT_EQ(g_hookedEndDowns, c.presses);
    EXPECT_EQ(g_endKeyDowns, c.keyDowns);
    EXPECT_EQ(g_injectedEndDowns, c.typedAgain);
    EXPECT_EQ(PlayedPaths(device.Log(), before), c.sounds);
    HWND home = FindWindowW(u"DesktopExplorerWindow", nullptr);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == (c.home ? home : front); }, 3))
        << (c.home ? "the home screen is not in front" : "the window in front went");
}

// The time announced at 15:20 on the twelve-hour clock.
const std::vector<std::string> kTwentyPastThree = {Sound("its.wav"), Sound("3.wav"),
                                                   Sound("20.wav")};

const ActionKeyCase kActionKeyCases[] = {
    {"DoublePress", true, 2, 0, 1, 0, true, kTwentyPastThree},
    {"SinglePress", true, 1, 0, 1, 1, true, {}},
    {"TwoPressesASecondApart", true, 2, 1000, 1, 2, true, {}},
    {"HotKeyModeDoublePress", false, 2, 0, 0, 0, false, kTwentyPastThree},
    {"HotKeyModeSinglePress", false, 1, 0, 0, 0, true, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, ProgramActionKey, ::testing::ValuesIn(kActionKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the screening's End key is the program's, not the user's ----------------------------

// With the default settings the action key is the End key, the key that the
// screening presses to reject a call. Those presses are the program's own: they
// are never counted as presses of the action key, with the keyboard hook or,
// without Keysnare, with the key held as a hot key.
class ProgramScreeningKeysTest : public ProgramKeysTest {
protected:
    // The program with a window from 15:00 to 16:00 that rejects 5551234, at
    // 15:20 and clock rate 1 (the 800 ms of the action key are device time).
    // `hook`: as installed; otherwise without Keysnare, in hot-key mode.
    void StartScreening(bool hook) {
        ScheduleTask screen = hw::test::Task(0, 14, 15, 0, 16, 0);
        screen.text1 = "5551234";  // mode 0: the listed numbers
        WriteSchedule({screen});
        SetTime("2026-12-16 15:20:00");
        SetRate("1");
        if (!hook)
            std::filesystem::remove(device.Layout().Root() / "Program Files" / "Hushwarden" /
                                    "Keysnare.dll");
        StartProgram();
        Settle();
    }
    size_t Rejected(const std::string& number) {
        return Entries("call.rejected", "\"" + number + "\"").size();
    }
    // The announcer's sounds played since the log entry `after`.
    std::vector<std::string> Announced(std::int64_t after) {
        std::vector<std::string> spoken;
        for (const std::string& path : PlayedPaths(device.Log(), after))
            if (path.rfind(kFolder + "\\Sound\\", 0) == 0) spoken.push_back(path);
        return spoken;
    }
};

class ProgramScreeningKeys : public ProgramScreeningKeysTest,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(ProgramScreeningKeys, TwoScreenedCallsInQuickSuccessionAnnounceNothing) {
    StartScreening(GetParam());
    std::int64_t before = LastLogId();
    auto first = std::chrono::steady_clock::now();
    Emuctl({"call", "incoming", "5551234"});
    ASSERT_TRUE(WaitFor([&] { return Rejected("5551234") == 1; }, 3));
    std::this_thread::sleep_until(first + std::chrono::milliseconds(400));
    Emuctl({"call", "incoming", "5551234"});
    ASSERT_TRUE(WaitFor([&] { return Rejected("5551234") == 2; }, 3));
    // Two presses of the action key within 800 ms would have announced the time
    // by now.
    PumpUntil([&] { return !Announced(before).empty(); }, 2);
    EXPECT_EQ(Announced(before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, ProgramScreeningKeys, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "Hooked" : "HotKeyMode");
                         });

// With the hook, a single press of the action key is typed again 800 ms later;
// in hot-key mode it goes to the phone window as a message and ends no call.
TEST_F(ProgramScreeningKeysTest, AScreenedCallLeavesTheNextCallRinging) {
    StartScreening(true);
    Emuctl({"call", "incoming", "5551234"});
    ASSERT_TRUE(WaitFor([&] { return Rejected("5551234") == 1; }, 3));
    Emuctl({"call", "incoming", "0301234"});
    // A single press of the action key would have been typed again 800 ms
    // later, and the End key would have ended this call.
    EXPECT_FALSE(WaitFor([&] { return Rejected("0301234") > 0; }, 2));
    EXPECT_NE(Emuctl({"call"}).find("ringing: 0301234"), std::string::npos);
    Emuctl({"call", "end"});
}

// ---- messages that leave the program running --------------------------------------------

struct HelpCase {
    const char* name;
    int width, height;
    const char* page;
};

void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramHelp : public ProgramKeysTest, public ::testing::WithParamInterface<HelpCase> {
protected:
    static hw::DeviceConfig Screen(const HelpCase& c) {
        hw::DeviceConfig config = hw::test::WithoutSimPinConfig();
        config.screenWidth = c.width;
        config.screenHeight = c.height;
        return config;
    }
    ProgramHelp() : ProgramKeysTest(Screen(GetParam())) {}
};

// WM_CLOSE is swallowed; the help page for the screen's width opens after it
// (posted behind it, so the close has been handled by then) and the program
// still runs with its window.
TEST_P(ProgramHelp, CloseLeavesTheProgramRunningAndHelpOpensThePageForTheScreen) {
    const HelpCase& c = GetParam();
    EmptyScheduleAt("2026-12-16 10:20:00");
    StartProgram();
    Settle();
    HWND main = Main();
    PostToMain("WM_CLOSE", 0);
    PostToMain("WM_COMMAND", IDM_HELP);
    ASSERT_TRUE(device.WaitForLog("shell.open", "help", 5));
    std::vector<std::string> opened = Entries("shell.open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("\"" + kFolder + "\\" + c.page + "\" (pid ", 0), 0u) << opened[0];
    EXPECT_EQ(Main(), main);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(Instances(), 1);
    EXPECT_TRUE(Entries("process.end", kProgram).empty());
}

const HelpCase kHelpCases[] = {
    {"Wide240", 240, 320, "help1.htm"},
    {"Narrow176", 176, 220, "help0.htm"},
};

INSTANTIATE_TEST_SUITE_P(Table, ProgramHelp, ::testing::ValuesIn(kHelpCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
