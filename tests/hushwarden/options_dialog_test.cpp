// The Options dialog on a device: its rows where the screen and the language
// put them, the block it was handed shown in them, the lists enabled with their
// boxes, and OK writing exactly the settings that changed, to the block and the
// registry, while Cancel writes nothing.
#include "options_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialog_runner.h"
#include "library_dialog_fixture.h"
#include "library_state.h"
#include "settings.h"
#include "windows.h"

namespace {

using hw::test::DialogItemText;

// The six settings the dialog edits, in the block's terms.
struct Options {
    // The six fields keep the block's types and order, so OptionsOf can build one with a brace
    // list and BlockWith can copy each field across.
    BOOL EnableAutoLock;
    DWORD LockTime;
    BOOL HotTimer12;
    BOOL EnableHotKey;
    LONG HotkeyValue;
    BOOL AutoStart;
    // The defaulted comparison lets EXPECT_EQ compare a whole block's settings at once; operator<<
    // below prints both sides when they differ.
    bool operator==(const Options&) const = default;
};

// UnlockPIN and PINcode get fixed values the dialog does not edit, so the commit test can check
// they come back unchanged after OK or Cancel.
SettingsBlock BlockWith(const Options& o) {
    SettingsBlock block{};
    block.EnableAutoLock = o.EnableAutoLock;
    block.LockTime = o.LockTime;
    block.HotTimer12 = o.HotTimer12;
    block.EnableHotKey = o.EnableHotKey;
    block.HotkeyValue = o.HotkeyValue;
    block.AutoStart = o.AutoStart;
    block.UnlockPIN = 1;
    block.PINcode = 11234;
    return block;
}

// Reads back only the six settings, so two blocks that differ only in their other fields still
// compare equal.
Options OptionsOf(const SettingsBlock& block) {
    return {block.EnableAutoLock, block.LockTime,    block.HotTimer12,
            block.EnableHotKey,   block.HotkeyValue, block.AutoStart};
}

// gtest finds this through argument-dependent lookup and uses it to print an Options value when an
// EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, const Options& o) {
    return os << "{autoLock " << o.EnableAutoLock << ", lockTime " << o.LockTime << ", 12h "
              << o.HotTimer12 << ", hotKey " << o.EnableHotKey << ", key " << o.HotkeyValue
              << ", autoStart " << o.AutoStart << "}";
}

// Same order as the Options fields; MakeSettingsKey seeds these values and Written reads them
// back.
const char16_t* const kValueNames[] = {u"EnableAutoLock", u"LockTime",    u"HotTimer12",
                                       u"EnableHotKey",   u"HotkeyValue", u"AutoStart"};
// What the registry holds before a run: a value no dialog writes, so that any
// write shows.
constexpr DWORD kUntouched = 77;

// The dialog's two lists, which share one id: the delay list (when there is
// one) comes first.
std::vector<HWND> Lists(HWND dialog) {
    // Both lists share IDC_OPTIONS_LIST, so GetDlgItem would find only one of them; walking the
    // children in z-order finds both, and DelayList and KeyList rely on that order.
    std::vector<HWND> lists;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == IDC_OPTIONS_LIST) lists.push_back(child);
    return lists;
}
HWND KeyList(HWND dialog) {
    auto lists = Lists(dialog);
    // The key list is last whether or not there is a delay list; with no list at all this gives
    // nullptr.
    return lists.empty() ? nullptr : lists.back();
}
HWND DelayList(HWND dialog) {
    auto lists = Lists(dialog);
    // A delay list exists only when two lists were found; with a single list it is the key list,
    // so this returns nullptr.
    return lists.size() == 2 ? lists.front() : nullptr;
}
int Selection(HWND list) {
    // CB_GETCURSEL gives -1 when nothing is selected, which the hot-key-mode test expects of the
    // delay list.
    return int(SendMessageW(list, CB_GETCURSEL, 0, 0));
}
std::u16string Entry(HWND list, int index) {
    // Zero-filled, so a failed CB_GETLBTEXT leaves an empty string; entries are short labels such
    // as "0.5 min" or "Application4".
    WCHAR text[128] = {};
    SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// What the user does: click a box, or choose an entry of a list.
struct Step {
    // ChooseDelay and ChooseKey name the list; Run finds it with DelayList or KeyList when the
    // step runs.
    enum Kind { Click, ChooseDelay, ChooseKey } kind;
    int value;  // the box's id or the entry's index
};

class OptionsDialog : public hw::test::LibraryDialogTest {
protected:
    // The dialog reads its inputs from these globals, so they go back to their defaults before the
    // base teardown and no setting carries into the next test.
    void TearDown() override {
        optionsBlock = nullptr;
        optionsHotkeyMode = FALSE;
        systemVersion52 = FALSE;
        chineseUi = FALSE;
        LibraryDialogTest::TearDown();
    }

    void MakeSettingsKey() {
        HKEY key;
        // Creating the key also makes sure the values below have somewhere to go; the test stops
        // here if it cannot be made.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // Every value starts at kUntouched, so Written can tell a value the dialog wrote from one
        // it left alone.
        for (const char16_t* name : kValueNames)
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kUntouched),
                           sizeof kUntouched);
        RegCloseKey(key);
    }

    // The values written since MakeSettingsKey, by name.
    std::map<std::u16string, DWORD> Written() {
        std::map<std::u16string, DWORD> written;
        for (const char16_t* name : kValueNames) {
            // Seeded with kUntouched, so a value that could not be read is left out of the map,
            // just like one that was not written.
            DWORD value = kUntouched;
            RegistryGetDWORD(HKEY_CURRENT_USER, kSettingsKey, name, &value);
            if (value != kUntouched) written[name] = value;
        }
        return written;
    }

    // Runs the dialog on `block`, does `steps`, then `finish`; `look` sees the
    // dialog after the steps.
    INT_PTR Run(SettingsBlock& block, bool hotkeyMode, const std::vector<Step>& steps, WORD finish,
                const std::function<void(HWND)>& look = nullptr) {
        // OptionsProc takes its block and mode from these globals, so they must be set before
        // RunDialog creates the dialog.
        optionsBlock = &block;
        optionsHotkeyMode = hotkeyMode;
        return hw::test::RunDialog(OptionsProc, [&](HWND dialog) {
            for (const Step& step : steps) {
                if (step.kind == Step::Click)
                    SendMessageW(GetDlgItem(dialog, step.value), BM_CLICK, 0, 0);
                HWND list = step.kind == Step::ChooseDelay ? DelayList(dialog) : KeyList(dialog);
                // CB_SETCURSEL sends no selection-change notification, so the dialog sees the new
                // entry only when it reads the list, for example on OK.
                if (step.kind != Step::Click) SendMessageW(list, CB_SETCURSEL, step.value, 0);
            }
            if (look) look(dialog);
            // The finishing command is posted rather than sent, so the dialog handles it in its
            // own message loop after the steps and the look have run; Run returns the dialog's
            // result, which the commit cases expect to be 1 after IDOK and 0 after IDCANCEL.
            PostMessageW(dialog, WM_COMMAND, finish, 0);
        });
    }
};

// ---- what it shows ----------------------------------------------------------------------

// Where a row is in the dialog's client area, and its size (a list's height is
// its closed height, which is the list's own).
struct Place {
    int x, y, width, height;
};

Place PlaceOf(HWND dialog, HWND control) {
    // GetWindowRect gives screen coordinates; only the top-left corner is converted, and width and
    // height come from the screen rectangle unchanged.
    RECT r{};
    GetWindowRect(control, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(dialog, &origin);
    return {int(origin.x), int(origin.y), int(r.right - r.left), int(r.bottom - r.top)};
}

struct LayoutCase {
    const char* name;
    int width, height;
    bool chinese;
    bool version52;
    // Each row is checked against one x and one width; only the boxes are checked against h.
    int x, W;   // every row's left edge and width
    int h;      // a box's height
    // Rows 1 and 4 are the lists; their heights are not checked, because a list's closed height is
    // its own.
    int ys[6];  // 1046, delay list, 1047, 1106, key list, 1060
};

class OptionsLayoutTest : public OptionsDialog, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // The screen size is set before the base SetUp and the two globals after it; TearDown sets
    // both globals back to FALSE.
    void SetUp() override {
        UseScreen(GetParam().width, GetParam().height);
        OptionsDialog::SetUp();
        chineseUi = GetParam().chinese;
        systemVersion52 = GetParam().version52;
    }
};

TEST_P(OptionsLayoutTest, RowsSitWhereTheScreenAndTheLanguagePutThem) {
    const LayoutCase& c = GetParam();
    SettingsBlock block = BlockWith({1, 2, 1, 1, 115, 1});
    std::vector<Place> places;
    std::vector<HWND> lists;
    bool autoLockBox = false;
    Run(block, false, {}, IDCANCEL, [&](HWND dialog) {
        autoLockBox = GetDlgItem(dialog, IDC_AUTO_LOCK) != nullptr;
        lists = Lists(dialog);
        std::vector<HWND> rows;
        // Without version52 there is no auto-lock box and no delay list, so the places start at
        // row 2.
        if (c.version52) rows = {GetDlgItem(dialog, IDC_AUTO_LOCK), DelayList(dialog)};
        for (HWND row : {GetDlgItem(dialog, IDC_HOT_TIMER12), GetDlgItem(dialog, IDC_ENABLE_HOTKEY),
                         KeyList(dialog), GetDlgItem(dialog, IDC_AUTO_START)})
            rows.push_back(row);
        for (HWND row : rows) places.push_back(PlaceOf(dialog, row));
    });
    EXPECT_EQ(autoLockBox, c.version52);
    // A single list on another system means Lists found only the key list, which is why DelayList
    // must look for two.
    ASSERT_EQ(lists.size(), c.version52 ? 2u : 1u) << "both lists carry one id";
    // With OtherSystem the four places are compared with ys[2] to ys[5] (58, 85, 112, 139), the
    // same positions as Medium: the rows do not move up when the first two are missing.
    const int first = c.version52 ? 0 : 2;
    ASSERT_EQ(places.size(), size_t(6 - first));
    for (size_t i = 0; i < places.size(); ++i) {
        int row = first + int(i);
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(places[i].x, c.x);
        EXPECT_EQ(places[i].y, c.ys[row]);
        EXPECT_EQ(places[i].width, c.W);
        if (row != 1 && row != 4) {
            EXPECT_EQ(places[i].height, c.h);
        }
    }
}

// In Small the delay list starts at 21, which is 4 plus the 17-high box; in SmallChinese boxes are
// 15 high, so the list starts at 4 + 15 = 19. Landscape and Large keep Medium's rows and change
// only the width.
INSTANTIATE_TEST_SUITE_P(
    Screens, OptionsLayoutTest,
    ::testing::Values(
        LayoutCase{"Small", 176, 220, false, true, 4, 168, 17, {4, 21, 42, 61, 80, 99}},
        LayoutCase{"SmallChinese", 176, 220, true, true, 4, 168, 15, {4, 19, 38, 55, 72, 89}},
        LayoutCase{"Medium", 240, 320, false, true, 4, 232, 21, {4, 25, 58, 85, 112, 139}},
        LayoutCase{"MediumChinese", 240, 320, true, true, 4, 232, 19, {4, 23, 54, 79, 104, 129}},
        LayoutCase{"Landscape", 320, 240, false, true, 4, 300, 21, {4, 25, 58, 85, 112, 139}},
        LayoutCase{"Large", 480, 640, false, true, 4, 460, 21, {4, 25, 58, 85, 112, 139}},
        LayoutCase{"OtherSystem", 240, 320, false, false, 4, 232, 21, {4, 25, 58, 85, 112, 139}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsDialog, ShowsTheBlockWithTheTextsAndStylesOfItsRows) {
    systemVersion52 = TRUE;
    // LockTime 3 selects the delay entry at index 3, "2 min", which shows the stored time is the
    // list index.
    SettingsBlock block = BlockWith({1, 3, 0, 1, 115, 1});
    std::map<int, std::u16string> texts;
    std::map<int, LONG> styles;
    std::map<int, UINT> checks;
    std::vector<std::u16string> delays, keys;
    int delay = -2, key = -2;
    bool delayEnabled = false, keyEnabled = false;
    LONG listStyle = 0;
    std::u16string title;
    Run(block, false, {}, IDCANCEL, [&](HWND dialog) {
        WCHAR caption[64] = {};
        GetWindowTextW(dialog, caption, 64);
        title = caption;
        for (int id : {IDC_AUTO_LOCK, IDC_HOT_TIMER12, IDC_ENABLE_HOTKEY, IDC_AUTO_START}) {
            texts[id] = DialogItemText(dialog, id);
            styles[id] = GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE);
            checks[id] = IsDlgButtonChecked(dialog, id);
        }
        HWND delayList = DelayList(dialog), keyList = KeyList(dialog);
        for (int i = 0; i < int(SendMessageW(delayList, CB_GETCOUNT, 0, 0)); ++i)
            delays.push_back(Entry(delayList, i));
        for (int i = 0; i < int(SendMessageW(keyList, CB_GETCOUNT, 0, 0)); ++i)
            keys.push_back(Entry(keyList, i));
        delay = Selection(delayList);
        key = Selection(keyList);
        delayEnabled = IsWindowEnabled(delayList);
        keyEnabled = IsWindowEnabled(keyList);
        listStyle = GetWindowLongW(keyList, GWL_STYLE);
    });
    WCHAR expected[64];
    LoadStringW(languageModule, 40043, expected, 64);
    EXPECT_EQ(title, std::u16string(expected));
    const std::pair<int, UINT> boxTexts[] = {{IDC_AUTO_LOCK, 40061},
                                             {IDC_HOT_TIMER12, 40064},
                                             {IDC_ENABLE_HOTKEY, 40111},
                                             {IDC_AUTO_START, 40047}};
    for (auto [id, stringId] : boxTexts) {
        SCOPED_TRACE(id);
        ASSERT_GT(LoadStringW(languageModule, stringId, expected, 64), 0);
        EXPECT_EQ(texts[id], std::u16string(expected));
        EXPECT_EQ(styles[id] & LONG(WS_CHILD | WS_VISIBLE | WS_TABSTOP),
                  LONG(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
        // The low four bits of a button style hold its type, so this checks that each box is an
        // automatic check box, whatever other style bits it has.
        EXPECT_EQ(styles[id] & 0xF, LONG(BS_AUTOCHECKBOX));
    }
    EXPECT_EQ(checks[IDC_AUTO_LOCK], UINT(BST_CHECKED));
    EXPECT_EQ(checks[IDC_HOT_TIMER12], UINT(BST_UNCHECKED));
    EXPECT_EQ(checks[IDC_ENABLE_HOTKEY], UINT(BST_CHECKED));
    EXPECT_EQ(checks[IDC_AUTO_START], UINT(BST_CHECKED));
    EXPECT_EQ(listStyle & LONG(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | WS_TABSTOP |
                               CBS_DROPDOWNLIST | CBS_HASSTRINGS),
              LONG(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | WS_TABSTOP | CBS_DROPDOWNLIST |
                   CBS_HASSTRINGS));
    EXPECT_EQ(delays, (std::vector<std::u16string>{u"0.2 min", u"0.5 min", u"1 min", u"2 min",
                                                   u"5 min", u"10 min", u"30 min", u"60 min"}));
    // Only the ends and two entries are checked: index 19 is the one stored as 115 and index 25 is
    // the one the commit cases store as 129.
    ASSERT_EQ(keys.size(), 30u);
    EXPECT_EQ(keys.front(), u"Back");
    EXPECT_EQ(keys[19], u"End");
    EXPECT_EQ(keys[25], u"Power");
    EXPECT_EQ(keys.back(), u"Application4");
    EXPECT_EQ(delay, 3);
    EXPECT_EQ(key, 19) << "115 is the End key";
    EXPECT_TRUE(delayEnabled);
    EXPECT_TRUE(keyEnabled);
}

// In hot-key mode the idle time cannot be watched: the auto-lock box is
// disabled and the delay list says why.
TEST_F(OptionsDialog, InHotKeyModeTheDelayListSaysItCannotBeUsed) {
    systemVersion52 = TRUE;
    // The block has auto-lock off and LockTime 3, yet the delay list shows a single line and no
    // selection; the commit cases show the stored delay is kept.
    SettingsBlock block = BlockWith({0, 3, 1, 1, 115, 1});
    bool boxEnabled = true, listEnabled = true;
    std::vector<std::u16string> delays;
    int delay = -2;
    Run(block, true, {}, IDCANCEL, [&](HWND dialog) {
        boxEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_AUTO_LOCK));
        HWND list = DelayList(dialog);
        listEnabled = IsWindowEnabled(list);
        for (int i = 0; i < int(SendMessageW(list, CB_GETCOUNT, 0, 0)); ++i)
            delays.push_back(Entry(list, i));
        delay = Selection(list);
    });
    EXPECT_FALSE(boxEnabled);
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(delays, (std::vector<std::u16string>{u"Can't be used on this device."}));
    EXPECT_EQ(delay, -1);
}

// Each box enables its list at once; in hot-key mode the key list stays as it
// was, and a list keeps its selection while disabled.
struct EnableCase {
    const char* name;
    Options before;
    bool hotkeyMode;
    int box;
    // True means the box is the auto-lock box and the delay list is checked; false means the
    // hot-key box and the key list.
    bool delayList;  // the list that follows the box
    bool enabledAfter;
    int selectionAfter;
};

TEST_F(OptionsDialog, BoxesEnableTheirListsAtOnce) {
    systemVersion52 = TRUE;
    const EnableCase cases[] = {
        {"hot key off", {0, 2, 1, 1, 115, 1}, false, IDC_ENABLE_HOTKEY, false, false, 19},
        {"hot key on", {0, 2, 1, 0, 129, 1}, false, IDC_ENABLE_HOTKEY, false, true, 25},
        {"hot key off in hot-key mode",
         {0, 2, 1, 1, 115, 1},
         true,
         IDC_ENABLE_HOTKEY,
         false,
         true,
         19},
        {"auto-lock on", {0, 6, 1, 1, 115, 1}, false, IDC_AUTO_LOCK, true, true, 6},
        {"auto-lock off", {1, 6, 1, 1, 115, 1}, false, IDC_AUTO_LOCK, true, false, 6},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsBlock block = BlockWith(c.before);
        // Starts opposite to the expected value, so a look that never ran fails the check.
        bool enabled = !c.enabledAfter;
        int selection = -2;
        Run(block, c.hotkeyMode, {{Step::Click, c.box}}, IDCANCEL, [&](HWND dialog) {
            HWND list = c.delayList ? DelayList(dialog) : KeyList(dialog);
            enabled = IsWindowEnabled(list);
            selection = Selection(list);
        });
        EXPECT_EQ(enabled, c.enabledAfter);
        EXPECT_EQ(selection, c.selectionAfter);
    }
}

// ---- what OK and Cancel write --------------------------------------------------------------

struct CommitCase {
    const char* name;
    bool version52;
    bool hotkeyMode;
    Options before;
    std::vector<Step> steps;
    WORD finish;
    INT_PTR result;
    Options after;
    std::map<std::u16string, DWORD> written;
};

TEST_F(OptionsDialog, OkWritesWhatChangedAndCancelNothing) {
    const Options defaults{0, 1, 1, 1, 115, 1};
    // Each row moves away from defaults: auto-lock 0 to 1, delay to 7, 12-hour 1 to 0, hot key 1
    // to 0, key to index 25, auto-start 1 to 0. The key is chosen after the hot-key box was
    // cleared and its list disabled, and OK still stores 129.
    const std::vector<Step> everything = {
        {Step::Click, IDC_AUTO_LOCK},     {Step::ChooseDelay, 7}, {Step::Click, IDC_HOT_TIMER12},
        {Step::Click, IDC_ENABLE_HOTKEY}, {Step::ChooseKey, 25},  {Step::Click, IDC_AUTO_START}};
    // The last case stores HotTimer12 as 2; the box shows it as checked, so OK counts it as
    // unchanged and writes nothing.
    const CommitCase cases[] = {
        {"OK without a change writes nothing", true, false, defaults, {}, IDOK, 1, defaults, {}},
        {"every row changed",
         true,
         false,
         defaults,
         everything,
         IDOK,
         1,
         {1, 7, 0, 0, 129, 0},
         {{u"EnableAutoLock", 1},
          {u"LockTime", 7},
          {u"HotTimer12", 0},
          {u"EnableHotKey", 0},
          {u"HotkeyValue", 129},
          {u"AutoStart", 0}}},
        {"Cancel writes nothing", true, false, defaults, everything, IDCANCEL, 0, defaults, {}},
        {"choosing Power stores 129",
         true,
         false,
         defaults,
         {{Step::ChooseKey, 25}},
         IDOK,
         1,
         {0, 1, 1, 1, 129, 1},
         {{u"HotkeyValue", 129}}},
        {"a key that is none of the list keeps its code",
         true,
         false,
         {0, 1, 1, 1, 0x99, 1},
         {{Step::Click, IDC_HOT_TIMER12}},
         IDOK,
         1,
         {0, 1, 0, 1, 0x99, 1},
         {{u"HotTimer12", 0}}},
        {"another system never touches auto-lock or its delay",
         false,
         false,
         {1, 5, 1, 1, 115, 1},
         {{Step::Click, IDC_ENABLE_HOTKEY}},
         IDOK,
         1,
         {1, 5, 1, 0, 115, 1},
         {{u"EnableHotKey", 0}}},
        {"hot-key mode keeps the delay",
         true,
         true,
         {0, 3, 1, 1, 115, 1},
         {{Step::Click, IDC_AUTO_START}},
         IDOK,
         1,
         {0, 3, 1, 1, 115, 0},
         {{u"AutoStart", 0}}},
        {"a flag stored as 2 is on, and stays",
         true,
         false,
         {0, 1, 2, 1, 115, 1},
         {},
         IDOK,
         1,
         {0, 1, 2, 1, 115, 1},
         {}},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding again for each case means Written reports only what this case's run wrote.
        MakeSettingsKey();
        systemVersion52 = c.version52;
        SettingsBlock block = BlockWith(c.before);
        EXPECT_EQ(Run(block, c.hotkeyMode, c.steps, c.finish), c.result);
        EXPECT_EQ(OptionsOf(block), c.after);
        EXPECT_EQ(Written(), c.written);
        // The rest of the block is the program's, not the dialog's.
        EXPECT_EQ(block.UnlockPIN, 1);
        EXPECT_EQ(block.PINcode, 11234u);
    }
}

TEST_F(OptionsDialog, WithoutTheSettingsKeyOnlyTheBlockChanges) {
    systemVersion52 = TRUE;
    SettingsBlock block = BlockWith({0, 1, 1, 1, 115, 1});
    // No MakeSettingsKey here, so the key should not exist; choosing key index 0 ("Back") stores
    // 27 in the block, as the next line checks.
    EXPECT_EQ(Run(block, false, {{Step::Click, IDC_AUTO_LOCK}, {Step::ChooseKey, 0}}, IDOK), 1);
    EXPECT_EQ(OptionsOf(block), (Options{1, 1, 1, 1, 27, 1}));
    HKEY key = nullptr;
    // A failed open means the dialog changed the block on OK without creating the settings key.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key), ERROR_SUCCESS)
        << "the dialog made the key";
}

}  // namespace
