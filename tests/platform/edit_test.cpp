// The edit control in a dialog: typing with the phone's keys, digits only,
// passwords, Back deleting, what the parent hears, several lines, and its look.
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

std::vector<std::string> g_heard;
enum { kNumber = 400, kPassword = 401, kReadOnly = 402, kLines = 403 };

HWND MakeEdit(HWND dialog, int id, DWORD style, LPCWSTR text, int y, int height) {
    return CreateWindowExW(0, u"edit", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 4, y, 200,
                           height, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           nullptr, nullptr);
}

INT_PTR Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            MakeEdit(dialog, kNumber, ES_NUMBER | ES_AUTOHSCROLL, u"", 4, 22);
            MakeEdit(dialog, kPassword, ES_PASSWORD | ES_AUTOHSCROLL, u"", 30, 22);
            MakeEdit(dialog, kReadOnly, ES_READONLY, u"Read only", 56, 22);
            MakeEdit(dialog, kLines, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                     u"First line\r\nsecond", 82, 60);
            SendDlgItemMessageW(dialog, kNumber, EM_LIMITTEXT, 4, 0);
            return TRUE;
        }
        case WM_COMMAND: {
            WORD id = LOWORD(wParam), code = HIWORD(wParam);
            if (id >= kNumber && id < kNumber + 20 && (code == EN_CHANGE || code == EN_SETFOCUS)) {
                WCHAR text[64];
                GetDlgItemTextW(dialog, id, text, 64);
                std::string shown(text, text + wcslen(text));
                g_heard.push_back(std::string(code == EN_CHANGE ? "change " : "focus ") +
                                  std::to_string(id) + (code == EN_CHANGE ? " " + shown : ""));
            }
            if (id == IDOK) g_heard.push_back("ok");
            if (id == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
        }
    }
    return FALSE;
}

TEST(EditTest, TypingBackAndTheRulesOfEachKindOfEdit) {
    TestDevice device;
    device.StartHost();
    g_heard.clear();
    std::u16string number, password, lines;
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        std::string out;
        device.Emuctl({"type", "12a34"}, &out);  // digits only, at most four
        device.Emuctl({"key", "back"}, &out);
        device.Emuctl({"key", "down"}, &out);
        device.Emuctl({"type", "Ab"}, &out);
        device.Emuctl({"key", "down"}, &out);    // past the read-only edit too: it is a tab stop
        device.Emuctl({"key", "down"}, &out);    // its text selected
        device.Emuctl({"key", "right"}, &out);   // the caret to the end of the selection
        device.Emuctl({"key", "action"}, &out);  // a new line here (CR LF), not OK
        device.Emuctl({"type", "3"}, &out);
        // The input reaches the dialog's thread a moment later; the last key
        // typed is in once the lines read their end.
        lines = hw::test::DialogItemTextOnce(dialog, kLines, u"First line\r\nsecond\r\n3");
        number = hw::test::DialogItemText(dialog, kNumber);
        password = hw::test::DialogItemText(dialog, kPassword);
    });
    EXPECT_EQ(number, u"123");
    EXPECT_EQ(password, u"Ab");
    EXPECT_EQ(lines, u"First line\r\nsecond\r\n3");
    EXPECT_EQ(g_heard,
              (std::vector<std::string>{"focus 400", "change 400 1", "change 400 12",
                                        "change 400 123", "change 400 1234", "change 400 123",
                                        "focus 401", "change 401 A", "change 401 Ab", "focus 402",
                                        "focus 403", "change 403 First line\r\nsecond\r\n",
                                        "change 403 First line\r\nsecond\r\n3"}));
}

enum { kFirst = 410, kSecond = 411 };

INT_PTR SelectProcedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
        SHInitDialog(&info);
        MakeEdit(dialog, kFirst, ES_AUTOHSCROLL, u"old one", 4, 22);
        MakeEdit(dialog, kSecond, ES_AUTOHSCROLL, u"old two", 30, 22);
        return TRUE;  // the dialog gives the first field the focus
    }
    return Procedure(dialog, msg, wParam, lParam);
}

// The punctuation keys of a phone with a keyboard type their characters; the
// digits-only field still takes none of them.
TEST(EditTest, PunctuationKeysTypeTheirCharacters) {
    TestDevice device;
    device.StartHost();
    std::u16string typed;
    hw::test::RunDialog(SelectProcedure, [&](HWND dialog) {
        std::string out;
        device.Emuctl({"type", "a-b./c\\d"}, &out);
        typed = hw::test::DialogItemTextOnce(dialog, kFirst, u"a-b./c\\d");
    });
    EXPECT_EQ(typed, u"a-b./c\\d");
    std::u16string digits;
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        std::string out;
        device.Emuctl({"type", "1-.2/\\3"}, &out);
        digits = hw::test::DialogItemTextOnce(dialog, kNumber, u"123");
    });
    EXPECT_EQ(digits, u"123");
}

// A field that the dialog gives the focus (its first focus, the arrow keys,
// Tab, WM_NEXTDLGCTL) has all its text selected, so typing replaces it; one
// the user taps keeps its caret.
TEST(EditTest, AFieldFocusedByTheDialogHasItsTextSelected) {
    TestDevice device;
    device.StartHost();
    g_heard.clear();
    std::u16string first, second;
    hw::test::RunDialog(SelectProcedure, [&](HWND dialog) {
        std::string out;
        device.Emuctl({"type", "a"}, &out);
        hw::test::DialogItemTextOnce(dialog, kFirst, u"a");
        device.Emuctl({"key", "down"}, &out);
        device.Emuctl({"type", "b"}, &out);
        hw::test::DialogItemTextOnce(dialog, kSecond, u"b");
        device.Emuctl({"key", "up"}, &out);
        device.Emuctl({"type", "c"}, &out);
        hw::test::DialogItemTextOnce(dialog, kFirst, u"c");
        PostMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
        device.Emuctl({"type", "d"}, &out);
        hw::test::DialogItemTextOnce(dialog, kSecond, u"d");
        RECT r;
        GetWindowRect(GetDlgItem(dialog, kFirst), &r);
        device.Emuctl({"tap", std::to_string(r.right - 4), std::to_string(r.top + 8)}, &out);
        device.Emuctl({"type", "e"}, &out);
        hw::test::DialogItemTextOnce(dialog, kFirst, u"ce");
        device.Emuctl({"key", "0x09"}, &out);  // Tab
        device.Emuctl({"type", "f"}, &out);
        second = hw::test::DialogItemTextOnce(dialog, kSecond, u"f");
        first = hw::test::DialogItemText(dialog, kFirst);
    });
    EXPECT_EQ(first, u"ce");
    EXPECT_EQ(second, u"f");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"focus 410", "change 410 a", "focus 411",
                                                 "change 411 b", "focus 410", "change 410 c",
                                                 "focus 411", "change 411 d", "focus 410",
                                                 "change 410 ce", "focus 411", "change 411 f"}));
}

// A field is made read only and writable again at run time (the caller-number
// dialog's view and edit modes): typing then changes nothing, and then again.
TEST(EditTest, ReadOnlyIsSwitchedAtRunTime) {
    TestDevice device;
    device.StartHost();
    HWND parent = CreateWindowExW(0, u"static", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND field = MakeEdit(parent, kNumber, ES_MULTILINE, u"12", 4, 40);
    ASSERT_NE(field, nullptr);
    struct Step {
        BOOL readOnly;
        char16_t typed;
        const char16_t* text;
    };
    const Step steps[] = {{TRUE, u'3', u"12"}, {FALSE, u'4', u"124"}, {TRUE, u'5', u"124"}};
    for (const Step& step : steps) {
        EXPECT_TRUE(SendMessageW(field, EM_SETREADONLY, step.readOnly, 0));
        EXPECT_EQ((GetWindowLongW(field, GWL_STYLE) & ES_READONLY) != 0, step.readOnly != 0);
        SendMessageW(field, WM_CHAR, step.typed, 0);
        WCHAR text[16] = {};
        GetWindowTextW(field, text, 16);
        EXPECT_EQ(std::u16string(text), step.text);
    }
    DestroyWindow(parent);
}

TEST(EditTest, LooksLikeTheGoldenPicture) {
    TestDevice device;
    device.StartHost();
    std::filesystem::path shot = device.Dir() / "edit.png";
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        SetDlgItemTextW(dialog, kNumber, u"2026");
        SetDlgItemTextW(dialog, kPassword, u"secret");
        std::string out;
        device.Emuctl({"key", "down"}, &out);   // the focus on the password, all of it selected
        device.Emuctl({"key", "right"}, &out);  // the caret at its end
        Sleep(100);
        device.Emuctl({"screenshot", shot.string()}, &out);
    });
    std::string error;
    auto body = hw::test::BelowStatusBar(shot, 26, error);
    ASSERT_TRUE(body) << error;
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*body, "edit_240x320"));
}

}  // namespace
