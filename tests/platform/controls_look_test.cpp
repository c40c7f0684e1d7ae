// Golden pictures of the controls at the three screen sizes: every control
// in its states on a plain window (normal, disabled, read-only, password,
// selected text in the focused field, an open list), and a full-screen dialog
// built as the program builds its dialogs, with a focused time picker, its
// soft-key bar and the popup menu open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "device_config.h"
#include "dialog_runner.h"
#include "gdi/golden_check.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// Builds every standard control in several states on a plain top-level window, and a full-screen
// dialog with its menu bar and popup open, on a device host started at each of three screen sizes.
// Each test screenshots the device through emuctl and compares the part below the status bar with
// a golden picture named like "controls_240x320". SetUp fills the global g_sheet with the size, a
// row height and a font derived from the screen height. Make, SampleDialog and ExpectGolden all
// read g_sheet, so SetUp must run before any control is built. Pump lets the controls paint before
// the shot is taken.
struct Size {
    int width, height;
};

// Joins the label and the size into the golden picture's name: Name("dialog", {176, 220}) gives
// "dialog_176x220".
std::string Name(const char* what, Size s) {
    return std::string(what) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The picture's size and the font and row height the controls get.
struct Sheet {
    Size size;
    // Height in pixels of one control row; each row of controls moves y down by this much.
    int row;
    // Created in SetUp and deleted in TearDown; the controls only use it and never own it.
    HFONT font;
};
// Shared by the fixture, the free helpers and the dialog procedure, which has no other way to
// reach the fixture.
Sheet g_sheet;

// The id travels in the HMENU slot, as child windows take it; static labels pass -1. The font is
// applied with FALSE, so it takes effect at the control's next paint rather than forcing a redraw
// now.
HWND Make(HWND parent, LPCWSTR cls, LPCWSTR text, DWORD style, int x, int y, int w, int h, int id) {
    HWND control =
        CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(g_sheet.font), FALSE);
    return control;
}

// Sets the format first, so the time is then shown in that format.
void SetTime(HWND picker, LPCWSTR format, SYSTEMTIME time) {
    SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format));
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

// Items are appended in the order given, so `selected` is a zero-based index into that list.
void AddItems(HWND combo, std::initializer_list<LPCWSTR> items, int selected) {
    for (LPCWSTR item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(combo, CB_SETCURSEL, WPARAM(selected), 0);
}

// Default handling only; the sheet's window exists just to hold the controls.
LRESULT SheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Twenty rounds of draining the thread's queue with 5 ms pauses, about 100 ms in all, so the new
// controls, the opened list and the selection are painted before the screenshot.
void Pump() {
    MSG msg;
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(5);
    }
}

// Parameterised on the screen size; each test gets its own device started at that size.
class ControlsLook : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        Size s = GetParam();
        hw::DeviceConfig config;
        config.screenWidth = s.width;
        config.screenHeight = s.height;
        device_ = std::make_unique<TestDevice>(config);
        device_->StartHost();
        LOGFONTW lf{};
        g_sheet.size = s;
        // For 320 pixels of height: 320 / 14 = 22, plus 2 gives a 24-pixel row.
        g_sheet.row = s.height / 14 + 2;
        // A negative lfHeight asks for a character height; a 24-pixel row gives -(72 / 5) = -14.
        lf.lfHeight = -(g_sheet.row * 3 / 5);
        g_sheet.font = CreateFontIndirectW(&lf);
    }
    // The font is deleted before the device is reset.
    void TearDown() override {
        DeleteObject(g_sheet.font);
        device_.reset();
    }

    // The screen below the status bar matches the golden picture `name`.
    void ExpectGolden(const std::filesystem::path& shot, const std::string& name) {
        std::string error;
        // Cuts off the status bar at the height BarHeight gives for this size; on failure the
        // ASSERT stops the check before any golden comparison.
        auto body = hw::test::BelowStatusBar(
            shot, hw::BarHeight(g_sheet.size.width, g_sheet.size.height), error);
        ASSERT_TRUE(body) << error;
        EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*body, name));
    }

    std::unique_ptr<TestDevice> device_;
};

TEST_P(ControlsLook, EveryControlInItsStates) {
    Size s = GetParam();
    WNDCLASSW wc{};
    wc.lpfnWndProc = SheetProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = u"Sheet";
    // The class outlives a single test in the process, and RegisterClassW fails for a name that is
    // still registered, so each size clears it first.
    UnregisterClassW(u"Sheet", nullptr);
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND sheet = CreateWindowExW(0, u"Sheet", u"Controls", WS_VISIBLE, 0, 0, s.width, s.height,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(sheet);
    // A 4-pixel margin on each side, and two columns 4 pixels apart: at width 240, w = 232 and
    // half = 114.
    int row = g_sheet.row, x = 4, w = s.width - 8, half = (w - 4) / 2;
    // Rows start 4 pixels below the status bar; control ids count up from 300.
    int y = hw::BarHeight(s.width, s.height) + 4, id = 300;
    // Returns the current row's y and moves y to the next row. A second control on the same row
    // therefore uses y - row: with y = 30 and row = 24, next() gives 30, and the partner gets 54 -
    // 24 = 30.
    auto next = [&] { return (y += row) - row; };

    // The height given to a drop-down list covers its open list; when closed it shows one row.
    AddItems(Make(sheet, u"combobox", u"", CBS_DROPDOWNLIST, x, next(), half, row * 4, id++),
             {u"Daily", u"Weekly"}, 0);
    HWND off =
        Make(sheet, u"combobox", u"", CBS_DROPDOWNLIST, x + half + 4, y - row, half, row * 4, id++);
    AddItems(off, {u"Daily", u"Weekly"}, 1);
    EnableWindow(off, FALSE);

    Make(sheet, u"edit", u"Plain text", WS_BORDER, x, next(), half, row - 2, id++);
    Make(sheet, u"edit", u"1234", WS_BORDER | ES_PASSWORD, x + half + 4, y - row, half, row - 2,
         id++);
    Make(sheet, u"edit", u"Read only", WS_BORDER | ES_READONLY, x, next(), half, row - 2, id++);
    EnableWindow(
        Make(sheet, u"edit", u"Disabled", WS_BORDER, x + half + 4, y - row, half, row - 2, id++),
        FALSE);
    HWND selected = Make(sheet, u"edit", u"Selected text", WS_BORDER | ES_AUTOHSCROLL, x, next(), w,
                         row - 2, id++);

    HWND buddy = Make(sheet, u"edit", u"", WS_BORDER | ES_NUMBER, x, next(), half, row - 2, id++);
    // Position, size and range: 42 in 0 to 99. UDS_ALIGNRIGHT places the arrows against the
    // buddy's right edge, so x and y are 0, and UDS_SETBUDDYINT writes 42 into the buddy.
    CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0,
                        0, row, row - 2, sheet, id++, nullptr, buddy, 99, 0, 42);

    HWND time = Make(sheet, DATETIMEPICK_CLASSW, u"", WS_BORDER | DTS_UPDOWN, x, next(), half,
                     row - 2, id++);
    // Field order is year, month, day of week, day, hour, minute, second, milliseconds, so this is
    // 16 December 2026, 07:30.
    SetTime(time, u"HH:mm", SYSTEMTIME{2026, 12, 3, 16, 7, 30, 0, 0});
    HWND date = Make(sheet, DATETIMEPICK_CLASSW, u"", WS_BORDER | DTS_UPDOWN, x + half + 4, y - row,
                     half, row - 2, id++);
    SetTime(date, u"yyy-M-d", SYSTEMTIME{2026, 12, 3, 16, 7, 30, 0, 0});
    EnableWindow(date, FALSE);

    // Last, a list opened over the empty rows below it.
    HWND open = Make(sheet, u"combobox", u"", CBS_DROPDOWNLIST, x, next(), w, row * 4, id++);
    AddItems(open, {u"Flight mode", u"Silent", u"Vibrate"}, 1);
    // Opens the list of the last control, which covers the empty rows below it.
    SendMessageW(open, CB_SHOWDROPDOWN, TRUE, 0);

    SetFocus(selected);
    // Selects characters 0 to 8, the word "Selected".
    SendMessageW(selected, EM_SETSEL, 0, 8);
    Pump();
    std::filesystem::path shot = device_->Dir() / "controls.png";
    std::string out;
    // The screenshot is taken by emuctl from the device, not from this process; a non-zero exit
    // stops the test.
    ASSERT_EQ(device_->Emuctl({"screenshot", shot.string()}, &out), 0) << out;
    ExpectGolden(shot, Name("controls", s));
    DestroyWindow(sheet);
}

// Control ids 400 to 406, one per dialog control, in this order.
enum { kKind = 400, kFrom, kTo, kWeekdays, kNote, kVolume, kVolumeArrows };

// Lays out the controls in WM_INITDIALOG only after SHInitDialog has sized the dialog and the menu
// bar has been created, so GetClientRect measures the space the rows must fit.
INT_PTR SampleDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog,
                               SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
            SHInitDialog(&info);
            SHMENUBARINFO bar{};
            bar.cbSize = sizeof(bar);
            bar.hwndParent = dialog;
            bar.nToolBarId = 300;
            SHCreateMenuBar(&bar);
            RECT r;
            GetClientRect(dialog, &r);
            // The labels take a third of the width and the controls take the rest.
            int row = g_sheet.row, w = r.right - 8, label = w / 3, y = 4;
            Make(dialog, u"static", u"Kind", 0, 4, y, label, row - 2, -1);
            AddItems(Make(dialog, u"combobox", u"", CBS_DROPDOWNLIST | WS_TABSTOP, 4 + label, y,
                          w - label, row * 4, kKind),
                     {u"Flight mode", u"Silent", u"Vibrate"}, 1);
            y += row;
            Make(dialog, u"static", u"From", 0, 4, y, label, row - 2, -1);
            // Two pickers share what is left after the label, with a 4-pixel gap between them:
            // 22:30 to 07:00.
            int picker = (w - label - 4) / 2;
            SetTime(Make(dialog, DATETIMEPICK_CLASSW, u"", WS_BORDER | WS_TABSTOP | DTS_UPDOWN,
                         4 + label, y, picker, row - 2, kFrom),
                    u"HH:mm", SYSTEMTIME{2026, 12, 3, 16, 22, 30, 0, 0});
            SetTime(Make(dialog, DATETIMEPICK_CLASSW, u"", WS_BORDER | WS_TABSTOP | DTS_UPDOWN,
                         8 + label + picker, y, picker, row - 2, kTo),
                    u"HH:mm", SYSTEMTIME{2026, 12, 3, 16, 7, 0, 0, 0});
            y += row;
            // GetDlgCtrlID turns the new button back into its id, kWeekdays, for CheckDlgButton.
            CheckDlgButton(
                dialog,
                GetDlgCtrlID(Make(dialog, u"button", u"Weekdays only", BS_AUTOCHECKBOX | WS_TABSTOP,
                                  4, y, w, row - 2, kWeekdays)),
                BST_CHECKED);
            y += row;
            Make(dialog, u"static", u"Note", 0, 4, y, label, row - 2, -1);
            Make(dialog, u"edit", u"Night", WS_BORDER | WS_TABSTOP, 4 + label, y, w - label,
                 row - 2, kNote);
            y += row;
            Make(dialog, u"static", u"Volume", 0, 4, y, label, row - 2, -1);
            HWND volume = Make(dialog, u"edit", u"", WS_BORDER | WS_TABSTOP | ES_NUMBER, 4 + label,
                               y, w - label, row - 2, kVolume);
            CreateUpDownControl(
                WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, row,
                row - 2, dialog, kVolumeArrows, nullptr, volume, 5, 0, 3);
            // Returning TRUE lets the dialog manager focus the first tab-stop control, the kind
            // list, where the test's first key press starts.
            return TRUE;
        }
        case WM_COMMAND:
            // Only IDCANCEL ends the dialog; every other command is reported as handled.
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

TEST_P(ControlsLook, AFullScreenDialogWithItsMenuOpen) {
    std::filesystem::path shot = device_->Dir() / "dialog.png";
    bool popupSeen = false;
    // The callback runs while the dialog is up; the checks on the result come after RunDialog
    // returns.
    hw::test::RunDialog(SampleDialog, [&](HWND) {
        std::string out;
        device_->Emuctl({"key", "down"}, &out);  // from the kind list to the start time
        device_->Emuctl({"key", "soft2"}, &out);
        // Waits up to about a second for the popup's window class to appear.
        for (int i = 0; i < 100 && !FindWindowW(u"menu_popup", nullptr); ++i) Sleep(10);
        popupSeen = FindWindowW(u"menu_popup", nullptr) != nullptr;
        // A short pause so the popup has painted before the screenshot.
        Sleep(50);
        device_->Emuctl({"screenshot", shot.string()}, &out);
        device_->Emuctl({"key", "back"}, &out);
    });
    EXPECT_TRUE(popupSeen);
    ExpectGolden(shot, Name("dialog", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ControlsLook,
                         ::testing::Values(Size{176, 220}, Size{240, 320}, Size{480, 640}),
                         [](const auto& info) {
                             // Names each instance by its size, such as "240x320".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
