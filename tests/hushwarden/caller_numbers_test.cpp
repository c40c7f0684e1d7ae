// The caller-number dialog of the screening page on a device: the list one
// number per line, read only until "Edit numbers", digits only, the wildcard,
// clearing and the last caller from its menu, and the list converted back at
// Done; and its look in both modes at every screen size.
#include "caller_numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "caller_number_ids.h"
#include "dialog_runner.h"
#include "library_dialog_fixture.h"
#include "screen_golden.h"
#include "windows.h"

namespace {

using hw::test::DialogItemText;
using hw::test::DialogItemTextOnce;

// What the user does in the dialog: menu commands, typed digits and keys.
struct Step {
    enum Kind { Command, Type, Key } kind;
    WORD command = 0;
    std::string text;
};
Step Command(WORD id) {
    return {Step::Command, id, ""};
}
Step Type(const std::string& text) {
    return {Step::Type, 0, text};
}
Step Key(const std::string& name) {
    return {Step::Key, 0, name};
}

class CallerNumbers : public hw::test::LibraryDialogTest {
protected:
    void TearDown() override {
        free(numbersVariable);
        numbersVariable = nullptr;
        LibraryDialogTest::TearDown();
    }

    void SetNumbers(const char16_t* numbers) {
        free(numbersVariable);
        numbersVariable = nullptr;
        if (numbers) {
            numbersVariable = static_cast<WCHAR*>(malloc((wcslen(numbers) + 1) * sizeof(WCHAR)));
            wcscpy(numbersVariable, numbers);
        }
    }

    void SetLastCaller(const char16_t* number) {
        HKEY phone;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", 0, nullptr, 0, 0,
                                  nullptr, &phone, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(phone, u"Last Incoming Caller Number", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(number), (wcslen(number) + 1) * 2);
        RegCloseKey(phone);
    }

    // Runs the dialog, does `steps`, then `finish` (OK or Cancel, as the menu
    // sends them); `look` sees the dialog just before the finish, and `shown`
    // gets the box's text once it reads `expected` (or after 2 s).
    INT_PTR Run(const std::vector<Step>& steps, WORD finish,
                const std::function<void(HWND)>& look = nullptr,
                const std::u16string* expected = nullptr, std::u16string* shown = nullptr) {
        return hw::test::RunDialog(CallerNumbersProc, [&](HWND dialog) {
            std::string out;
            for (const Step& step : steps) {
                if (step.kind == Step::Command) SendMessageW(dialog, WM_COMMAND, step.command, 0);
                if (step.kind == Step::Type) {
                    device->Emuctl({"type", step.text}, &out);
                    // The keys reach the dialog's thread a moment later, and a
                    // command sent meanwhile would overtake them: wait until
                    // the box ends with the digits typed.
                    std::u16string digits;
                    for (char c : step.text)
                        if (c >= '0' && c <= '9') digits += char16_t(c);
                    hw::test::WaitUntil(
                        [&] {
                            std::u16string text =
                                hw::test::DialogItemText(dialog, IDC_NUMBERS_EDIT);
                            return text.size() >= digits.size() &&
                                   text.compare(text.size() - digits.size(), digits.size(),
                                                digits) == 0;
                        },
                        2);
                }
                if (step.kind == Step::Key) device->Emuctl({"key", step.text}, &out);
            }
            // Typed input reaches the dialog's thread a moment later: wait
            // until the box holds what the steps typed last.
            if (expected && shown) *shown = DialogItemTextOnce(dialog, IDC_NUMBERS_EDIT, *expected);
            Sleep(100);
            if (look) look(dialog);
            PostMessageW(dialog, WM_COMMAND, finish, 0);
        });
    }
};

// Whether the popup of the dialog's menu holds command `id`.
bool MenuHas(HWND dialog, WORD id) {
    HWND bar = FindWindowW(u"menu_worker", nullptr);
    auto menu = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_NUMBERS_MENU));
    (void)dialog;
    return menu && EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED) != -1;
}

TEST_F(CallerNumbers, AListOpensOneNumberPerLineReadOnlyWithOnlyEditInTheMenu) {
    SetNumbers(u"123,456");
    std::u16string shown;
    bool readOnly = false;
    std::vector<bool> items;
    INT_PTR result = Run({Type("9")}, IDCANCEL, [&](HWND dialog) {
        shown = DialogItemText(dialog, IDC_NUMBERS_EDIT);
        readOnly = GetWindowLongW(GetDlgItem(dialog, IDC_NUMBERS_EDIT), GWL_STYLE) & ES_READONLY;
        for (WORD id : {IDM_EDIT_NUMBERS, IDM_APPEND_LAST_CALLER, IDM_INSERT_WILDCARD,
                        IDM_CLEAR_NUMBERS, WORD(IDCANCEL)})
            items.push_back(MenuHas(dialog, id));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, u"123\r\n456");  // the typed 9 went nowhere
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(items, (std::vector<bool>{true, false, false, false, true}));
    EXPECT_EQ(std::u16string(numbersVariable), u"123,456");
}

TEST_F(CallerNumbers, EditSwitchesTheMenuToTheEditingCommands) {
    SetNumbers(u"123");
    bool readOnly = true;
    std::vector<bool> items;
    Run({Command(IDM_EDIT_NUMBERS)}, IDCANCEL, [&](HWND dialog) {
        readOnly = GetWindowLongW(GetDlgItem(dialog, IDC_NUMBERS_EDIT), GWL_STYLE) & ES_READONLY;
        for (WORD id : {IDM_EDIT_NUMBERS, IDM_APPEND_LAST_CALLER, IDM_INSERT_WILDCARD,
                        IDM_CLEAR_NUMBERS, WORD(IDCANCEL)})
            items.push_back(MenuHas(dialog, id));
    });
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(items, (std::vector<bool>{false, true, true, true, true}));
}

// What the list is after the steps and Done (or Cancel); nullptr for none.
struct Edit {
    const char* name;
    const char16_t* before;
    std::vector<Step> steps;
    const char16_t* shown;  // the box's text before the finish
    WORD finish;
    const char16_t* after;
    INT_PTR result;
};

TEST_F(CallerNumbers, EditsComeBackAsTheList) {
    SetLastCaller(u"+49 (30) 123");
    const Edit edits[] = {
        {"cleared list is empty, not none",
         u"123,456",
         {Command(IDM_EDIT_NUMBERS), Command(IDM_CLEAR_NUMBERS)},
         u"",
         IDOK,
         u"",
         1},
        {"empty lines vanish",
         nullptr,
         {Type("12"), Key("action"), Key("action"), Type("34")},
         u"12\r\n\r\n34",
         IDOK,
         u"12,34",
         1},
        {"digits only", nullptr, {Type("1a#2")}, u"12", IDOK, u"12", 1},
        {"the wildcard goes in at the caret",
         nullptr,
         {Type("0044"), Command(IDM_INSERT_WILDCARD)},
         u"0044*",
         IDOK,
         u"0044*",
         1},
        {"last caller on a line of its own",
         u"12",
         {Command(IDM_EDIT_NUMBERS), Command(IDM_APPEND_LAST_CALLER)},
         u"12\r\n4930123",
         IDOK,
         u"12,4930123",
         1},
        {"last caller into an empty list",
         nullptr,
         {Command(IDM_APPEND_LAST_CALLER)},
         u"4930123",
         IDOK,
         u"4930123",
         1},
        {"Done without a change keeps the list as it was",
         u"12,,34",
         {},
         u"12\r\n\r\n34",
         IDOK,
         u"12,,34",
         1},
        {"nothing typed keeps none", nullptr, {}, u"", IDOK, nullptr, 1},
        {"Cancel keeps the list",
         u"123",
         {Command(IDM_EDIT_NUMBERS), Command(IDM_CLEAR_NUMBERS)},
         u"",
         IDCANCEL,
         u"123",
         0},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        SetNumbers(edit.before);
        std::u16string expected = edit.shown, shown;
        EXPECT_EQ(Run(edit.steps, edit.finish, nullptr, &expected, &shown), edit.result);
        EXPECT_EQ(shown, expected);
        if (edit.after) {
            ASSERT_NE(numbersVariable, nullptr);
            EXPECT_EQ(std::u16string(numbersVariable), edit.after);
        } else {
            EXPECT_EQ(numbersVariable, nullptr);
        }
    }
}

TEST_F(CallerNumbers, WithoutALastCallerAppendingDoesNothing) {
    SetNumbers(u"12");
    EXPECT_EQ(Run({Command(IDM_EDIT_NUMBERS), Command(IDM_APPEND_LAST_CALLER)}, IDOK), 1);
    EXPECT_EQ(std::u16string(numbersVariable), u"12");
}

// Its look with the menu open: viewing (only "Edit numbers") and editing.
struct Look {
    int width;
    int height;
};

class CallerNumbersLook : public CallerNumbers, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        UseScreen(GetParam().width, GetParam().height);
        CallerNumbers::SetUp();
    }
    std::string Size() const { return std::to_string(Width()) + "x" + std::to_string(Height()); }
    ::testing::AssertionResult Shot(const std::string& name) {
        return hw::test::ScreenSettlesTo(*device, name, hw::BarHeight(Width(), Height()));
    }
};

TEST_P(CallerNumbersLook, ViewingAndEditingLookLikeTheirGoldens) {
    SetNumbers(u"01715551234,0044*,*12*");
    ::testing::AssertionResult viewing = ::testing::AssertionSuccess();
    ::testing::AssertionResult editing = ::testing::AssertionSuccess();
    hw::test::RunDialog(CallerNumbersProc, [&](HWND dialog) {
        std::string out;
        device->Emuctl({"key", "soft2"}, &out);
        Sleep(200);
        viewing = Shot("caller_numbers_view_" + Size());
        device->Emuctl({"key", "soft2"}, &out);  // closes the menu
        SendMessageW(dialog, WM_COMMAND, IDM_EDIT_NUMBERS, 0);
        device->Emuctl({"key", "soft2"}, &out);
        Sleep(200);
        editing = Shot("caller_numbers_edit_" + Size());
        device->Emuctl({"key", "soft2"}, &out);
    });
    EXPECT_TRUE(viewing);
    EXPECT_TRUE(editing);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CallerNumbersLook,
                         ::testing::Values(Look{176, 220}, Look{240, 320}, Look{320, 240},
                                           Look{480, 640}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
