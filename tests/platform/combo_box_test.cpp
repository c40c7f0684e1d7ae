// The drop-down combo box in a dialog: opened and closed by keys and taps, the
// choice made with the d-pad or left and right, and what its parent hears.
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

// Collects "drop", "close" and "change <selection>" in the order the combo box notifies its
// parent.
std::vector<std::string> g_heard;
enum { kCheck = 300, kCombo = 301 };

// The static at y 52 lies under where the open list drops down from the combo at y 28.
INT_PTR Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            CreateWindowExW(0, u"button", u"Lock",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 4, 200, 20,
                            dialog, reinterpret_cast<HMENU>(kCheck), nullptr, nullptr);
            HWND combo = CreateWindowExW(
                0, u"combobox", u"",
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 4, 28, 200, 200,
                dialog, reinterpret_cast<HMENU>(kCombo), nullptr, nullptr);
            // The list is unsorted, so the items keep their insertion order: Back 0, Left 1, Up 2,
            // Right 3, Down 4.
            for (const char16_t* key : {u"Back", u"Left", u"Up", u"Right", u"Down"})
                SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
            // With -1 the search covers the whole list for an item beginning with "ri", which
            // selects Right (3).
            SendMessageW(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"ri"));
            CreateWindowExW(0, u"static", u"Under the list", WS_CHILD | WS_VISIBLE, 4, 52, 200, 20,
                            dialog, nullptr, nullptr, nullptr);
            // Returning TRUE lets the dialog manager focus the first tab stop, the check box.
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kCombo) {
                // The selection is read when the notification arrives, so "change" records the new
                // choice.
                int sel = int(SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0));
                switch (HIWORD(wParam)) {
                    case CBN_DROPDOWN:
                        g_heard.push_back("drop");
                        break;
                    case CBN_CLOSEUP:
                        g_heard.push_back("close");
                        break;
                    case CBN_SELCHANGE:
                        g_heard.push_back("change " + std::to_string(sel));
                        break;
                }
            }
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

TEST(ComboBoxTest, KeysOpenChooseAndCloseTheList) {
    TestDevice device;
    device.StartHost();
    g_heard.clear();
    // -2 cannot be confused with CB_ERR (-1) or any index.
    int selected = -2;
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        std::string out;
        // Keys: down moves the focus to the combo, action opens it, two downs move 3→4→0, and
        // action closes it and commits. Then right gives 1, action opens it again, and back closes
        // it with no change.
        for (const char* key :
             {"down", "action", "down", "down", "action", "right", "action", "back"})
            device.Emuctl({"key", key}, &out);
        // Keys arrive asynchronously, so the test waits for the final choice before reading it.
        hw::test::WaitUntil(
            [&] { return SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0) == 1; });
        selected = int(SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0));
    });
    // Starts on "Right" (3); opened there, two down go round to "Back" (0); right
    // gives "Left" (1); opened and closed with Back, nothing changes.
    EXPECT_EQ(g_heard,
              (std::vector<std::string>{"drop", "close", "change 0", "change 1", "drop", "close"}));
    EXPECT_EQ(selected, 1);
}

TEST(ComboBoxTest, TapsOpenTheListAndChooseARow) {
    TestDevice device;
    device.StartHost();
    g_heard.clear();
    int selected = -2, openHeight = 0, closedHeight = 0;
    std::filesystem::path shot;
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, kCombo);
        RECT closed;
        GetWindowRect(combo, &closed);
        closedHeight = closed.bottom - closed.top;
        std::string out;
        // Each list row is taken to be as tall as the closed box.
        int x = closed.left + 20, row = closedHeight;
        device.Emuctl({"tap", std::to_string(x), std::to_string(closed.top + row / 2)}, &out);
        hw::test::WaitUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; });
        RECT open;
        GetWindowRect(combo, &open);
        openHeight = open.bottom - open.top;
        shot = device.Dir() / "open.png";
        device.Emuctl({"screenshot", shot.string()}, &out);
        // The third row of the list: "Up".
        int y = closed.top + row + 1 + 2 * row + row / 2;
        device.Emuctl({"tap", std::to_string(x), std::to_string(y)}, &out);
        hw::test::WaitUntil([&] { return SendMessageW(combo, CB_GETCURSEL, 0, 0) == 2; });
        selected = int(SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0));
    });
    EXPECT_EQ(g_heard, (std::vector<std::string>{"drop", "close", "change 2"}));
    EXPECT_EQ(selected, 2);
    // The open height is the closed box plus five rows plus 2 pixels, so a closed height of 20
    // gives 122.
    EXPECT_EQ(openHeight, closedHeight * 6 + 2) << "open, the list shows all five items";
    std::string error;
    // 26 is the status bar at the default 240-pixel width, matching the golden's name.
    auto body = hw::test::BelowStatusBar(shot, 26, error);
    ASSERT_TRUE(body) << error;
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*body, "combo_open_240x320"));
}

TEST(ComboBoxTest, MessagesKeepTheChoiceWhereItBelongs) {
    TestDevice device;
    device.StartHost();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ComboHost";
    UnregisterClassW(u"ComboHost", nullptr);
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND top = CreateWindowExW(0, u"ComboHost", u"", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                               nullptr);
    // The combo is sorted and never shown, so only its messages are under test.
    HWND combo = CreateWindowExW(0, u"combobox", u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0,
                                 100, 100, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(combo);
    auto add = [&](const char16_t* t) {
        return SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    };
    EXPECT_EQ(add(u"pear"), 0);
    // "apple" sorts before "pear", takes index 0 and pushes pear to 1.
    EXPECT_EQ(add(u"apple"), 0);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);  // "pear"
    // Adding fig gives apple, fig, pear, so the selected pear moves from 1 to 2.
    EXPECT_EQ(add(u"fig"), 1) << "sorted";
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2) << "the choice moves with its item";
    WCHAR text[16];
    // The answer is the text's length without its terminator.
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_EQ(std::u16string(text), u"pear");
    // Index 7 is past the three items.
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
    // Deleting apple answers the remaining count, 2, and pear's selection shifts down to 1.
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"x")),
              CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "a failed search keeps the choice";
    // An out-of-range CB_SETCURSEL fails and clears the selection, as the next line shows.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    DestroyWindow(top);
}

}  // namespace
