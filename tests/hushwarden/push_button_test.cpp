// The self-drawn push button in a dialog: what its parent hears for keys and
// taps, how long a key press shows, its label, that Enter stays with it, and
// its look.
#include "push_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "dialog_runner.h"
#include "gdi/golden_check.h"
#include "message_recorder.h"
#include "message_sequence.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

constexpr int kButton = 1147;
constexpr int kField = 400;
constexpr UINT kPlay = WM_APP + 1;  // the procedure plays the queued input to the button

// What the dialog heard (commands from its controls) and what the button did,
// in order: the button's messages, what it answered WM_GETDLGCODE (as the
// record's wParam) and each paint with the look it chose (wParam 1 pressed,
// 0 normal).
hw::test::MessageRecorder g_seen;
std::vector<DWORD> g_paintTimes;
WNDPROC g_buttonProc = nullptr;
HWND g_buttonWindow = nullptr;
// Input the procedure posts to the button in one go, so that all of it is
// queued before the button handles any of it.
std::vector<MSG> g_input;
bool g_focusField = false;
// Set once the button has painted its normal look after the input was played.
std::atomic<bool> g_settled = false;

LRESULT CALLBACK ButtonRecorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETDLGCODE) {
        LRESULT code = CallWindowProcW(g_buttonProc, hwnd, msg, wParam, lParam);
        g_seen.Record("button", msg, WPARAM(code), 0);
        return code;
    }
    if (msg == WM_PAINT) {
        LRESULT r = CallWindowProcW(g_buttonProc, hwnd, msg, wParam, lParam);
        bool pressed = GetPropW(hwnd, u"bPainted") != nullptr;
        g_seen.Record("button", msg, pressed ? 1 : 0, 0);
        g_paintTimes.push_back(GetTickCount());
        if (!pressed) g_settled = true;
        return r;
    }
    g_seen.Record(hwnd, msg, wParam, lParam);
    return CallWindowProcW(g_buttonProc, hwnd, msg, wParam, lParam);
}

// The commands the dialog heard from its controls, by id.
std::vector<WPARAM> DialogCommands() {
    std::vector<WPARAM> ids;
    for (const auto& m : g_seen.Messages())
        if (m.window == "dialog") ids.push_back(m.wParam);
    return ids;
}

// The button's own messages, without the dialog's.
std::vector<hw::test::RecordedMessage> ButtonMessages() {
    auto seen = g_seen.Messages();
    std::erase_if(seen, [](const auto& m) { return m.window != "button"; });
    return seen;
}

HWND MakeButton(HWND dialog, const WCHAR* label, int id, int y) {
    wcsncpy(pendingButtonLabel, label, 49);
    pendingButtonLabel[49] = 0;
    pendingButtonId = DWORD(id);
    return CreateWindowExW(0, u"MyButton", pendingButtonLabel, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                           8, y, 120, 24, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           nullptr, nullptr);
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            g_buttonWindow = MakeButton(dialog, u"Numbers", kButton, 8);
            CreateWindowExW(0, u"edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 40, 120, 22,
                            dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kField)), nullptr,
                            nullptr);
            g_seen.Label(g_buttonWindow, "button");
            g_buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                g_buttonWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonRecorder)));
            SetFocus(g_focusField ? GetDlgItem(dialog, kField) : g_buttonWindow);
            return FALSE;
        }
        case kPlay:
            g_seen.Clear();
            g_paintTimes.clear();
            g_settled = false;
            for (const MSG& input : g_input)
                PostMessageW(g_buttonWindow, input.message, input.wParam, input.lParam);
            return TRUE;
        case WM_COMMAND:
            // The field's own notifications (its focus, its text) are not
            // what this test listens for.
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
            } else if (LOWORD(wParam) != kField) {
                g_seen.Record("dialog", WM_COMMAND, LOWORD(wParam), 0);
            }
            return TRUE;
    }
    return FALSE;
}

class PushButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        ASSERT_TRUE(RegisterPushButtonClass(nullptr));
        g_seen.Reset();
        g_seen.Only({WM_GETDLGCODE, WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_COMMAND,
                     WM_SETFOCUS, WM_KILLFOCUS, WM_PAINT});
        g_input.clear();
        g_focusField = false;
    }
    void TearDown() override { UnregisterPushButtonClass(nullptr); }

    // Runs the dialog, plays `input` to the button from the dialog's thread
    // and waits until the button has gone back to its normal look.
    void Play(const std::vector<MSG>& input) {
        g_input = input;
        hw::test::RunDialog(Procedure, [&](HWND dialog) {
            g_settled = false;
            PostMessageW(dialog, kPlay, 0, 0);
            hw::test::WaitUntil([] { return g_settled.load(); }, 2);
            Sleep(100);
        });
    }

    TestDevice device;
};

MSG Key(UINT msg, WPARAM key) {
    return MSG{nullptr, msg, key, 0, 0, {}};
}

// Enter pressed and released before the button could paint: the dialog asks
// the button about the key (it keeps Enter: DLGC_WANTALLKEYS), the parent hears
// once at the release, the pressed look is painted once, and the normal look
// returns only after the command to itself has waited 50 ms.
TEST_F(PushButtonTest, AQuickEnterSendsOnceAndShowsThePressForFiftyMilliseconds) {
    Play({Key(WM_KEYDOWN, VK_RETURN), Key(WM_KEYUP, VK_RETURN)});
    EXPECT_EQ(DialogCommands(), std::vector<WPARAM>{kButton});
    EXPECT_TRUE(
        hw::test::MatchesSequence(ButtonMessages(), {{WM_GETDLGCODE, "button", DLGC_WANTALLKEYS},
                                                     {WM_KEYDOWN, "button", VK_RETURN},
                                                     {WM_KEYUP, "button", VK_RETURN},
                                                     {WM_PAINT, "button", 1},
                                                     {WM_COMMAND, "button", 100},
                                                     {WM_PAINT, "button", 0},
                                                     // the dialog closing takes it
                                                     {WM_KILLFOCUS, "button", 0}}));
    ASSERT_EQ(g_paintTimes.size(), 2u);
    EXPECT_GE(g_paintTimes[1] - g_paintTimes[0], 50u);
}

// Which key sequences send the command, and how often.
struct KeyCase {
    const char* name;
    std::vector<MSG> input;
    size_t commands;
};

TEST_F(PushButtonTest, KeysSendOnReleaseOfAPressThatBeganOnTheButton) {
    const KeyCase cases[] = {
        {"Space while A is held",
         {Key(WM_KEYDOWN, 'A'), Key(WM_KEYDOWN, VK_SPACE), Key(WM_KEYUP, VK_SPACE),
          Key(WM_KEYUP, 'A')},
         1},
        {"Enter released twice",
         {Key(WM_KEYDOWN, VK_RETURN), Key(WM_KEYUP, VK_RETURN), Key(WM_KEYUP, VK_RETURN)},
         1},
        {"a release without a press", {Key(WM_KEYUP, VK_RETURN), Key(WM_KEYUP, VK_SPACE)}, 0},
        {"another key", {Key(WM_KEYDOWN, 'A'), Key(WM_KEYUP, 'A')}, 0},
        {"the stylus lifted", {Key(WM_LBUTTONUP, 0)}, 1},
        {"the stylus down and up", {Key(WM_LBUTTONDOWN, 0), Key(WM_LBUTTONUP, 0)}, 1},
        {"the stylus lifted twice", {Key(WM_LBUTTONUP, 0), Key(WM_LBUTTONUP, 0)}, 2},
    };
    for (const KeyCase& c : cases) {
        Play(c.input);
        EXPECT_EQ(DialogCommands(), std::vector<WPARAM>(c.commands, kButton)) << c.name;
    }
}

// A label longer than the button keeps is cut to 49 characters.
TEST_F(PushButtonTest, ALabelIsCutToFortyNineCharacters) {
    std::u16string sixty(60, u'x');
    for (int i = 0; i < 50; ++i) pendingButtonLabel[i] = sixty[size_t(i)];  // no terminator
    pendingButtonId = 7;
    HWND parent = CreateWindowExW(0, u"static", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND button = CreateWindowExW(0, u"MyButton", u"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    auto* text = static_cast<const WCHAR*>(GetPropW(button, u"Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), sixty.substr(0, 49));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(GetPropW(button, u"ID")), 7u);
    DestroyWindow(parent);
}

// The action key, pressed as a person does: on the button it is the button's
// and the dialog's default (IDOK) does not happen; on an edit field it is.
TEST_F(PushButtonTest, EnterOnTheButtonIsNotTheDialogsDefault) {
    for (bool onField : {false, true}) {
        g_seen.Clear();
        g_focusField = onField;
        hw::test::RunDialog(Procedure, [&](HWND) {
            std::string out;
            device.Emuctl({"key", "action"}, &out);
            hw::test::WaitUntil([] { return !DialogCommands().empty(); }, 2);
            Sleep(100);
        });
        EXPECT_EQ(DialogCommands(), std::vector<WPARAM>{onField ? WPARAM(IDOK) : kButton})
            << (onField ? "on the field" : "on the button");
    }
}

// A tap on the button takes the focus and sends the command.
TEST_F(PushButtonTest, ATapFocusesTheButtonAndSends) {
    g_focusField = true;
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, kButton), &r);
        std::string out;
        device.Emuctl({"tap", std::to_string(r.left + 10), std::to_string(r.top + 10)}, &out);
        hw::test::WaitUntil([] { return !DialogCommands().empty(); }, 2);
        Sleep(100);
    });
    EXPECT_EQ(DialogCommands(), std::vector<WPARAM>{kButton});
    // Around the tap the button may paint and be asked for its code.
    const unsigned optional = hw::test::kOptional | hw::test::kAnyOrder;
    EXPECT_TRUE(
        hw::test::MatchesSequence(ButtonMessages(), {{.message = WM_GETDLGCODE, .flags = optional},
                                                     {.message = WM_PAINT, .flags = optional},
                                                     {WM_LBUTTONDOWN, "button"},
                                                     {WM_SETFOCUS, "button"},
                                                     {.message = WM_PAINT, .flags = optional},
                                                     {WM_LBUTTONUP, "button"},
                                                     {.message = WM_PAINT, .flags = optional},
                                                     {.message = WM_COMMAND, .flags = optional},
                                                     {.message = WM_PAINT, .flags = optional},
                                                     {WM_KILLFOCUS, "button", 0}}));
}

LRESULT CALLBACK Sheet(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The button's three looks on a plain window: normal, pressed (a key held on
// it) and focused (the focus rectangle inside the frame).
TEST_F(PushButtonTest, LooksLikeTheGoldenPicture) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Sheet;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = u"ButtonSheet";
    UnregisterClassW(u"ButtonSheet", nullptr);
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND sheet = CreateWindowExW(0, u"ButtonSheet", u"Buttons", WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                 nullptr, nullptr, nullptr);
    SetForegroundWindow(sheet);
    HWND normal = MakeButton(sheet, u"Numbers", 1, 40);
    HWND pressed = MakeButton(sheet, u"Pressed", 2, 72);
    HWND focused = MakeButton(sheet, u"Focused", 3, 104);
    ASSERT_TRUE(normal && pressed && focused);
    SetPropW(pressed, u"bKeyDown", reinterpret_cast<HANDLE>(1));
    InvalidateRect(pressed, nullptr, TRUE);
    SetFocus(focused);
    hw::test::PumpUntil([] { return false; }, 0.2);
    std::filesystem::path file = device.Dir() / "buttons.png";
    std::string out, error;
    ASSERT_EQ(device.Emuctl({"screenshot", file.string()}, &out), 0) << out;
    auto body = hw::test::BelowStatusBar(file, 26, error);
    ASSERT_TRUE(body) << error;
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*body, "push_button_240x320"));
    DestroyWindow(sheet);
}

}  // namespace
