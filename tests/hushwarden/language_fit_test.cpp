// Every language's texts fit their controls on the small and the medium
// screen: each dialog of the library is opened in that language, and the
// text of every shown label, box, button and list entry is measured with the
// control's own font against the room the control draws it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "about_box.h"
#include "caller_numbers.h"
#include "dialog_runner.h"
#include "editor_commit.h"
#include "library_dialog_fixture.h"
#include "library_state.h"
#include "options_dialog.h"
#include "repeat_dialog.h"
#include "resources/payloads.h"
#include "schedule_dialogs.h"
#include "schedule_file_text.h"
#include "settings.h"
#include "string_ids.h"
#include "task_editor.h"
#include "windows.h"

namespace {

struct FitCase {
    const char* language;
    int width, height;
};

// Gives each case a test name made only of letters, digits and underscores, e.g. language "0409"
// on 176x220 becomes "L0409_176x220".
std::string Name(const FitCase& c) {
    return std::string("L") + c.language + "_" + std::to_string(c.width) + "x" +
           std::to_string(c.height);
}

// Turns UTF-16 text into UTF-8 for failure messages, one code unit at a time: below 0x80 one byte,
// below 0x800 two bytes, else three. For example é (0xE9) becomes 0xC3 0xA9.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The width `text` takes in `control`'s font.
int TextWidth(HWND control, const std::u16string& text) {
    // A control without a set font reports none, and then the system font is measured, as the
    // control would draw in it.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    // The old font goes back into the DC before it is released.
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// The height a word-wrapped `text` takes in `control`'s font at `width`, and
// the width of its widest line (wider than `width` when one word is).
SIZE WrappedSize(HWND control, const std::u16string& text, int width) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    // The rectangle starts with the given width and no height; DT_CALCRECT grows its bottom to the
    // wrapped height and its right edge when one word is wider. DT_NOPREFIX measures an ampersand
    // as a character.
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

std::u16string TextOf(HWND control) {
    WCHAR text[512] = {};
    GetWindowTextW(control, text, 512);
    return text;
}

std::u16string ClassOf(HWND control) {
    WCHAR name[64] = {};
    GetClassNameW(control, name, 64);
    std::u16string lower;
    // Only ASCII capitals are lowered, enough for the class names compared below to match whatever
    // case the system reports.
    for (WCHAR c : std::u16string(name)) lower += (c >= u'A' && c <= u'Z') ? WCHAR(c + 32) : c;
    return lower;
}

// The texts of the shown controls of `dialog` that do not fit, one line each.
std::vector<std::string> Clipped(HWND dialog) {
    std::vector<std::string> found;
    auto note = [&](HWND control, const std::u16string& text, int need, int room) {
        std::ostringstream line;
        line << "control " << GetDlgCtrlID(control) << " \"" << Narrow(text) << "\" needs " << need
             << " pixels, has " << room;
        found.push_back(line.str());
    };
    // Only the dialog's direct children are walked, in z-order; other window classes than button,
    // static and combobox are not measured.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT r{};
        GetClientRect(c, &r);
        int width = r.right - r.left, height = r.bottom - r.top;
        std::u16string kind = ClassOf(c);
        LONG style = GetWindowLongW(c, GWL_STYLE);
        if (kind == u"button") {
            std::u16string text = TextOf(c);
            if (text.empty()) continue;
            // Push buttons, radio buttons and any other style keep this room of the width less two
            // frame pixels.
            int room = width - 2;  // a push button's frame
            switch (style & BS_TYPEMASK) {
                case BS_GROUPBOX:
                    room = width - 6 - 2;  // the title starts 6 pixels in, the frame goes on
                    break;
                case BS_CHECKBOX:
                case BS_AUTOCHECKBOX: {
                    // The square, its gap and the two pixels before the label.
                    int square = height * 2 / 3;
                    if (square < 7) square = height < 7 ? height : 7;
                    room = width - (square + 1 + square / 2) - 2;
                    break;
                }
                default:
                    break;
            }
            int need = TextWidth(c, text);
            if (need > room) note(c, text, need, room);
        } else if (kind == u"static") {
            UINT type = style & SS_TYPEMASK;
            if (type == SS_BITMAP) continue;
            std::u16string text = TextOf(c);
            // This also skips empty text, as find_first_not_of on an empty string gives npos.
            if (text.find_first_not_of(u' ') == std::u16string::npos) continue;
            SIZE need = WrappedSize(c, text, width);
            // A line wider than the control is reported first; only text that fits across is
            // checked for height.
            if (need.cx > width)
                note(c, text, need.cx, width);
            else if (need.cy > height)
                note(c, text, need.cy, height);  // lines cut off below
        } else if (kind == u"combobox") {
            // Every entry of the list is measured, not only the shown one, against the width less
            // the arrow. At height 18 the arrow part is 6 * 2 + 4 and the room is width - 19.
            int arrow = height / 3;
            int room = width - 3 - (arrow * 2 + 4);
            int count = int(SendMessageW(c, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                WCHAR entry[512] = {};
                SendMessageW(c, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
                int need = TextWidth(c, entry);
                if (need > room) note(c, entry, need, room);
            }
        }
    }
    return found;
}

class LanguageFit : public hw::test::LibraryDialogTest,
                    public ::testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override {
        UseScreen(GetParam().width, GetParam().height);
        UseLanguage(GetParam().language);
        LibraryDialogTest::SetUp();
        programModule = GetModuleHandleW(nullptr);
        bluetoothPresent = TRUE;
        wifiPresent = TRUE;
        systemVersion52 = TRUE;
        // Both task tables and all changed flags start empty in each case, and the editor starts
        // on slot 0.
        ResetTaskTable(liveTable);
        ResetTaskTable(workingTable);
        for (DWORD& flag : changedFlags) flag = 0;
        initialSlot = 0;
    }
    void TearDown() override {
        ResetTaskTable(liveTable);
        ResetTaskTable(workingTable);
        // The caller-number test's malloc'd list is freed here; optionsBlock points at a test's
        // local, so it is cleared before that local is gone.
        free(numbersVariable);
        numbersVariable = nullptr;
        optionsBlock = nullptr;
        systemVersion52 = FALSE;
        chineseUi = FALSE;
        LibraryDialogTest::TearDown();
    }

    // Runs `procedure` and notes what does not fit in it, under `what`.
    void Check(const std::string& what, DLGPROC procedure,
               const std::function<void(HWND)>& prepare = nullptr) {
        std::vector<std::string> clipped;
        bool shown = false;
        // The lambda runs while the dialog is open, so the texts are measured as the dialog shows
        // them.
        hw::test::RunDialog(procedure, [&](HWND dialog) {
            shown = true;
            if (prepare) prepare(dialog);
            clipped = Clipped(dialog);
            // The delete dialog ends with Done only; the others take the
            // Cancel that follows.
            if (procedure == DeleteScheduleProc) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        // shown stays false when the dialog procedure never got to open its window.
        EXPECT_TRUE(shown) << what << " did not open";
        // Each clipped text is its own non-fatal failure, so one run lists all of them.
        for (const std::string& line : clipped) ADD_FAILURE() << what << ": " << line;
    }

    // The editor opened on slot 0 holding a task of `kind` with date rule `rule`.
    void CheckEditor(LONG kind, BYTE rule) {
        // Only the kind and the date rule change between calls; the times, weekdays and date are
        // fixed so the controls show the same values in every language.
        ResetTaskTable(liveTable);
        TaskRecord& r = liveTable.slots[0];
        r.kind = kind;
        r.endKind = TaskKindNormal;
        r.startTime = 0x0830;
        r.endHour = 17;
        r.endMinute = 15;
        r.flags = rule;
        r.weekdays = 0x41;
        r.year = 2026;
        r.month = 12;
        r.day = 1;
        Check(
            "the task editor with kind " + std::to_string(kind) + ", rule " + std::to_string(rule),
            TaskEditorProc);
    }
};

TEST_P(LanguageFit, TheTaskEditorOnEveryKind) {
    for (LONG kind :
         {TaskKindPowerOff, TaskKindFlightMode, TaskKindForwarding, TaskKindSilent, TaskKindVibrate,
          TaskKindReset, TaskKindAnnouncement, TaskKindAlarm, TaskKindOpenFile, TaskKindBluetooth,
          TaskKindWifi, TaskKindScreening, TaskKindEmpty})
        CheckEditor(kind, kRuleWeekly);
    // The once rule is checked on the alarm kind alone.
    CheckEditor(TaskKindAlarm, kRuleOnce);
}

TEST_P(LanguageFit, TheRepeatAndOptionsDialogs) {
    // The repeat dialog works on slot 0, which the fixture reset to an empty task.
    repeatSlot = 0;
    Check("the repeat dialog", RepeatDialogProc);
    SettingsBlock block{};
    block.EnableAutoLock = TRUE;
    block.LockTime = 3;
    block.EnableHotKey = TRUE;
    block.HotkeyValue = 115;
    // The Options dialog reads its values through optionsBlock, here with both features on, a lock
    // time of 3 and key 115.
    optionsBlock = &block;
    Check("the Options dialog", OptionsProc);
}

TEST_P(LanguageFit, TheCallerNumberDialogReadingAndEditing) {
    // First with numbersVariable null, then with a list of two numbers.
    Check("the caller numbers, editing", CallerNumbersProc);
    numbersVariable = static_cast<WCHAR*>(malloc(32 * sizeof(WCHAR)));
    // 14 units copy the 13 characters and their terminator into the 32-unit buffer.
    std::memcpy(numbersVariable, u"5550100,0171*", 14 * sizeof(WCHAR));
    Check("the caller numbers, reading", CallerNumbersProc);
}

TEST_P(LanguageFit, TheScheduleFileDialogs) {
    // Two schedule files give the open and delete dialogs list entries to measure.
    std::filesystem::path folder = device->Layout().Root() / "My Documents" / "Hushwarden";
    std::filesystem::create_directories(folder);
    hw::test::WriteScheduleFile(folder / "Work.set", {});
    hw::test::WriteScheduleFile(folder / "Holiday.set", {});
    // The settings key and the editor's open schedule, as the editor leaves them.
    HKEY key = nullptr;
    // The settings key is created empty so the schedule dialogs find it.
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
    titleName = CopyTaskText(u"Work.set");
    activeScheduleName = CopyTaskText(u"Work.set");
    Check("opening a schedule", OpenScheduleProc);
    Check("saving a schedule", SaveScheduleAsProc);
    Check("deleting a schedule", DeleteScheduleProc);
    // Both names came from CopyTaskText and are freed and cleared after the three dialogs.
    free(titleName);
    free(activeScheduleName);
    titleName = activeScheduleName = nullptr;
}

// The About box paints its lines centred across the screen: on the narrow
// screen in a font 17 pixels high and 5 wide, on the wider one in the
// dialog's own font.
TEST_P(LanguageFit, TheAboutBoxLines) {
    std::vector<std::string> clipped;
    hw::test::RunDialog(AboutProc, [&](HWND dialog) {
        RECT client{};
        GetClientRect(dialog, &client);
        HDC dc = GetDC(dialog);
        LOGFONTW lf{};
        lf.lfHeight = 17;
        lf.lfWidth = 5;
        lf.lfWeight = 10;
        HFONT narrow = CreateFontIndirectW(&lf);
        // The narrow font is created on both screens but selected only when wideScreen is false;
        // otherwise the DC keeps the dialog's font.
        HGDIOBJ old = wideScreen ? nullptr : SelectObject(dc, narrow);
        for (UINT id : {IDS_ABOUT_PURPOSE, IDS_ABOUT_EXAMPLE, IDS_ABOUT_MORE, IDS_ABOUT_VERSION}) {
            WCHAR text[260] = {};
            LoadStringW(languageModule, id, text, 260);
            std::u16string line = text;
            // The version line is measured with kVersionText appended, as it is painted.
            if (id == IDS_ABOUT_VERSION) line += kVersionText;
            SIZE size{};
            GetTextExtentPoint32W(dc, line.c_str(), int(line.size()), &size);
            // The client rectangle starts at 0, so its right edge is the whole width a centred
            // line has.
            if (size.cx > client.right)
                clipped.push_back("string " + std::to_string(id) + " \"" + Narrow(line) +
                                  "\" needs " + std::to_string(size.cx) + " pixels, has " +
                                  std::to_string(client.right));
        }
        if (old) SelectObject(dc, old);
        DeleteObject(narrow);
        ReleaseDC(dialog, dc);
    });
    for (const std::string& line : clipped) ADD_FAILURE() << "the About box: " << line;
}

// The soft keys' labels share the bar, one half each, and a popup grows to
// its widest item up to the screen's width; both in the bar's font, whose
// height follows the bar's.
TEST_P(LanguageFit, TheSoftKeysAndTheirMenus) {
    const int S = GetSystemMetrics(SM_CXSCREEN);
    const int bar = hw::BarHeight(S, GetSystemMetrics(SM_CYSCREEN));
    LOGFONTW lf{};
    // A negative height asks for that character height. With a bar of 30 pixels the font is 20
    // pixels high and the margin is 6.
    lf.lfHeight = -(bar * 2 / 3);
    lf.lfWeight = FW_NORMAL;
    HFONT font = CreateFontIndirectW(&lf);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    auto width = [&](const std::u16string& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        return int(size.cx);
    };
    SIZE digit{};
    GetTextExtentPoint32W(dc, u"0", 1, &digit);
    // The margin is a fifth of the bar but never under 2 pixels.
    const int margin = std::max(2, bar / 5);
    int bars = 0;
    // Menu bars are resources of type 240 with ids 100 to 199; ids that are absent are skipped and
    // not counted.
    for (WORD id = 100; id < 200; ++id) {
        HRSRC found = FindResourceW(languageModule, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(240));
        if (!found) continue;
        ++bars;
        auto bytes =
            static_cast<const std::uint8_t*>(LockResource(LoadResource(languageModule, found)));
        auto decoded = platform::resources::DecodeMenuBar(
            std::span<const std::uint8_t>(bytes, SizeofResource(languageModule, found)));
        ASSERT_TRUE(decoded.has_value()) << id;
        for (const auto* key : {&decoded->left, &decoded->right}) {
            // Each soft key label may take half the screen width.
            if (width(key->label) > S / 2)
                ADD_FAILURE() << "bar " << id << ": \"" << Narrow(key->label) << "\" needs "
                              << width(key->label) << " pixels, has " << S / 2;
            for (const auto& item : key->items) {
                // A popup item needs two margins, two digits' width, the label, one bar height and
                // 2 pixels. At width 176 with a 24-pixel bar and 8-pixel digits that is label +
                // 50, so the label may take 126 pixels.
                int need = margin + digit.cx * 2 + width(item.label) + bar + margin + 2;
                if (need > S)
                    ADD_FAILURE() << "bar " << id << ": \"" << Narrow(item.label) << "\" needs "
                                  << need << " pixels, has " << S;
            }
        }
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    // Fewer than seven bars found means the language module's bars were not read, not that they
    // fit.
    EXPECT_GE(bars, 7) << "the language file's menu bars were not found";
}

std::vector<FitCase> EveryLanguageAndScreen() {
    std::vector<FitCase> cases;
    // Eight languages on two screens make sixteen cases.
    for (const char* language : {"0409", "0405", "0407", "040a", "040c", "0410", "0419", "0804"})
        for (auto [w, h] : {std::pair{176, 220}, std::pair{240, 320}})
            cases.push_back({language, w, h});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFit, ::testing::ValuesIn(EveryLanguageAndScreen()),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
