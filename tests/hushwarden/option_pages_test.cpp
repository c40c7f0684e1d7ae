// The task editor's option pages on a device, run in a test dialog on the
// frame template that builds, shows and reads back the pages of a small
// working table as the editor does: the announcement's option number, a new
// alarm's defaults, the SIM PIN, the screening modes and SMS box, the
// forwarding number carried over, the play button and the numbers button.
#include "option_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "caller_number_ids.h"
#include "caller_numbers.h"
#include "dialog_runner.h"
#include "library_dialog_fixture.h"
#include "option_page_ids.h"
#include "push_button.h"
#include "settings.h"
#include "task_editor.h"
#include "task_kinds.h"
#include "windows.h"

namespace {

using hw::test::DialogItemText;
using hw::test::WaitUntil;

// What the test asks of the dialog's thread, as the editor would do it.
constexpr UINT kShowSlot = WM_APP + 1;  // wParam: the slot
// Each of these messages carries no command of its own: it is sent to the dialog so that the page
// code runs on the dialog's own thread, in the same place where the editor would call it.
constexpr UINT kReadBack = WM_APP + 2;  // wParam: the slot
// The PIN save reads only the dialog's controls and the settings block, so it needs no slot in
// wParam.
constexpr UINT kSavePin = WM_APP + 3;
constexpr UINT kTakeFirst = WM_APP + 4;  // wParam: the slot

// This is the slot the pages currently show. The test and PagesProc share it: WM_INITDIALOG shows
// it first, kShowSlot replaces it, and every forwarded WM_COMMAND acts on it. SetUp puts it back
// to 0 for each test.
int g_slot;

// WM_COMMAND's wParam from a control: its id and the notification code.
WPARAM FromControl(WORD id, WORD code) {
    // The id goes in the low word and the code in the high word, the layout that LOWORD and HIWORD
    // take apart in PagesProc. For example, id 5 with code 1 gives 0x00010005.
    return WPARAM(id) | (WPARAM(code) << 16);
}

// This stands in for the editor's dialog procedure, so the test can drive the option pages through
// messages alone. It returns TRUE for whatever it handles and FALSE otherwise, so the dialog
// manager handles the rest.
INT_PTR PagesProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            // The dialog is set up with the platform shell call before any page is built, so the
            // pages are laid out inside the dialog once it has been set up.
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            // The pages must be built before they are shown. ShowOptionPages then fills and
            // reveals only the page that fits the slot's kind.
            BuildOptionPages(dialog);
            ShowOptionPages(dialog, g_slot, int(workingTable.slots[g_slot].kind));
            return TRUE;
        }
        case kShowSlot:
            g_slot = int(wParam);
            // Each show reads the slot's kind again, so a test that changes a slot with SetSlot
            // sees the new kind take effect.
            ShowOptionPages(dialog, g_slot, int(workingTable.slots[g_slot].kind));
            return TRUE;
        case kReadBack:
            ReadOptionPageBack(dialog, int(wParam));
            return TRUE;
        case kSavePin:
            SaveSimPinSettings(dialog);
            return TRUE;
        case kTakeFirst:
            // Here wParam indexes the working table directly, so the caller must pass a valid slot
            // number.
            TakeFirstListEntry(dialog, int(wParam), int(workingTable.slots[wParam].kind));
            return TRUE;
        case WM_COMMAND:
            // Cancel is handled here and not passed on, so that either a test or the numbers
            // dialog's return can close the page dialog. Every other command goes to the page
            // handler together with its notification code.
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return HandleOptionPageCommand(dialog, g_slot, LOWORD(wParam), HIWORD(wParam));
    }
    return FALSE;
}

std::u16string Text(const WCHAR* text) {
    return text ? std::u16string(text) : u"<none>";
}

class OptionPages : public hw::test::LibraryDialogTest {
protected:
    // Every global that the pages read is reset here, so no test inherits another test's table,
    // settings or folders. The settings key is created in advance so that saving has somewhere to
    // write.
    void SetUp() override {
        LibraryDialogTest::SetUp();
        ResetTaskTable(workingTable);
        g_slot = 0;
        block = SettingsBlock{};
        editorBlock = &block;
        editorUnlockPIN = FALSE;
        // The old folder text is freed before a fresh copy takes its place. free on null does
        // nothing, so a first run needs no special case.
        free(programFolder);
        programFolder = CopyTaskText(u"\\Program Files\\Hushwarden");
        storageCardFolder[0] = 0;
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        RegisterPushButtonClass(libraryInstance);
    }
    // This releases in reverse what SetUp made, and also frees numbersVariable, which the numbers
    // button's flow can leave set.
    void TearDown() override {
        UnregisterPushButtonClass(libraryInstance);
        ResetTaskTable(workingTable);
        free(programFolder);
        programFolder = nullptr;
        free(numbersVariable);
        numbersVariable = nullptr;
        editorBlock = nullptr;
        LibraryDialogTest::TearDown();
    }

    // The record owns copies of its texts. The old texts are released first so that they are not
    // leaked, and a null argument leaves that text null.
    void SetSlot(int slot, LONG kind, const char16_t* text1 = nullptr,
                 const char16_t* text2 = nullptr, DWORD extra = 0, WORD endMinute = 0) {
        TaskRecord& r = workingTable.slots[slot];
        ReleaseTaskTexts(r);
        r.kind = kind;
        r.text1 = CopyTaskText(text1);
        r.text2 = CopyTaskText(text2);
        r.extra = extra;
        r.endMinute = endMinute;
    }

    // The file only needs to exist under the device's root to be listed. Its four bytes serve as
    // content and nothing reads them here.
    void PutDeviceFile(const std::string& relative) {
        auto path = device->Layout().Root() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "RIFF";
    }

    static bool Checked(HWND dialog, WORD id) {
        return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    static bool Enabled(HWND dialog, WORD id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
    // This checks the control's own WS_VISIBLE bit and not IsWindowVisible, so the result does not
    // depend on whether the parent is visible. A missing control counts as hidden.
    static bool Shown(HWND dialog, WORD id) {
        HWND control = GetDlgItem(dialog, id);
        return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE);
    }
    static int Selection(HWND dialog, WORD id) {
        return int(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
    }
    static void Click(HWND dialog, WORD id) {
        SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    }
    // Setting the selection by message sends no CBN_SELCHANGE, so the notification is sent by
    // hand, the way a user's pick would send it, and the page handler reacts.
    static void Choose(HWND dialog, WORD id, int entry) {
        SendDlgItemMessageW(dialog, id, CB_SETCURSEL, entry, 0);
        SendMessageW(dialog, WM_COMMAND, FromControl(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    // During a test, editorBlock points at this block, so a PIN save lands in it and the test can
    // read it back after the dialog has closed.
    SettingsBlock block{};
};

// The cases map the stored option text to the three controls and back. For example, "350" shows
// speak, level 5 and phone off, and reads back as "150".
TEST_F(OptionPages, TheAnnouncementPageShowsAndStoresItsOptionNumber) {
    struct Case {
        const char16_t* text2;
        bool speak;
        int level;
        bool phone;
        const char16_t* stored;
    };
    const Case cases[] = {
        {nullptr, true, 4, true, u"141"},  // none: speak, level 4, phone on
        {u"", true, 4, true, u"141"},      // an empty text takes the default too
        {u"350", true, 5, false,
         u"150"},  // any hundreds digit but 0 speaks {u"11", false, 1, true, u"11"},
        {u"0", false, 0, false, u"0"},
    };
    // Slot 1 gets a different kind, so showing it at the end proves that the announcement page
    // hides.
    SetSlot(1, TaskKindPowerOff);
    hw::test::RunDialog(PagesProc, [&](HWND dialog) {
        // Built on first use only.
        EXPECT_EQ(GetDlgItem(dialog, IDC_SPEAK_TIME_BOX), nullptr);
        EXPECT_NE(GetDlgItem(dialog, IDC_LEVEL), nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("text2 ") + (c.text2 ? "" : "none"));
            SetSlot(0, TaskKindAnnouncement, nullptr, c.text2);
            // Slot 0 is shown again for each case, so the controls are loaded from that case's
            // text and not left over from the previous case.
            SendMessageW(dialog, kShowSlot, 0, 0);
            EXPECT_TRUE(Shown(dialog, IDC_SPEAK_TIME_BOX));
            EXPECT_TRUE(Shown(dialog, IDC_LEVEL));
            EXPECT_EQ(Checked(dialog, IDC_SPEAK_TIME_BOX), c.speak);
            EXPECT_EQ(Selection(dialog, IDC_LEVEL), c.level);
            EXPECT_EQ(Checked(dialog, IDC_NEEDS_PHONE_BOX), c.phone);
            // The read-back writes the page's state into slot 0's text2, which is then compared
            // with the expected stored form.
            SendMessageW(dialog, kReadBack, 0, 0);
            EXPECT_EQ(Text(workingTable.slots[0].text2), c.stored);
        }
        // Another kind hides the page.
        SendMessageW(dialog, kShowSlot, 1, 0);
        EXPECT_FALSE(Shown(dialog, IDC_SPEAK_TIME_BOX));
        EXPECT_FALSE(Shown(dialog, IDC_LEVEL));
    });
}

// The expected endMinute values follow the checkboxes. The "repeat only" case starts at 16 and
// reads back as 20, 4 more than it started with. This matches the box that stays checked and
// disabled in every case.
TEST_F(OptionPages, ANewAlarmOffersItsDefaultsAndAnAlarmShowsItsOwn) {
    struct Case {
        const char* name;
        const char16_t* text1;
        const char16_t* text2;
        WORD endMinute;
        bool sound, vibrate, repeat;
        const char16_t* shownText;
        WORD stored;
    };
    const Case cases[] = {
        {"new alarm", nullptr, nullptr, 0, true, false, true, u"Alarm", 28},
        {"sound and vibration", u"$ring.wav", u"Wake up", 2 | 8 | 4, true, true, false, u"Wake up",
         14},
        {"repeat only, no text", u"$ring.wav", nullptr, 16, false, false, true, u"", 20},
    };
    // The sounds list: the Alarms folder's file first, the Windows folder's second.
    PutDeviceFile("Program Files/Hushwarden/Alarms/bell.wav");
    PutDeviceFile("Windows/ring.wav");
    hw::test::RunDialog(PagesProc, [&](HWND dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Only text1, text2 and endMinute vary. A null text1 stands for a new alarm that has
            // no sound chosen yet.
            SetSlot(0, TaskKindAlarm, c.text1, c.text2, 0, c.endMinute);
            SendMessageW(dialog, kShowSlot, 0, 0);
            EXPECT_TRUE(Shown(dialog, IDC_ALARM_TEXT));
            EXPECT_TRUE(Shown(dialog, IDC_PLAY_SOUND));
            EXPECT_EQ(Checked(dialog, IDC_ALARM_SOUND_BOX), c.sound);
            EXPECT_EQ(Checked(dialog, IDC_ALARM_VIBRATE_BOX), c.vibrate);
            EXPECT_EQ(Checked(dialog, IDC_ALARM_REPEAT_BOX), c.repeat);
            EXPECT_TRUE(Checked(dialog, IDC_ALARM_BOX_BOX));
            EXPECT_FALSE(Enabled(dialog, IDC_ALARM_BOX_BOX));
            EXPECT_EQ(DialogItemText(dialog, IDC_ALARM_TEXT), c.shownText);
            // A new alarm offers the first sound; an alarm shows its own.
            WCHAR sound[MAX_PATH] = {};
            SendDlgItemMessageW(dialog, IDC_ALARM_SOUNDS, CB_GETLBTEXT,
                                Selection(dialog, IDC_ALARM_SOUNDS),
                                reinterpret_cast<LPARAM>(sound));
            // With no sound stored, the first list entry is the one from the Alarms folder, marked
            // with "@". A stored "$ring.wav" is selected as it stands.
            EXPECT_EQ(std::u16string(sound), c.text1 ? u"$ring.wav" : u"@bell.wav");
            SendMessageW(dialog, kReadBack, 0, 0);
            EXPECT_EQ(workingTable.slots[0].endMinute, c.stored);
            EXPECT_EQ(Text(workingTable.slots[0].text2),
                      c.shownText[0] ? std::u16string(c.shownText) : u"<none>");
        }
    });
}

// The typed digits are stored behind a leading 1 so that zeros survive as a number. For example,
// "0042" becomes 10042 and "000" becomes 1000. An empty box stores 0 and turns unlocking off.
TEST_F(OptionPages, TheSimPinIsStoredInItsNumberFormWithItsLeadingZeros) {
    struct Case {
        const char* name;
        DWORD codeBefore;
        const char16_t* typed;
        DWORD code;
        BOOL unlock;
    };
    const Case cases[] = {
        {"zeros only", 0, u"000", 1000, TRUE},
        {"leading zeros", 0, u"0042", 10042, TRUE},
        {"eight digits", 0, u"12345678", 112345678, TRUE},
        {"emptied", 11234, u"", 0, FALSE},
        {"never typed", 0, u"", 0, FALSE},  // the box alone would type no PIN
    };
    // Each case opens its own dialog, because the PIN controls are loaded from the block when the
    // dialog starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block = SettingsBlock{};
        block.PINcode = c.codeBefore;
        editorUnlockPIN = FALSE;
        SetSlot(0, TaskKindFlightMode);
        hw::test::RunDialog(PagesProc, [&](HWND dialog) {
            EXPECT_TRUE(Shown(dialog, IDC_PIN_BOX));
            EXPECT_FALSE(Enabled(dialog, IDC_PIN_CODE));
            // The PIN is never shown in clear.
            EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, IDC_PIN_CODE), GWL_STYLE) & ES_PASSWORD);
            // The code box starts disabled and is enabled only after the PIN box is clicked, so
            // typing a PIN needs the click first.
            Click(dialog, IDC_PIN_BOX);
            EXPECT_TRUE(Enabled(dialog, IDC_PIN_CODE));
            SetDlgItemTextW(dialog, IDC_PIN_CODE, c.typed);
            SendMessageW(dialog, kSavePin, 0, 0);
        });
        EXPECT_EQ(block.PINcode, c.code);
        EXPECT_EQ(block.UnlockPIN, c.unlock);
        HKEY key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key), ERROR_SUCCESS);
        // A default of 7 matches neither TRUE nor FALSE, so a value that was never written fails
        // the check.
        EXPECT_EQ(ReadDwordSetting(key, u"UnlockPIN", 7), DWORD(c.unlock));
        // The stored code is compared only when the case changes it. In "never typed" it stays 0,
        // and nothing is compared.
        if (c.code != c.codeBefore) {
            EXPECT_EQ(ReadPinCodeSetting(key), c.code);
        }
        RegCloseKey(key);
    }
}

// This is the reverse of storing: the leading 1 of 1000 is dropped, so the box shows "000" with
// all three zeros.
TEST_F(OptionPages, AStoredPinShowsAgainWithAllItsDigits) {
    block.UnlockPIN = TRUE;
    block.PINcode = 1000;
    editorUnlockPIN = TRUE;
    SetSlot(0, TaskKindReset);
    std::u16string shown;
    hw::test::RunDialog(PagesProc, [&](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, IDC_PIN_BOX));
        EXPECT_TRUE(Enabled(dialog, IDC_PIN_CODE));
        shown = DialogItemText(dialog, IDC_PIN_CODE);
    });
    EXPECT_EQ(shown, u"000");
}

TEST_F(OptionPages, OnlyTheModesThatUseTheListOfferTheNumbers) {
    // Bit 0x10000 of extra keeps the SMS reply on, and the low part holds the screening mode, here
    // mode 3.
    SetSlot(0, TaskKindScreening, u"123", u"Busy", 0x10000 | 3);
    hw::test::RunDialog(PagesProc, [&](HWND dialog) {
        EXPECT_EQ(Selection(dialog, IDC_SCREENING_MODE), 3);
        EXPECT_FALSE(Enabled(dialog, IDC_NUMBERS_BUTTON));
        EXPECT_TRUE(Checked(dialog, IDC_SMS_BOX));
        EXPECT_EQ(DialogItemText(dialog, IDC_SMS_TEXT), u"Busy");
        // Only modes 0 and 2 enable the numbers button. Every change of mode rewrites extra while
        // keeping the reply bit.
        const bool offered[] = {true, false, true, false};
        for (int mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            Choose(dialog, IDC_SCREENING_MODE, mode);
            EXPECT_EQ(Enabled(dialog, IDC_NUMBERS_BUTTON), offered[mode]);
            EXPECT_EQ(workingTable.slots[0].extra, 0x10000u | DWORD(mode));  // the reply stays on
        }
        // Switching the reply off disables its text but keeps it.
        Click(dialog, IDC_SMS_BOX);
        EXPECT_FALSE(Enabled(dialog, IDC_SMS_TEXT));
        EXPECT_EQ(DialogItemText(dialog, IDC_SMS_TEXT), u"Busy");
        EXPECT_EQ(workingTable.slots[0].extra, 3u);
        SendMessageW(dialog, kReadBack, 0, 0);
        EXPECT_EQ(Text(workingTable.slots[0].text2), u"Busy");
    });
}

TEST_F(OptionPages, AForwardingSlotWithoutANumberTakesTheOneShownBefore) {
    SetSlot(0, TaskKindForwarding, nullptr, u"0301234");
    SetSlot(1, TaskKindForwarding);
    hw::test::RunDialog(PagesProc, [&](HWND dialog) {
        EXPECT_EQ(DialogItemText(dialog, IDC_FORWARD_NUMBER), u"0301234");
        // Slot 1 has no number of its own, so the box keeps the one that slot 0 showed, and the
        // read-back stores it in slot 1.
        SendMessageW(dialog, kShowSlot, 1, 0);
        EXPECT_EQ(DialogItemText(dialog, IDC_FORWARD_NUMBER), u"0301234");
        SendMessageW(dialog, kReadBack, 1, 0);
    });
    EXPECT_EQ(Text(workingTable.slots[1].text2), u"0301234");
}

TEST_F(OptionPages, PlayOpensTheSoundFoundBelowItsFolder) {
    PutDeviceFile("Program Files/Hushwarden/Alarms/Sub/ring.wav");
    struct Case {
        const char16_t* text1;
        const char* opened;  // null: nothing opened
    };
    const Case cases[] = {
        {u"@ring.wav", "\\Program Files\\Hushwarden\\Alarms\\Sub\\ring.wav"},
        {u"@missing.wav", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened ? c.opened : "nothing");
        SetSlot(0, TaskKindAlarm, c.text1);
        size_t before = 0;
        // Opens already in the device log are counted first, so only an open caused by this case's
        // click is compared.
        for (const auto& entry : device->Log()) before += entry.kind == "shell.open";
        bool unchecked = false;
        hw::test::RunDialog(PagesProc, [&](HWND dialog) {
            Click(dialog, IDC_PLAY_SOUND);
            // After the click the play button is expected to be unchecked again, whether or not a
            // file was found.
            unchecked = !Checked(dialog, IDC_PLAY_SOUND);
        });
        EXPECT_TRUE(unchecked);
        std::vector<std::string> opened;
        for (const auto& entry : device->Log())
            if (entry.kind == "shell.open") opened.push_back(entry.text);
        ASSERT_GE(opened.size(), before);
        if (c.opened) {
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_NE(opened.back().find(c.opened), std::string::npos) << opened.back();
        } else {
            EXPECT_EQ(opened.size(), before);
        }
    }
}

// The numbers button runs the caller-number dialog over the page; what it
// confirms becomes the slot's numbers.
TEST_F(OptionPages, TheNumbersButtonEditsTheSlotsNumbers) {
    struct Case {
        const char* name;
        const char16_t* before;
        std::vector<WORD> commands;
        WORD finish;
        const char16_t* after;
    };
    const Case cases[] = {
        {"cleared", u"123,456", {IDM_EDIT_NUMBERS, IDM_CLEAR_NUMBERS}, IDOK, u"<none>"},
        {"wildcard added", u"0044", {IDM_EDIT_NUMBERS, IDM_INSERT_WILDCARD}, IDOK, u"*0044"},
        {"cancelled", u"123", {IDM_EDIT_NUMBERS, IDM_CLEAR_NUMBERS}, IDCANCEL, u"123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSlot(0, TaskKindScreening, c.before, nullptr, 0);
        hw::test::RunDialog(PagesProc, [&](HWND pages) {
            // This is posted rather than sent, because the numbers dialog runs modally inside the
            // handler. A send would not return to this callback until that dialog had closed.
            PostMessageW(pages, WM_COMMAND, FromControl(IDC_NUMBERS_BUTTON, BN_CLICKED), 0);
            HWND numbers = nullptr;
            // The wait, up to 5, is for a different window in front that holds the numbers edit
            // box, so the commands go to the numbers dialog and not to the page.
            WaitUntil(
                [&] {
                    numbers = GetForegroundWindow();
                    return numbers && numbers != pages &&
                           GetDlgItem(numbers, IDC_NUMBERS_EDIT) != nullptr;
                },
                5);
            ASSERT_NE(numbers, pages);
            // The edit commands are sent so each one has finished before the next. The finish is
            // posted so that the modal loop ends and the page's handler can return.
            for (WORD command : c.commands) SendMessageW(numbers, WM_COMMAND, command, 0);
            PostMessageW(numbers, WM_COMMAND, c.finish, 0);
            WaitUntil([&] { return GetForegroundWindow() == pages; }, 5);
        });
        EXPECT_EQ(Text(workingTable.slots[0].text1), c.after);
        // Whether the dialog is confirmed or cancelled, the flow leaves numbersVariable released
        // and null.
        EXPECT_EQ(numbersVariable, nullptr);
    }
}

TEST_F(OptionPages, EachKindShowsItsPageAndHidesTheOthers) {
    struct Case {
        LONG kind;
        std::vector<WORD> shown;
    };
    // Every page's marker control is checked for each kind, so a page that a kind fails to hide is
    // caught as well as one it fails to show.
    const std::vector<WORD> all = {IDC_PIN_BOX,    IDC_SPEAK_TIME_BOX, IDC_LEVEL,
                                   IDC_ALARM_TEXT, IDC_PLAY_SOUND,     IDC_FORWARD_NUMBER,
                                   IDC_FILES,      IDC_SCREENING_MODE, IDC_NUMBERS_BUTTON,
                                   IDC_SMS_TEXT};
    const Case cases[] = {
        {TaskKindFlightMode, {IDC_PIN_BOX}},
        {TaskKindReset, {IDC_PIN_BOX}},
        {TaskKindAnnouncement, {IDC_SPEAK_TIME_BOX, IDC_LEVEL}},
        {TaskKindAlarm, {IDC_ALARM_TEXT, IDC_PLAY_SOUND}},
        {TaskKindForwarding, {IDC_FORWARD_NUMBER}},
        {TaskKindOpenFile, {IDC_FILES}},
        {TaskKindScreening, {IDC_SCREENING_MODE, IDC_NUMBERS_BUTTON, IDC_SMS_TEXT}},
        {TaskKindSilent, {}},
        {TaskKindEmpty, {}},
    };
    hw::test::RunDialog(PagesProc, [&](HWND dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE("kind " + std::to_string(c.kind));
            SetSlot(0, c.kind);
            SendMessageW(dialog, kShowSlot, 0, 0);
            for (WORD id : all) {
                bool expected = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
                EXPECT_EQ(Shown(dialog, id), expected) << id;
            }
        }
    });
}

TEST_F(OptionPages, AFileToOpenComesFromItsListWithRun) {
    // The files are written out of alphabetical order, so the first list entry shows that the list
    // is sorted and not kept in creation order.
    PutDeviceFile("My Documents/Hushwarden/Evening.set");
    PutDeviceFile("My Documents/Hushwarden/Alpha.set");
    SetSlot(0, TaskKindOpenFile);
    hw::test::RunDialog(PagesProc, [&](HWND dialog) {
        SendMessageW(dialog, kTakeFirst, 0, 0);
        EXPECT_EQ(Text(workingTable.slots[0].text1), u"Alpha.set");  // the list is sorted
        // The test looks the entry up by its text and not by index, then picks it the way a user
        // would. The pick alone sets text1, and it sets text2 to "RUN".
        int evening = int(SendDlgItemMessageW(dialog, IDC_FILES, CB_FINDSTRINGEXACT, WPARAM(-1),
                                              reinterpret_cast<LPARAM>(u"Evening.set")));
        ASSERT_GE(evening, 0);
        Choose(dialog, IDC_FILES, evening);
    });
    EXPECT_EQ(Text(workingTable.slots[0].text1), u"Evening.set");
    EXPECT_EQ(Text(workingTable.slots[0].text2), u"RUN");
}

}  // namespace
