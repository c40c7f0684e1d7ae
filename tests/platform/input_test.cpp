// Keys on their way through the device, recorded as the messages a window
// receives: to the focus window of the foreground program, to a hot key, and
// past (or into) a low-level keyboard hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

std::vector<std::string>* g_seen = nullptr;

std::string Describe(UINT msg, WPARAM wParam, LPARAM lParam) {
    char text[64];
    switch (msg) {
        case WM_KEYDOWN:
            std::snprintf(text, sizeof text, "down %02X%s", unsigned(wParam),
                          (lParam >> 30) & 1 ? " repeat" : "");
            return text;
        case WM_KEYUP:
            std::snprintf(text, sizeof text, "up %02X", unsigned(wParam));
            return text;
        case WM_CHAR:
            return std::string("char ") + char(wParam);
        case WM_HOTKEY:
            std::snprintf(text, sizeof text, "hotkey %X mods %X vk %02X", unsigned(wParam),
                          unsigned(LOWORD(lParam)), unsigned(HIWORD(lParam)));
            return text;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            std::snprintf(text, sizeof text, "%s %d,%d",
                          msg == WM_LBUTTONDOWN ? "press"
                          : msg == WM_LBUTTONUP ? "lift"
                                                : "double",
                          int(short(LOWORD(lParam))), int(short(HIWORD(lParam))));
            return text;
        case WM_SETFOCUS:
            return "setfocus";
        case WM_KILLFOCUS:
            return "killfocus";
    }
    return "";
}

LRESULT Keys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::string d = Describe(msg, wParam, lParam);
    if (g_seen && !d.empty()) {
        WCHAR name[16] = {};
        GetWindowTextW(hwnd, name, 16);
        g_seen->push_back(std::string(name[0] == u'C' ? "child " : "top ") + d);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Keys;
        wc.lpszClassName = u"Keys";
        UnregisterClassW(u"Keys", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        // The whole screen, so that tap coordinates are the window's own.
        top = CreateWindowExW(0, u"Keys", u"Top", WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExW(0, u"Keys", u"Child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
        ASSERT_TRUE(SetForegroundWindow(top));
        g_seen = &seen;
    }
    void TearDown() override {
        g_seen = nullptr;
        DestroyWindow(top);  // with its child and every message still queued for them
    }

    // Runs the message loop until `count` key messages have been seen (or a
    // few seconds of device time have passed).
    void Collect(size_t count) {
        SetTimer(top, 99, 3000, nullptr);
        MSG msg;
        while (seen.size() < count && GetMessageW(&msg, nullptr, 0, 0)) {
            if (msg.message == WM_TIMER && msg.wParam == 99) break;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        KillTimer(top, 99);
    }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    int Emuctl(std::vector<std::string> args) {
        std::string out;
        int rc = device.Emuctl(args, &out);
        EXPECT_EQ(rc, 0) << out;
        return rc;
    }

    TestDevice device;
    std::vector<std::string> seen;
    HWND top = nullptr, child = nullptr;
};

TEST_F(InputTest, KeysGoToTheFocusWindowWithTheirCharacters) {
    SetFocus(child);
    EXPECT_EQ(seen, (std::vector<std::string>{"child setfocus"}));
    seen.clear();
    Emuctl({"key", "5"});
    Emuctl({"key", "star"});
    Collect(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"child down 35", "child char 5", "child up 35",
                                              "child down 77", "child char *", "child up 77"}));
    seen.clear();
    SetFocus(nullptr);
    Emuctl({"key", "end"});
    Collect(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"child killfocus", "top down 73", "top up 73"}));
}

TEST_F(InputTest, HeldKeyRepeatsAndIsDownMeanwhile) {
    Emuctl({"key", "2", "--down"});
    EXPECT_TRUE(GetAsyncKeyState('2') & 0x8000);
    Emuctl({"key", "2", "--up"});
    EXPECT_FALSE(GetAsyncKeyState('2') & 0x8000);
    seen.clear();
    Pump();
    seen.clear();
    // Held 750 ms: repeats at 500, 600 and 700 ms.
    Emuctl({"key", "up", "--hold", "750"});
    Collect(5);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"top down 26", "top down 26 repeat", "top down 26 repeat",
                                        "top down 26 repeat", "top up 26"}));
}

TEST_F(InputTest, HotKeyTakesItsKeyAndAnnouncesTheReleaseOnlyWhenAsked) {
    ASSERT_TRUE(RegisterHotKey(top, 0x73, 0, VK_TEND));
    EXPECT_FALSE(RegisterHotKey(child, 5, 0, VK_TEND)) << "another window holds End";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    Emuctl({"key", "end"});
    Emuctl({"key", "1"});
    Collect(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"top hotkey 73 mods 0 vk 73", "top down 31",
                                              "top char 1", "top up 31"}));
    seen.clear();
    ASSERT_TRUE(RegisterHotKey(top, 0x70, MOD_KEYUP, VK_TSOFT1));
    Emuctl({"key", "soft1"});
    Collect(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"top hotkey 70 mods 0 vk 70",
                                              "top hotkey 70 mods 1000 vk 70"}));
    EXPECT_TRUE(UnregisterHotKey(top, 0x73));
    EXPECT_FALSE(UnregisterHotKey(top, 0x73));
}

std::vector<std::string>* g_hooked = nullptr;
LRESULT EatSoft2(int code, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam);
    if (g_hooked) g_hooked->push_back(Describe(UINT(wParam), info->vkCode, 0));
    if (code == HC_ACTION && info->vkCode == VK_TSOFT2) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(InputTest, HookSeesEveryKeyFirstAndMayEatIt) {
    std::vector<std::string> hooked;
    g_hooked = &hooked;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, EatSoft2, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    Emuctl({"key", "soft2"});
    Emuctl({"key", "3"});
    Collect(3);
    EXPECT_EQ(hooked, (std::vector<std::string>{"down 71", "up 71", "down 33", "up 33"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"top down 33", "top char 3", "top up 33"}));
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    g_hooked = nullptr;
}

TEST_F(InputTest, SwitchedOffKeyboardIgnoresTheKeysButNotKeybdEvent) {
    ASSERT_TRUE(EnableHardwareKeyboard(FALSE));
    Emuctl({"key", "4"});
    keybd_event('7', 0, 0, 0);
    keybd_event('7', 0, KEYEVENTF_KEYUP, 0);
    Collect(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"top down 37", "top char 7", "top up 37"}));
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
    HWND button = CreateWindowExW(0, u"Clicks", u"Child", WS_CHILD | WS_VISIBLE, 20, 30, 100, 50,
                                  top, reinterpret_cast<HMENU>(2), nullptr, nullptr);
    ASSERT_NE(button, nullptr);

    Emuctl({"tap", "25", "40", "--hold", "20"});
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    Emuctl({"tap", "26", "41"});
    Collect(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"child press 5,10", "child lift 5,10",
                                              "child double 6,11", "child lift 6,11"}));
    seen.clear();
    // The top window's class has no CS_DBLCLKS: two quick taps stay two presses.
    Emuctl({"tap", "200", "300"});
    Emuctl({"tap", "200", "300"});
    Collect(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"top press 200,300", "top lift 200,300",
                                              "top press 200,300", "top lift 200,300"}));
    std::string out;
    EXPECT_NE(device.Emuctl({"tap", "240", "10"}, &out), 0) << "off the 240-pixel screen";
}

}  // namespace
