// Static and button controls: what a click sends, check boxes by keys and
// taps, and how each looks in its states.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dialog_runner.h"
#include "gdi/golden_check.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// Gathers one entry per BN_CLICKED from a control, as "clicked <id> check <state>". The click test
// clears it first, so the comparison sees only that run's clicks.
std::vector<std::string> g_commands;

// kManual is a plain BS_CHECKBOX, which does not toggle itself when clicked. This is why the test
// expects it to report check 0 after a tap.
enum { kCheck = 100, kPush = 101, kManual = 102, kDisabled = 103 };

// Creates a 200 by 20 child at x 4 and the given y. The id is passed through the HMENU argument,
// which for a child window is its control id.
HWND Make(HWND parent, LPCWSTR cls, LPCWSTR text, DWORD style, int id, int y) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 4, y, 200, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// Stacks the four buttons 24 pixels apart at y 4, 28, 52 and 76, and disables the last one.
INT_PTR Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            Make(dialog, u"button", u"Lock the keys", BS_AUTOCHECKBOX | WS_TABSTOP, kCheck, 4);
            Make(dialog, u"button", u"Apply", BS_PUSHBUTTON | WS_TABSTOP, kPush, 28);
            Make(dialog, u"button", u"By hand", BS_CHECKBOX | WS_TABSTOP, kManual, 52);
            HWND off = Make(dialog, u"button", u"Off", BS_PUSHBUTTON | WS_TABSTOP, kDisabled, 76);
            EnableWindow(off, FALSE);
            SetFocus(GetDlgItem(dialog, kCheck));
            // Returning FALSE after SetFocus keeps the dialog manager from moving the focus to a
            // control of its own choice.
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            // A nonzero lParam means a control sent the notification, not a menu or accelerator.
            // The check state is read after the click, so the auto check box reports its new
            // state. The push button always reads 0.
            if (HIWORD(wParam) == BN_CLICKED && lParam)
                g_commands.push_back("clicked " + std::to_string(LOWORD(wParam)) + " check " +
                                     std::to_string(IsDlgButtonChecked(dialog, LOWORD(wParam))));
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

// The taps are dialog y plus the 26-pixel bar. For example, 40 - 26 = 14 falls on the check box (4
// to 24), 88 - 26 = 62 on the hand box (52 to 72), and 112 - 26 = 86 on the disabled button (76 to
// 96).
TEST(ButtonTest, ClicksByKeysAndTapsReachTheDialog) {
    TestDevice device;
    device.StartHost();
    g_commands.clear();
    hw::test::RunDialog(Procedure, [&](HWND) {
        std::string out;
        // The dialog sits below the 26-pixel status bar; its controls at y 4, 28, 52, 76.
        for (auto args : std::vector<std::vector<std::string>>{
                 {"key", "action"},        // the focused auto check box: checked
                 {"key", "down"},          // to the push button
                 {"key", "action"},        // clicks it
                 {"tap", "20", "40"},      // the check box again: unchecked
                 {"tap", "20", "88"},      // the hand-checked box: clicked, stays unchecked
                 {"tap", "20", "112"}}) {  // the disabled button: nothing
            // Emuctl's result is ignored here, because the recorded commands are what the test
            // checks.
            device.Emuctl(args, &out);
        }
    });
    // Six inputs give four entries: "key down" only moves the focus, and the disabled button sends
    // nothing.
    EXPECT_EQ(g_commands, (std::vector<std::string>{"clicked 100 check 1", "clicked 101 check 0",
                                                    "clicked 100 check 0", "clicked 102 check 0"}));
}

// A bitmap static takes its picture at run time; each STM_SETIMAGE answers the
// picture it had.
TEST(StaticTest, SetImageAnswersThePreviousPicture) {
    TestDevice device;
    device.StartHost();
    HWND picture = CreateWindowExW(0, u"static", u"", WS_VISIBLE | SS_BITMAP, 0, 0, 14, 14, nullptr,
                                   nullptr, nullptr, nullptr);
    HBITMAP first = LoadBitmapW(nullptr, MAKEINTRESOURCEW(108));
    HBITMAP second = LoadBitmapW(nullptr, MAKEINTRESOURCEW(109));
    ASSERT_TRUE(first && second);
    // The first STM_SETIMAGE answers 0 because the static had no picture before.
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)),
              0);
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(second));
    DestroyWindow(picture);
    // The bitmaps are deleted only after the window that showed them is destroyed.
    DeleteObject(first);
    DeleteObject(second);
}

// Passes everything to DefWindowProcW, so the background is painted with the class brush.
LRESULT Sheet(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The parameter is the screen's (width, height).
class ButtonLook : public ::testing::TestWithParam<std::pair<int, int>> {};

// Each control in its states on a plain window, in the system font scaled to
// the screen: static left, centred and right; check boxes unchecked, checked,
// focused and disabled; push buttons normal and disabled; a group box.
TEST_P(ButtonLook, MatchesTheGoldenPicture) {
    auto [width, height] = GetParam();
    hw::DeviceConfig config;
    config.screenWidth = width;
    config.screenHeight = height;
    TestDevice device(config);
    device.StartHost();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Sheet;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = u"Sheet";
    // RegisterClassW fails for a class that is already registered. Unregistering first lets each
    // size in the suite register "Sheet" again.
    UnregisterClassW(u"Sheet", nullptr);
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND sheet = CreateWindowExW(0, u"Sheet", u"Controls", WS_VISIBLE, 0, 0, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
    SetForegroundWindow(sheet);
    // The status bar scales as 26 pixels per 240 of width. For 240x320, row = 320/12 + 2 = 28 and
    // y = 26 + 4 = 30. For 176x220, row = 20 and y = 4576/240 + 4 = 23.
    int row = height / 12 + 2, y = width * 26 / 240 + 4;
    LOGFONTW lf{};
    // A negative lfHeight asks for a character height in pixels. For a row of 28 that is -(56/3) =
    // -18.
    lf.lfHeight = -(row * 2 / 3);
    HFONT font = CreateFontIndirectW(&lf);
    struct Item {
        LPCWSTR cls;
        LPCWSTR text;
        DWORD style;
        bool check, disable, focus;
    };
    const Item items[] = {
        {u"static", u"Left text", SS_LEFT, false, false, false},
        {u"static", u"Centred", SS_CENTER, false, false, false},
        {u"static", u"Right", SS_RIGHT, false, false, false},
        {u"button", u"Unchecked", BS_AUTOCHECKBOX, false, false, false},
        {u"button", u"Checked", BS_AUTOCHECKBOX, true, false, false},
        {u"button", u"Focused", BS_AUTOCHECKBOX, true, false, true},
        {u"button", u"Disabled", BS_AUTOCHECKBOX, true, true, false},
        {u"button", u"Push", BS_PUSHBUTTON, false, false, false},
        {u"button", u"Not now", BS_PUSHBUTTON, false, true, false},
    };
    int id = 200;
    for (const Item& item : items) {
        // Each control is row - 2 pixels tall and width - 8 wide, so neighbours stay 2 pixels
        // apart. Ids run from 200 to 208.
        HWND control = CreateWindowExW(
            0, item.cls, item.text, WS_CHILD | WS_VISIBLE | item.style, 4, y, width - 8, row - 2,
            sheet, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), nullptr, nullptr);
        // FALSE skips the immediate redraw; the message pump below paints everything.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (item.check) SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        if (item.disable) EnableWindow(control, FALSE);
        if (item.focus) SetFocus(control);
        y += row;
    }
    // The group box fills the rest of the screen down to 4 pixels above the bottom. At 240x320, y
    // = 30 + 9 × 28 = 282, so its height is 320 - 282 - 4 = 34.
    HWND group = CreateWindowExW(0, u"button", u"Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 4, y,
                                 width - 8, height - y - 4, sheet, nullptr, nullptr, nullptr);
    SendMessageW(group, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MSG msg;
    // Twenty rounds of draining messages with a 5 ms sleep between them let the paints finish
    // before the screenshot.
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(5);
    }
    std::filesystem::path file = device.Dir() / "controls.png";
    std::string out, error;
    ASSERT_EQ(device.Emuctl({"screenshot", file.string()}, &out), 0) << out;
    // Crops the same scaled status-bar height that the layout started below.
    auto body = hw::test::BelowStatusBar(file, width * 26 / 240, error);
    ASSERT_TRUE(body) << error;
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(
        *body, "buttons_" + std::to_string(width) + "x" + std::to_string(height)));
    DestroyWindow(sheet);
    DeleteObject(font);
}

// The name generator turns each pair into a test name such as "240x320", which matches the
// golden's suffix.
INSTANTIATE_TEST_SUITE_P(Sizes, ButtonLook,
                         ::testing::Values(std::pair{176, 220}, std::pair{240, 320},
                                           std::pair{480, 640}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
