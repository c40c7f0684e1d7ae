// The keypad lock and the action key on a whole device: Hushwarden's keyboard
// watch with the Keysnare library hooked into a stand-in main window, against
// the device's own keypad lock (the key-lock key 0x85 and the lock state values).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ids.h"
#include "keyboard_watch.h"
#include "notify_test_support.h"
#include "shell_state.h"
#include "task_execution.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::PumpUntil;

using hw::test::FindLog;
using hw::test::TestDevice;

struct Seen {
    int keyDowns = 0, keyUps = 0;  // the action key at the focus window
    int reports = 0;               // WM_HOTKEY of the action key at the main window
    int announcements = 0;         // double presses
    std::vector<LPARAM> phoneHotKeys;
    DWORD firstPhoneHotKeyTick = 0;
    DWORD lastPressTick = 0;
};
Seen* g_seen = nullptr;

bool g_firstPress = false;  // an action-key press waits for its second

// The main window's keyboard part, as the program's window procedure has it.
LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_TIMER:
            if (wParam == IDT_HOTKEY_SECOND) {
                KillTimer(hwnd, IDT_HOTKEY_SECOND);
                PassActionKeyOn();
                g_firstPress = false;
                return 1;
            }
            KeyboardTimer(wParam);
            return 1;
        case WM_HOTKEY:
            if (int(wParam) != HOTKEY_ID_ACTION) return 1;
            if (g_seen) {
                ++g_seen->reports;
                g_seen->lastPressTick = GetTickCount();
            }
            if (!g_firstPress) {
                SetTimer(hwnd, IDT_HOTKEY_SECOND, 800, nullptr);
                g_firstPress = true;
            } else {
                KillTimer(hwnd, IDT_HOTKEY_SECOND);
                g_firstPress = false;
                if (g_seen) ++g_seen->announcements;
            }
            return 1;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (wParam == VK_TEND && g_seen)
                ++(msg == WM_KEYDOWN ? g_seen->keyDowns : g_seen->keyUps);
            return 1;
        case WM_LOCK_STATE:
            OnLockState();
            return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The phone window's part: the hot keys handed to it.
LRESULT CALLBACK PhoneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HOTKEY && g_seen) {
        if (wParam == 0) {
            if (g_seen->phoneHotKeys.empty()) g_seen->firstPhoneHotKeyTick = GetTickCount();
            g_seen->phoneHotKeys.push_back(lParam);
        }
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

DWORD StateLock() {
    DWORD lock = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", &lock);
    return lock;
}

void SetPhoneStatus(DWORD status) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", 0, nullptr, 0, 0,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"Status", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&status),
                   sizeof status);
    RegCloseKey(key);
}

void SetPhoneLockWord(DWORD word) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Security\\Phone", 0, nullptr, 0, 0, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"L", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), sizeof word);
    RegCloseKey(key);
}

class KeypadLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = u"Hushwarden";
        UnregisterClassW(u"Hushwarden", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        wc.lpfnWndProc = PhoneProc;
        wc.lpszClassName = u"MSCprog";
        UnregisterClassW(u"MSCprog", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        g_mainWindow = CreateWindowExW(0, u"Hushwarden", u"Hushwarden", WS_VISIBLE, 0, 0, 240, 320,
                                       nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(g_mainWindow, nullptr);
        ASSERT_TRUE(SetForegroundWindow(g_mainWindow));
        g_phoneWindow = CreateWindowExW(0, u"MSCprog", u"Phone", 0, 0, 0, 240, 320, nullptr,
                                        nullptr, nullptr, nullptr);
        g_settings = SettingsBlock{};
        g_settings.LockTime = 1;
        g_settings.HotkeyValue = VK_TEND;
        g_settings.AutoUnlock = 1;
        g_newPlatform = true;
        g_firstPress = false;
        g_seen = &seen;
        // The phone is idle; the device has no phone state before its first call.
        SetPhoneStatus(0);
    }
    void TearDown() override {
        g_seen = nullptr;
        StopKeyboardFeaturesAtExit();
        GiveActionKeyBackAtDestroy();
        DestroyWindow(g_mainWindow);
        DestroyWindow(g_phoneWindow);
        g_mainWindow = g_phoneWindow = nullptr;
        g_settings = SettingsBlock{};
    }

    void InstallKeysnare() { device.Install("Keysnare.dll", "\\Windows\\Keysnare.dll"); }
    void Emuctl(const std::vector<std::string>& args) {
        std::string out;
        EXPECT_EQ(device.Emuctl(args, &out), 0) << out;
    }
    // Starts the watch with auto-lock on at `rate` device seconds per second.
    void StartAutoLock(int rate) {
        InstallKeysnare();
        Emuctl({"time", "rate", std::to_string(rate)});
        g_settings.EnableAutoLock = 1;
        StartKeyboardFeatures();
        ASSERT_FALSE(HotkeyMode());
        ASSERT_TRUE(KeysnareLoaded());
        started = GetTickCount();
    }
    // Device milliseconds from the start of the watch until the keypad is
    // locked, or -1 when it is still open after `deviceSeconds`. The tests'
    // upper bounds leave about a device second (a tenth of a real one at rate
    // 10) for a busy machine.
    long WaitForLock(double deviceSeconds, double rate) {
        if (!PumpUntil([] { return PhoneLockWord() != 0; }, deviceSeconds / rate)) return -1;
        return long(GetTickCount() - started);
    }

    TestDevice device;
    Seen seen;
    DWORD started = 0;
};

TEST_F(KeypadLockTest, LocksThirtySecondsAfterTheLastActivity) {
    StartAutoLock(10);
    long lockedAt = WaitForLock(40, 10);
    // The idle check runs every second and the lock sequence takes 1.1 s more.
    EXPECT_GE(lockedAt, 31000);
    EXPECT_LE(lockedAt, 33000);
    EXPECT_EQ(PhoneLockWord(), 3u);
    EXPECT_EQ(StateLock() & 2, 2u);
    auto log = device.Log();
    int off = FindLog(log, "key.board", "keyboard off");
    int locked = FindLog(log, "keypad.lock", "keypad locked");
    int on = FindLog(log, "key.board", "keyboard on");
    ASSERT_GE(off, 0);
    ASSERT_GT(locked, off) << "the key-lock key comes while the keys are off";
    ASSERT_GT(on, locked);
    EXPECT_GE(log[size_t(locked)].deviceTimeMs - log[size_t(off)].deviceTimeMs, 1000);
    // The watch waits for the unlock now: the left soft key is held, no
    // second lock follows.
    PumpUntil([] { return false; }, 0.5);
    EXPECT_EQ(FindLog(device.Log(), "keypad.lock", "unlocked"), -1);
}

TEST_F(KeypadLockTest, TwelveSecondsWithLockTimeZero) {
    g_settings.LockTime = 0;
    StartAutoLock(10);
    long lockedAt = WaitForLock(20, 10);
    EXPECT_GE(lockedAt, 13000);
    EXPECT_LE(lockedAt, 15000);
}

TEST_F(KeypadLockTest, StylusTapRestartsTheIdlePeriod) {
    StartAutoLock(10);
    ASSERT_TRUE(PumpUntil([&] { return GetTickCount() - started >= 20000; }, 2.5));
    ASSERT_EQ(PhoneLockWord(), 0u);
    // Held long enough for the 80 ms poll to see it down; the poll runs in this
    // thread's message loop, so the tap comes from another thread meanwhile.
    std::atomic<bool> tapDone{false};
    std::thread tap([&] {
        Emuctl({"tap", "100", "100", "--hold", "200"});
        tapDone = true;
    });
    PumpUntil([&] { return tapDone.load(); }, 5);
    tap.join();
    DWORD tapped = GetTickCount() - started;
    long lockedAt = WaitForLock(60, 10);
    ASSERT_GT(lockedAt, 0);
    EXPECT_GE(lockedAt - long(tapped), 30000 - 200) << "tap at " << tapped;
    EXPECT_LE(lockedAt - long(tapped), 33200) << "tap at " << tapped;
}

TEST_F(KeypadLockTest, CallRestartsTheIdlePeriodInsteadOfLocking) {
    StartAutoLock(10);
    Emuctl({"call", "incoming", "5550100"});
    ASSERT_TRUE(IsCallActive());
    EXPECT_EQ(WaitForLock(45, 10), -1) << "no lock while the call rings";
    Emuctl({"call", "end"});
    ASSERT_FALSE(IsCallActive());
    // The idle period started again at the check of second 30 or 31; the call
    // has ended before it runs out again, so the keypad locks 30 s after that.
    long lockedAt = WaitForLock(40, 10);
    EXPECT_GE(lockedAt, 61000);
    EXPECT_LE(lockedAt, 64000);
}

TEST_F(KeypadLockTest, UnlockResumesTheWatchThroughTheLockStateMessage) {
    g_settings.AutoUnlock = 0;
    StartAutoLock(10);
    ASSERT_GT(WaitForLock(40, 10), 0);
    // The key reaches the program while emuctl runs, which at rate 10 may take
    // some device seconds (more in the sanitizer build): the idle period is
    // counted from its end, and may have begun as early as its start.
    DWORD before = GetTickCount();
    Emuctl({"key", "0x85"});  // the user unlocks the keypad
    started = GetTickCount();
    ASSERT_TRUE(PumpUntil([] { return PhoneLockWord() == 0; }, 1));
    long lockedAgain = WaitForLock(40, 10);
    EXPECT_GE(lockedAgain + long(started - before), 30000);
    EXPECT_LE(lockedAgain, 33000);
}

TEST_F(KeypadLockTest, HookModePassesASinglePressOnAndReportsADoublePress) {
    InstallKeysnare();
    g_settings.EnableHotKey = 1;
    StartKeyboardFeatures();
    ASSERT_FALSE(HotkeyMode());
    // A single press: reported once, then typed again after 800 ms without
    // being reported a second time.
    Emuctl({"key", "end"});
    ASSERT_TRUE(PumpUntil([&] { return seen.keyUps >= 2; }, 3));
    PumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(seen.reports, 1);
    EXPECT_EQ(seen.keyDowns, 2);
    EXPECT_EQ(seen.announcements, 0);
    EXPECT_FALSE(g_firstPress);

    // Two presses within 800 ms: the time is announced and nothing typed again.
    seen = Seen{};
    Emuctl({"key", "end"});
    Emuctl({"key", "end"});
    ASSERT_TRUE(PumpUntil([&] { return seen.announcements == 1; }, 3));
    PumpUntil([] { return false; }, 1.2);
    EXPECT_EQ(seen.reports, 2);
    EXPECT_EQ(seen.keyDowns, 2);
    EXPECT_EQ(seen.announcements, 1);

    // Held until it repeats: not reported at all.
    seen = Seen{};
    Emuctl({"key", "end", "--hold", "700"});
    PumpUntil([] { return false; }, 1.2);
    EXPECT_EQ(seen.reports, 0);
    EXPECT_GE(seen.keyDowns, 2);
}

TEST_F(KeypadLockTest, HotKeyOnlyRunsNoTimers) {
    InstallKeysnare();
    g_settings.EnableHotKey = 1;
    g_settings.LockTime = 0;
    StartKeyboardFeatures();
    ASSERT_TRUE(KeysnareLoaded());
    Emuctl({"time", "rate", "10"});
    EXPECT_FALSE(PumpUntil([] { return PhoneLockWord() != 0; }, 2)) << "20 s without a lock";
    Emuctl({"key", "end"});
    EXPECT_TRUE(PumpUntil([&] { return seen.reports == 1; }, 2)) << "the hook is installed";
}

TEST_F(KeypadLockTest, WithoutTheLibraryTheActionKeyIsTakenAndHandedToThePhoneWindow) {
    // No Keysnare.dll on the device: hot-key mode, auto-lock off for this run.
    g_settings.EnableHotKey = 1;
    g_settings.EnableAutoLock = 1;
    g_settings.HotkeyValue = 0x26;  // ignored: the key is always 0x73 here
    StartKeyboardFeatures();
    EXPECT_TRUE(HotkeyMode());
    EXPECT_EQ(g_settings.EnableAutoLock, 0);
    EXPECT_FALSE(KeysnareLoaded());

    Emuctl({"key", "end"});
    ASSERT_TRUE(PumpUntil([&] { return seen.phoneHotKeys.size() == 2; }, 3));
    EXPECT_EQ(seen.phoneHotKeys, (std::vector<LPARAM>{0x00730000, 0x00731000}));
    EXPECT_GE(seen.firstPhoneHotKeyTick - seen.lastPressTick, 800u);
    EXPECT_LE(seen.firstPhoneHotKeyTick - seen.lastPressTick, 1100u);
    EXPECT_EQ(seen.keyDowns, 0) << "the held key reaches only the program";
    EXPECT_EQ(seen.reports, 1);
}

TEST_F(KeypadLockTest, LockedByTheUserTheWatchWaitsForTheUnlock) {
    g_settings.AutoUnlock = 0;
    StartAutoLock(10);
    ASSERT_TRUE(PumpUntil([&] { return GetTickCount() - started >= 5000; }, 1));
    Emuctl({"key", "0x85"});  // the user locks the keypad
    ASSERT_TRUE(PumpUntil([&] { return GetTickCount() - started >= 45000; }, 6));
    EXPECT_EQ(FindLog(device.Log(), "key.board", "keyboard off"), -1)
        << "the program never locks a locked keypad";
    // Counted from the end of emuctl's run, as above.
    DWORD before = GetTickCount();
    Emuctl({"key", "0x85"});  // and unlocks it
    started = GetTickCount();
    long lockedAt = WaitForLock(40, 10);
    EXPECT_GE(lockedAt + long(started - before), 31000);
    EXPECT_LE(lockedAt, 33200);
    EXPECT_GE(FindLog(device.Log(), "key.board", "keyboard off"), 0);
}

TEST_F(KeypadLockTest, WaitStateStopsTheWatchUntilItClears) {
    StartAutoLock(10);
    SetPhoneLockWord(4);
    EXPECT_FALSE(PumpUntil([] { return (StateLock() & 2) != 0; }, 4)) << "40 s without a lock";
    SetPhoneLockWord(0);
    started = GetTickCount();
    // The lock wait sees the state clear within 5 s and restarts the watch.
    ASSERT_TRUE(PumpUntil([] { return (StateLock() & 2) != 0; }, 4));
    long lockedAt = long(GetTickCount() - started);
    EXPECT_GE(lockedAt, 31000);
    EXPECT_LE(lockedAt, 38000);
}

TEST_F(KeypadLockTest, OptionsLoadTheLibraryRehookANewKeyAndUnloadIt) {
    InstallKeysnare();
    StartKeyboardFeatures();  // both features off: nothing loaded
    EXPECT_FALSE(KeysnareLoaded());

    KeyboardSettings before = CurrentKeyboardSettings();
    g_settings.EnableHotKey = 1;
    ReapplyKeyboardSettings(before);
    ASSERT_TRUE(KeysnareLoaded());
    Emuctl({"key", "end"});
    EXPECT_TRUE(PumpUntil([&] { return seen.reports == 1; }, 2));

    // Another key: the hook now reports that one instead.
    before = CurrentKeyboardSettings();
    g_settings.HotkeyValue = VK_TUP;
    ReapplyKeyboardSettings(before);
    seen = Seen{};
    Emuctl({"key", "end"});
    Emuctl({"key", "up"});
    EXPECT_TRUE(PumpUntil([&] { return seen.reports == 1; }, 2));
    PumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(seen.reports, 1);

    before = CurrentKeyboardSettings();
    g_settings.EnableHotKey = 0;
    ReapplyKeyboardSettings(before);
    EXPECT_FALSE(KeysnareLoaded());
}

TEST_F(KeypadLockTest, AHookOfAnotherProcessCountsAsInstalled) {
    InstallKeysnare();
    // What the library leaves on the device while a process holds its hook.
    HANDLE other = CreateMutexW(nullptr, FALSE, u"Keysnare keyboard hook");
    ASSERT_NE(other, nullptr);
    g_settings.EnableHotKey = 1;
    StartKeyboardFeatures();
    EXPECT_FALSE(HotkeyMode()) << "the hook counts as installed";
    Emuctl({"key", "end"});
    EXPECT_TRUE(PumpUntil([&] { return seen.keyUps == 1; }, 2));
    PumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(seen.reports, 0) << "no second hook of this process";
    CloseHandle(other);
}

TEST_F(KeypadLockTest, DeviceStateReadsWithTheirDefaults) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", 0, 0, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, u"Status"), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(IsCallActive()) << "an unknown phone state counts as a call";
    struct {
        DWORD status;
        bool call;
    } cases[] = {{0, false}, {0x20000000, true}, {0xDFFFFFFF, false}, {0x20000001, true}};
    for (const auto& c : cases) {
        SetPhoneStatus(c.status);
        EXPECT_EQ(IsCallActive(), c.call) << std::hex << c.status;
    }
    EXPECT_EQ(PhoneLockWord(), 0u) << "no Security\\Phone key yet";
    EXPECT_EQ(LockDelayMs(0x100), 12000u) << "only the low byte counts";
    EXPECT_EQ(LockDelayMs(7), 3600000u);
    EXPECT_EQ(LockDelayMs(9), 3600000u);
}

}  // namespace
