// The up-down control with its buddy edit field: the number shown in the
// buddy, the buddy's arrow keys and taps on the arrows stepping it within the
// range, its place at the buddy's right edge, and what UDM_GETPOS reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_runner.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// Each edit field's id is followed by the id of its up-down control, so the test reaches the
// number through the field and the position through the control.
enum { kCountField = 500, kCount = 501, kHoursField = 502, kHours = 503 };
// UDS_SETBUDDYINT writes each position into the buddy as text, UDS_ALIGNRIGHT puts the arrows at
// the buddy's right edge, UDS_ARROWKEYS lets the buddy's arrow keys step, and UDS_HORZ makes the
// control report through WM_HSCROLL, which Procedure records.
constexpr DWORD kUpDownStyle = WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                               UDS_ARROWKEYS | UDS_HORZ | UDS_NOTHOUSANDS;
// Positions from each WM_HSCROLL, in arrival order; it is global, so the test clears it before
// running the dialog.
std::vector<int> g_scrolled;

// Makes a digits-only edit, 200 wide at x 10, whose id travels in the HMENU slot as a child's id
// does; `style` adds to the common flags.
HWND Field(HWND dialog, int id, DWORD style, int y) {
    return CreateWindowExW(0, u"edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NUMBER | style,
                           10, y, 200, 20, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

INT_PTR Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            // The shell sets the dialog up before any control is made.
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            HWND count = Field(dialog, kCountField, ES_READONLY, 10);
            // Range 2 to 255 with a start of 0, below the range, so the buddy first shows "2"; the
            // control is asked for x 200 width 20, and the test expects it to end at 210 with the
            // field narrowed to meet its left edge.
            CreateUpDownControl(kUpDownStyle, 200, 10, 20, 20, dialog, kCount, nullptr, count, 255,
                                2, 0);
            HWND hours = Field(dialog, kHoursField, 0, 40);
            // Range 0 to 32767 starting at 7, and this field is writable, so the test can type
            // into it.
            CreateUpDownControl(kUpDownStyle, 200, 40, 20, 20, dialog, kHours, nullptr, hours,
                                32767, 0, 7);
            return TRUE;
        }
        case WM_HSCROLL:
            // The new position is in the high word; going through short keeps a negative position
            // negative.
            g_scrolled.push_back(int(short(HIWORD(wParam))));
            return TRUE;
        case WM_COMMAND:
            // Only IDCANCEL ends the dialog; every WM_COMMAND is answered as handled.
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

TEST(UpDownTest, StepsTheBuddysNumberWithinTheRange) {
    TestDevice device;
    device.StartHost();
    g_scrolled.clear();
    std::vector<std::u16string> shown;
    LRESULT countPos = 0, hoursPos = 0, invalid = 0;
    RECT field{}, arrows{};
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        std::string out;
        shown.push_back(hw::test::DialogItemText(
            dialog, kCountField));  // a position below the range shows its low end
        // Three steps up from 2 give 3, 4 and 5, each reported.
        for (int i = 0; i < 3; ++i) device.Emuctl({"key", "right"}, &out);
        shown.push_back(hw::test::DialogItemTextOnce(dialog, kCountField, u"5"));
        // Five steps down from 5: 4, 3 and 2 are reported, and the last two presses at the low end
        // change and report nothing.
        for (int i = 0; i < 5; ++i) device.Emuctl({"key", "left"}, &out);
        shown.push_back(hw::test::DialogItemTextOnce(dialog, kCountField, u"2"));
        countPos = SendDlgItemMessageW(dialog, kCount, UDM_GETPOS, 0, 0);

        // The focus moves from the count field to the hours field.
        device.Emuctl({"key", "down"}, &out);
        // The dialog selects the field's "7" as it gives it the focus: typing
        // replaces it.
        device.Emuctl({"type", "75"}, &out);
        // The control starts from the typed 75, so one step gives 76.
        device.Emuctl({"key", "right"}, &out);
        GetWindowRect(GetDlgItem(dialog, kHoursField), &field);
        GetWindowRect(GetDlgItem(dialog, kHours), &arrows);
        // A tap 3 pixels in from the arrows' right end, on the upper arrow of the horizontal pair,
        // steps 76 to 77.
        device.Emuctl({"tap", std::to_string(arrows.right - 3), std::to_string(arrows.top + 5)},
                      &out);
        shown.push_back(hw::test::DialogItemTextOnce(dialog, kHoursField, u"77"));
        hoursPos = SendDlgItemMessageW(dialog, kHours, UDM_GETPOS, 0, 0);
        // With the buddy empty, UDM_GETPOS has no number to read.
        SetDlgItemTextW(dialog, kHoursField, u"");
        invalid = SendDlgItemMessageW(dialog, kHours, UDM_GETPOS, 0, 0);
    });
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"2", u"5", u"2", u"77"}));
    EXPECT_EQ(countPos, 2);
    EXPECT_EQ(hoursPos, 77);
    EXPECT_EQ(LOWORD(invalid), 77) << "an empty field keeps the last position";
    EXPECT_NE(HIWORD(invalid), 0) << "and says the field holds none";
    // Count 3, 4, 5 then 4, 3, 2; hours 76 from the key and 77 from the tap; the typed 75 reports
    // nothing.
    EXPECT_EQ(g_scrolled, (std::vector<int>{3, 4, 5, 4, 3, 2, 76, 77}));
    EXPECT_EQ(arrows.left, field.right) << "the arrows sit at the field's right edge";
    EXPECT_EQ(arrows.right, 10 + 200) << "within the field's first width";
}

}  // namespace
