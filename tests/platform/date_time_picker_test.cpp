// The date-time picker in a dialog: display formats with fixed text, digits
// typed into its fields, its arrows, the d-pad, and the DTN_DATETIMECHANGE
// notifications that carry each change the user makes (and none for a time
// the program sets).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_runner.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// Runs a dialog with two date-time pickers on a device host and drives them with emuctl input
// (typed digits, keys and a tap). The tests check the text the pickers show, the times they hold
// and the DTN_DATETIMECHANGE notifications the dialog receives. Procedure records each
// notification in the globals g_changes and g_senders, so each test clears them before RunDialog
// and reads them after it returns. The first picker shows an "HH:mm" time. The second picker's
// format quotes the year and month as fixed text, leaving the day as its only field. A last test
// checks the record size InitCommonControlsEx accepts.
enum { kStart = 1013, kDate = 1112 };

// One notification, cut down to the sender's id and the fields down to the minute; the defaulted
// == lets whole vectors of them be compared.
struct Change {
    UINT_PTR id;
    WORD year, month, day, hour, minute;
    bool operator==(const Change&) const = default;
};
std::vector<Change> g_changes;
// Kept in step with g_changes: entry i is the window that sent change i.
std::vector<HWND> g_senders;

HWND Picker(HWND dialog, int id, int y) {
    return CreateWindowExW(0, DATETIMEPICK_CLASSW, u"",
                           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | DTS_UPDOWN, 10, y, 120,
                           24, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                           nullptr);
}

INT_PTR Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            HWND start = Picker(dialog, kStart, 10);
            SendMessageW(start, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"HH:mm"));
            // 16 December 2026, 07:05, given to both pickers; the day of week is left 0.
            SYSTEMTIME time{2026, 12, 0, 16, 7, 5, 0, 0};
            SendMessageW(start, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
            // A monthly rule: only the day can change.
            HWND date = Picker(dialog, kDate, 50);
            WCHAR format[32];
            // Produces "'2026-12-'d": the quoted part is shown as it stands, and d is the day
            // without a leading zero, so the picker shows "2026-12-16".
            wsprintfW(format, u"'%d-%d-'d", 2026, 12);
            SendMessageW(date, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format));
            SendMessageW(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
            return TRUE;
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Any other notification returns FALSE, to get default handling.
            if (header->code != DTN_DATETIMECHANGE) return FALSE;
            auto* change = reinterpret_cast<NMDATETIMECHANGE*>(lParam);
            // Every recorded change must carry GDT_VALID.
            EXPECT_EQ(change->dwFlags, DWORD(GDT_VALID));
            EXPECT_EQ(UINT_PTR(wParam), header->idFrom);
            g_senders.push_back(header->hwndFrom);
            g_changes.push_back(Change{header->idFrom, change->st.wYear, change->st.wMonth,
                                       change->st.wDay, change->st.wHour, change->st.wMinute});
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

// Uses EXPECT rather than ASSERT so the callback goes on; if the picker does not answer GDT_VALID,
// the zeroed time is returned.
SYSTEMTIME TimeOf(HWND dialog, int id) {
    SYSTEMTIME time{};
    EXPECT_EQ(
        SendDlgItemMessageW(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)),
        GDT_VALID);
    return time;
}

TEST(DateTimePickerTest, DigitsArrowsAndKeysChangeTheFieldsAndTellTheParent) {
    TestDevice device;
    device.StartHost();
    g_changes.clear();
    g_senders.clear();
    std::vector<std::u16string> shown;
    SYSTEMTIME start{}, date{};
    HWND startPicker = nullptr, datePicker = nullptr;
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        std::string out;
        startPicker = GetDlgItem(dialog, kStart);
        datePicker = GetDlgItem(dialog, kDate);
        shown.push_back(hw::test::DialogItemText(dialog, kStart));
        shown.push_back(hw::test::DialogItemText(dialog, kDate));
        // The first picker has the focus: the hour is typed, then the minute.
        device.Emuctl({"type", "2345"}, &out);
        shown.push_back(hw::test::DialogItemTextOnce(dialog, kStart, u"23:45"));
        // Back to the hour, and one step up with the arrow button: 23 wraps to 0.
        device.Emuctl({"key", "left"}, &out);
        RECT picker;
        GetWindowRect(startPicker, &picker);
        // A tap 3 pixels inside the picker's top-right corner lands on the up arrow, which steps
        // the chosen hour field.
        device.Emuctl({"tap", std::to_string(picker.right - 3), std::to_string(picker.top + 3)},
                      &out);
        shown.push_back(hw::test::DialogItemTextOnce(dialog, kStart, u"00:45"));
        // Down moves the focus to the date, whose one field is the day.
        device.Emuctl({"key", "down"}, &out);
        // "3" makes the day 3 and "1" makes it 31; the "4" typed after that starts the day again
        // as 4 rather than adding a third digit.
        device.Emuctl({"type", "31"}, &out);
        device.Emuctl({"key", "right"}, &out);  // the only field: it stays chosen
        device.Emuctl({"type", "4"}, &out);
        shown.push_back(hw::test::DialogItemTextOnce(dialog, kDate, u"2026-12-4"));
        start = TimeOf(dialog, kStart);
        date = TimeOf(dialog, kDate);
    });
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"07:05", u"2026-12-16", u"23:45", u"00:45",
                                                  u"2026-12-4"}));
    const std::vector<Change> expected = {
        {kStart, 2026, 12, 16, 2, 5},  {kStart, 2026, 12, 16, 23, 5},
        {kStart, 2026, 12, 16, 23, 4}, {kStart, 2026, 12, 16, 23, 45},
        {kStart, 2026, 12, 16, 0, 45}, {kDate, 2026, 12, 3, 7, 5},
        {kDate, 2026, 12, 31, 7, 5},   {kDate, 2026, 12, 4, 7, 5},
    };
    EXPECT_EQ(g_changes, expected);
    // Each change must come from the picker its id names.
    for (size_t i = 0; i < g_senders.size(); ++i)
        EXPECT_EQ(g_senders[i], g_changes[i].id == kStart ? startPicker : datePicker);
    EXPECT_EQ(start.wHour, 0);
    EXPECT_EQ(start.wMinute, 45);
    EXPECT_EQ(date.wDay, 4);
    // The picker fills in the day of week itself, although the time was set with 0.
    EXPECT_EQ(date.wDayOfWeek, 5) << "4 December 2026 is a Friday";
}

TEST(DateTimePickerTest, TheProgramSetsOnlyValidTimesAndHearsNothingOfThem) {
    TestDevice device;
    device.StartHost();
    g_changes.clear();
    // Each flag starts as the opposite of its expected result, so a call that never ran would show
    // as a failure.
    BOOL leapDay = FALSE, noDay = TRUE, none = TRUE, badHour = TRUE;
    std::u16string afterLeap, afterBad, defaultFormat;
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        HWND picker = GetDlgItem(dialog, kDate);
        SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"yyy-M-d"));
        SYSTEMTIME time{2024, 2, 0, 29, 10, 0, 0, 0};
        leapDay = BOOL(
            SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time)));
        afterLeap = hw::test::DialogItemText(dialog, kDate);
        // 2025 is not a leap year, and hour 24 below is out of range; both must be refused.
        SYSTEMTIME bad{2025, 2, 0, 29, 10, 0, 0, 0};
        noDay = BOOL(
            SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
        SYSTEMTIME late{2024, 3, 0, 1, 24, 0, 0, 0};
        badHour = BOOL(
            SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&late)));
        none = BOOL(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
        afterBad = hw::test::DialogItemText(dialog, kDate);
        // A null format is the style's own: the short date.
        SendMessageW(picker, DTM_SETFORMATW, 0, 0);
        defaultFormat = hw::test::DialogItemText(dialog, kDate);
        // With no record to fill, the picker must answer GDT_ERROR.
        EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
    });
    EXPECT_TRUE(leapDay);
    EXPECT_EQ(afterLeap, u"2024-2-29");
    EXPECT_FALSE(noDay);
    EXPECT_FALSE(badHour);
    EXPECT_FALSE(none) << "the picker has no empty state";
    EXPECT_EQ(afterBad, u"2024-2-29") << "a refused time changes nothing";
    // The short date is month/day/year with no leading zeros.
    EXPECT_EQ(defaultFormat, u"2/29/2024");
    EXPECT_TRUE(g_changes.empty()) << "only the user's changes are told";
}

TEST(DateTimePickerTest, CommonControlsInitialiseWithTheRightRecordSize) {
    InitCommonControls();
    // 8 is the size of the record, two DWORDs; any other size, such as 12, must be refused.
    INITCOMMONCONTROLSEX good{8, ICC_DATE_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&good));
    INITCOMMONCONTROLSEX wrong{12, ICC_DATE_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A null record must be refused too.
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

}  // namespace
