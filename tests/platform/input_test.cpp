// Keys on their way through the device, recorded as the messages a window
// receives: to the focus window of the foreground program, to a hot key, and
// past (or into) a low-level keyboard hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_recorder.h"
#include "message_sequence.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::ExpectedMessage;
using hw::test::MatchesSequence;
using hw::test::TestDevice;

// Keys is a plain function with no object, so it reaches the fixture's recorder through this
// pointer. While the pointer is null, messages pass through unrecorded.
hw::test::MessageRecorder* g_recorder = nullptr;

LRESULT Keys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_recorder) g_recorder->Record(hwnd, msg, wParam, lParam);
    // Every message, recorded or not, still gets default handling.
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The key messages a window receives, as the tests expect them. A key down is
// a first press or a repeat by bit 30 of lParam; a tap's lParam is its point.
constexpr LPARAM kRepeatBit = LPARAM(1) << 30;
// Matches a first press only: the mask limits the lParam comparison to bit 30, which must be
// clear.
ExpectedMessage Down(const char* window, WPARAM vk) {
    return {.message = WM_KEYDOWN,
            .window = window,
            .wParam = vk,
            .lParam = 0,
            .lParamMask = kRepeatBit};
}
// The same mask with bit 30 set, so only a repeat matches.
ExpectedMessage Repeat(const char* window, WPARAM vk) {
    return {.message = WM_KEYDOWN,
            .window = window,
            .wParam = vk,
            .lParam = kRepeatBit,
            .lParamMask = kRepeatBit};
}
ExpectedMessage Up(const char* window, WPARAM vk) {
    return {WM_KEYUP, window, vk};
}
ExpectedMessage Char(const char* window, char c) {
    return {WM_CHAR, window, WPARAM(c)};
}
// WM_HOTKEY's lParam packs the modifiers into the low word and the key into the high word.
ExpectedMessage HotKey(const char* window, WPARAM id, WORD modifiers, WORD vk) {
    return {WM_HOTKEY, window, id, MAKELONG(modifiers, vk)};
}
// MAKELONG puts x in the low word and y in the high word, so Tap(msg, w, 5, 10) expects lParam
// 0x000A0005.
ExpectedMessage Tap(UINT msg, const char* window, int x, int y) {
    return {msg, window, {}, MAKELONG(x, y)};
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Keys;
        wc.lpszClassName = u"Keys";
        // The class may remain from an earlier test in the same process. Unregistering it first
        // lets RegisterClassW succeed in every SetUp.
        UnregisterClassW(u"Keys", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        // The whole screen, so that tap coordinates are the window's own.
        top = CreateWindowExW(0, u"Keys", u"Top", WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
        // A 10 by 10 child at the top left corner, with control id 1. It takes the focus in the
        // first test.
        child = CreateWindowExW(0, u"Keys", u"Child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
        // Keys from the device go to the foreground program's focus window, so top must be in the
        // foreground before any key is sent.
        ASSERT_TRUE(SetForegroundWindow(top));
        recorder.Label(top, "top");
        recorder.Label(child, "child");
        // Only these messages are kept, so painting, sizing and other traffic do not disturb the
        // expected sequences.
        recorder.Only({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_HOTKEY, WM_LBUTTONDOWN, WM_LBUTTONUP,
                       WM_LBUTTONDBLCLK, WM_SETFOCUS, WM_KILLFOCUS});
        // Set last, so the messages sent while the windows were created are not recorded.
        g_recorder = &recorder;
    }
    void TearDown() override {
        // Cleared before DestroyWindow, so messages sent during destruction reach no recorder.
        g_recorder = nullptr;
        DestroyWindow(top);  // with its child and every message still queued for them
    }

    // Runs the message loop until `count` key messages have been seen (or a
    // few seconds of device time have passed).
    void Collect(size_t count) {
        // Timer 99 fires after 3000 ms of device time and ends the loop even if fewer messages
        // arrive. The later MatchesSequence then fails rather than the test hanging.
        SetTimer(top, 99, 3000, nullptr);
        MSG msg;
        while (recorder.Size() < count && GetMessageW(&msg, nullptr, 0, 0)) {
            // The timer message is not dispatched; it only ends the wait.
            if (msg.message == WM_TIMER && msg.wParam == 99) break;
            // TranslateMessage turns a key down into the WM_CHAR the tests expect between the down
            // and the up.
            TranslateMessage(&msg);
            hw::test::Dispatch(msg);
        }
        KillTimer(top, 99);
    }
    void Pump() {
        MSG msg;
        // Unlike Collect, returns as soon as the queue is empty, without waiting.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            hw::test::Dispatch(msg);
        }
    }
    int Emuctl(std::vector<std::string> args) {
        std::string out;
        int rc = device.Emuctl(args, &out);
        EXPECT_EQ(rc, 0) << out;
        return rc;
    }

    TestDevice device;
    hw::test::MessageRecorder recorder;
    HWND top = nullptr, child = nullptr;
};

TEST_F(InputTest, KeysGoToTheFocusWindowWithTheirCharacters) {
    // The active window had the focus; the child takes it.
    SetFocus(child);
    // Focus moves from top to child: top loses it first, then child gets it.
    EXPECT_TRUE(
        MatchesSequence(recorder.Messages(), {{WM_KILLFOCUS, "top"}, {WM_SETFOCUS, "child"}}));
    recorder.Clear();
    Emuctl({"key", "5"});
    Emuctl({"key", "star"});
    // Two keys, each giving a down, a character and an up, make six messages.
    Collect(6);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {Down("child", 0x35), Char("child", '5'), Up("child", 0x35),
                                 Down("child", 0x77), Char("child", '*'), Up("child", 0x77)}));
    recorder.Clear();
    // With no focus window, keys go to the active window, top. End yields no character, so three
    // messages are expected.
    SetFocus(nullptr);
    Emuctl({"key", "end"});
    Collect(3);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {{WM_KILLFOCUS, "child"}, Down("top", 0x73), Up("top", 0x73)}));
}

TEST_F(InputTest, HeldKeyRepeatsAndIsDownMeanwhile) {
    Emuctl({"key", "2", "--down"});
    // Bit 15 of GetAsyncKeyState is set while the key is down.
    EXPECT_TRUE(GetAsyncKeyState('2') & 0x8000);
    Emuctl({"key", "2", "--up"});
    EXPECT_FALSE(GetAsyncKeyState('2') & 0x8000);
    // Clear, drain the queued messages of the press and release above, then clear again, so none
    // of them precede the held key's messages.
    recorder.Clear();
    Pump();
    recorder.Clear();
    // Held 750 ms: repeats at 500, 600 and 700 ms.
    Emuctl({"key", "up", "--hold", "750"});
    Collect(5);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {Down("top", 0x26), Repeat("top", 0x26), Repeat("top", 0x26),
                                 Repeat("top", 0x26), Up("top", 0x26)}));
}

TEST_F(InputTest, HotKeyTakesItsKeyAndAnnouncesTheReleaseOnlyWhenAsked) {
    ASSERT_TRUE(RegisterHotKey(top, 0x73, 0, VK_TEND));
    // The same key with the same modifiers cannot be held by a second window.
    EXPECT_FALSE(RegisterHotKey(child, 5, 0, VK_TEND)) << "another window holds End";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    Emuctl({"key", "end"});
    Emuctl({"key", "1"});
    // End reaches top only as WM_HOTKEY, with no key down or up. The key 1 still arrives as
    // ordinary key messages, four messages in all.
    Collect(4);
    EXPECT_TRUE(MatchesSequence(
        recorder.Messages(),
        {HotKey("top", 0x73, 0, 0x73), Down("top", 0x31), Char("top", '1'), Up("top", 0x31)}));
    recorder.Clear();
    // MOD_KEYUP asks for a second WM_HOTKEY on release. The press is announced with modifiers 0
    // and the release with MOD_KEYUP.
    ASSERT_TRUE(RegisterHotKey(top, 0x70, MOD_KEYUP, VK_TSOFT1));
    Emuctl({"key", "soft1"});
    Collect(2);
    EXPECT_TRUE(MatchesSequence(
        recorder.Messages(), {HotKey("top", 0x70, 0, 0x70), HotKey("top", 0x70, MOD_KEYUP, 0x70)}));
    EXPECT_TRUE(UnregisterHotKey(top, 0x73));
    // Unregistering an id that is no longer held fails.
    EXPECT_FALSE(UnregisterHotKey(top, 0x73));
}

// A keyboard hook's keys, each recorded as the message it stands for, under the label "hook".
hw::test::MessageRecorder* g_hooked = nullptr;
// Records the message from wParam and the key from vkCode. Returning 1 for soft2 swallows that
// key; any other key goes on to the next hook.
LRESULT EatSoft2(int code, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam);
    if (g_hooked) g_hooked->Record("hook", UINT(wParam), info->vkCode, 0);
    if (code == HC_ACTION && info->vkCode == VK_TSOFT2) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(InputTest, HookSeesEveryKeyFirstAndMayEatIt) {
    hw::test::MessageRecorder hooked;
    g_hooked = &hooked;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, EatSoft2, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    Emuctl({"key", "soft2"});
    Emuctl({"key", "3"});
    // Collect counts only the window's messages: three for the key 3, since soft2 never reaches
    // the window.
    Collect(3);
    // The hook saw both keys, including the one it swallowed.
    EXPECT_TRUE(MatchesSequence(hooked.Messages(), {Down("hook", 0x71), Up("hook", 0x71),
                                                    Down("hook", 0x33), Up("hook", 0x33)}));
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {Down("top", 0x33), Char("top", '3'), Up("top", 0x33)}));
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    g_hooked = nullptr;
}

TEST_F(InputTest, SwitchedOffKeyboardIgnoresTheKeysButNotKeybdEvent) {
    ASSERT_TRUE(EnableHardwareKeyboard(FALSE));
    Emuctl({"key", "4"});
    // keybd_event still injects keys while the keyboard is off, so only this key reaches top.
    keybd_event('7', 0, 0, 0);
    keybd_event('7', 0, KEYEVENTF_KEYUP, 0);
    Collect(3);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {Down("top", 0x37), Char("top", '7'), Up("top", 0x37)}));
    // The key sent through emuctl was logged as ignored instead of being delivered.
    EXPECT_TRUE(device.WaitForLog("key.ignored", "key 52"));
    // The shell's coredll exports them by name too.
    HMODULE core = LoadLibraryW(u"coredll.dll");
    auto enable =
        reinterpret_cast<BOOL (*)(BOOL)>(GetProcAddressW(core, u"EnableHardwareKeyboard"));
    ASSERT_NE(enable, nullptr);
    EXPECT_TRUE(enable(TRUE));
    auto release =
        reinterpret_cast<BOOL (*)(UINT, UINT)>(GetProcAddressW(core, u"UnregisterFunc1"));
    ASSERT_NE(release, nullptr);
    EXPECT_TRUE(release(0, VK_TEND));
    FreeLibrary(core);
}

TEST_F(InputTest, TapsLandOnTheWindowUnderThePointAndDoubleOnlyWhereAsked) {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Keys;
    wc.lpszClassName = u"Clicks";
    UnregisterClassW(u"Clicks", nullptr);
    ASSERT_NE(RegisterClassW(&wc), 0);
    // The button spans x 20 to 119 and y 30 to 79 in top's coordinates, which equal screen
    // coordinates because top covers the screen.
    HWND button = CreateWindowExW(0, u"Clicks", u"Child", WS_CHILD | WS_VISIBLE, 20, 30, 100, 50,
                                  top, reinterpret_cast<HMENU>(2), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    recorder.Label(button, "button");

    // The point (25, 40) falls in the button. Its client coordinates are (25-20, 40-30) = (5, 10).
    Emuctl({"tap", "25", "40", "--hold", "20"});
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    // A second quick tap nearby turns the press into WM_LBUTTONDBLCLK because the button's class
    // has CS_DBLCLKS. Its client point is (6, 11).
    Emuctl({"tap", "26", "41"});
    Collect(4);
    EXPECT_TRUE(MatchesSequence(
        recorder.Messages(),
        {Tap(WM_LBUTTONDOWN, "button", 5, 10), Tap(WM_LBUTTONUP, "button", 5, 10),
         Tap(WM_LBUTTONDBLCLK, "button", 6, 11), Tap(WM_LBUTTONUP, "button", 6, 11)}));
    recorder.Clear();
    // The top window's class has no CS_DBLCLKS: two quick taps stay two presses.
    Emuctl({"tap", "200", "300"});
    Emuctl({"tap", "200", "300"});
    Collect(4);
    EXPECT_TRUE(MatchesSequence(
        recorder.Messages(),
        {Tap(WM_LBUTTONDOWN, "top", 200, 300), Tap(WM_LBUTTONUP, "top", 200, 300),
         Tap(WM_LBUTTONDOWN, "top", 200, 300), Tap(WM_LBUTTONUP, "top", 200, 300)}));
    std::string out;
    // Valid x values run from 0 to 239, so x 240 is rejected and emuctl exits nonzero.
    EXPECT_NE(device.Emuctl({"tap", "240", "10"}, &out), 0) << "off the 240-pixel screen";
}

}  // namespace
