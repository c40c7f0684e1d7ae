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
            if (id >= kNumber && id <= kLines && (code == EN_CHANGE || code == EN_SETFOCUS)) {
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
        device.Emuctl({"key", "down"}, &out);  // past the read-only edit too: it is a tab stop
        device.Emuctl({"key", "down"}, &out);
        device.Emuctl({"key", "action"}, &out);  // a new line here, not OK
        device.Emuctl({"type", "3"}, &out);
        // The input reaches the dialog's thread a moment later; the last key
        // typed is in once the lines read their end.
        lines = hw::test::DialogItemTextOnce(dialog, kLines, u"First line\r\nsecond\n3");
        number = hw::test::DialogItemText(dialog, kNumber);
        password = hw::test::DialogItemText(dialog, kPassword);
    });
    EXPECT_EQ(number, u"123");
    EXPECT_EQ(password, u"Ab");
    EXPECT_EQ(lines, u"First line\r\nsecond\n3");
    EXPECT_EQ(g_heard,
              (std::vector<std::string>{"focus 400", "change 400 1", "change 400 12",
                                        "change 400 123", "change 400 1234", "change 400 123",
                                        "focus 401", "change 401 A", "change 401 Ab", "focus 402",
                                        "focus 403", "change 403 First line\r\nsecond\n",
                                        "change 403 First line\r\nsecond\n3"}));
}

TEST(EditTest, LooksLikeTheGoldenPicture) {
    TestDevice device;
    device.StartHost();
    std::filesystem::path shot = device.Dir() / "edit.png";
    hw::test::RunDialog(Procedure, [&](HWND dialog) {
        SetDlgItemTextW(dialog, kNumber, u"2026");
        SetDlgItemTextW(dialog, kPassword, u"secret");
        std::string out;
        device.Emuctl({"key", "down"}, &out);  // the focus (and caret) on the password
        Sleep(100);
        device.Emuctl({"screenshot", shot.string()}, &out);
    });
    std::string error;
    auto body = hw::test::BelowStatusBar(shot, 26, error);
    ASSERT_TRUE(body) << error;
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*body, "edit_240x320"));
}

}  // namespace
