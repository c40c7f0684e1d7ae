// The Options dialog. Its rows are laid out as if every row were present: on
// systems without the keypad's auto-lock (any version but 5.2) the first two
// rows stay empty and the rest keep their places.
#include "options_dialog.h"

#include "dialog_frame.h"
#include "library_state.h"
#include "settings.h"
#include "string_ids.h"

namespace {

constexpr DWORD kCheckBoxStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kListStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS;

// The only entry of the delay list when the lock key is held as a hot key: the
// idle time needs the keyboard hook, which this device could not give.
constexpr const WCHAR* kNoDelays = u"Can't be used on this device.";

HWND menuBar;
// The two lists share one id, so the dialog keeps their windows; the delay
// list is nullptr when it was not built.
HWND delayList;
HWND keyList;

// Row height h, row pitch and usable width W: taller rows on a wide screen,
// shorter ones for the Chinese fonts, and room for a scroll bar on a screen
// wider than 240 pixels.
struct OptionsLayout {
    int h;
    int pitch;
    int W;
};

OptionsLayout CurrentOptionsLayout() {
    ScreenValues v = CurrentScreenValues();
    OptionsLayout layout{};
    layout.h = 17 + 4 * v.w - 2 * v.z;
    layout.pitch = layout.h + 2 + 4 * v.w;
    layout.W = v.S > 240 ? v.S - 12 : v.S;
    return layout;
}

LPCWSTR Text(UINT id) {
    if (LoadStringW(languageModule, id, textBuffer, kTextBufferChars) <= 0) textBuffer[0] = 0;
    return textBuffer;
}

HWND Create(HWND dialog, LPCWSTR className, LPCWSTR text, DWORD style, int y, int height, WORD id,
            const OptionsLayout& layout) {
    return CreateWindowExW(0, className, text, style, 4, y, layout.W - 8, height, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), libraryInstance,
                           nullptr);
}

HWND CreateCheckBox(HWND dialog, WORD id, UINT textId, BOOL checked, int y,
                    const OptionsLayout& layout) {
    HWND box = Create(dialog, u"button", Text(textId), kCheckBoxStyle, y, layout.h, id, layout);
    SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    return box;
}

void AddEntry(HWND list, LPCWSTR text) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void BuildAutoLockRows(HWND dialog, const SettingsBlock& block, const OptionsLayout& layout) {
    HWND box = CreateCheckBox(dialog, IDC_AUTO_LOCK, IDS_OPTIONS_AUTO_LOCK, block.EnableAutoLock, 4,
                              layout);
    EnableWindow(box, !optionsHotkeyMode);
    delayList = Create(dialog, u"combobox", u"", kListStyle, layout.h + 4, 8 * layout.h,
                       IDC_OPTIONS_LIST, layout);
    if (optionsHotkeyMode) {
        AddEntry(delayList, kNoDelays);
    } else {
        WCHAR unit[32];
        if (LoadStringW(languageModule, IDS_OPTIONS_MINUTES, unit, 32) <= 0) unit[0] = 0;
        for (const WCHAR* delay : LockDelayNames) {
            wsprintfW(textBuffer, u"%s %s", delay, unit);
            AddEntry(delayList, textBuffer);
        }
    }
    SendMessageW(delayList, CB_SETCURSEL, block.LockTime, 0);
    EnableWindow(delayList, block.EnableAutoLock != 0);
}

void Build(HWND dialog) {
    const SettingsBlock& block = *optionsBlock;
    const OptionsLayout layout = CurrentOptionsLayout();
    SetTitleFromResource(dialog, IDS_OPTIONS_TITLE);
    if (systemVersion52) BuildAutoLockRows(dialog, block, layout);
    CreateCheckBox(dialog, IDC_HOT_TIMER12, IDS_OPTIONS_HOT_TIMER12, block.HotTimer12,
                   2 * layout.pitch + 4, layout);
    CreateCheckBox(dialog, IDC_ENABLE_HOTKEY, IDS_OPTIONS_HOTKEY, block.EnableHotKey,
                   3 * layout.pitch + 4, layout);
    keyList = Create(dialog, u"combobox", u"", kListStyle, 4 * layout.pitch + 4, 8 * layout.h,
                     IDC_OPTIONS_LIST, layout);
    for (const HotKeyEntry& key : HotKeyTable) AddEntry(keyList, key.name);
    // A code that is none of the keys leaves the list without a selection.
    SendMessageW(keyList, CB_SETCURSEL, WPARAM(HotKeyIndex(block.HotkeyValue)), 0);
    EnableWindow(keyList, block.EnableHotKey != 0);
    CreateCheckBox(dialog, IDC_AUTO_START, IDS_OPTIONS_AUTO_START, block.AutoStart,
                   5 * layout.pitch + 4, layout);
}

bool Checked(HWND dialog, WORD id) {
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The list's selected index, or -1 when it has none.
int Selection(HWND list) {
    return int(SendMessageW(list, CB_GETCURSEL, 0, 0));
}

// Stores a changed value in the block and the registry. A flag counts as
// changed only when it turns on or off: a stored 2 reads as checked and stays.
void CommitFlag(BOOL& field, bool checked, LPCWSTR name) {
    if (checked == (field != 0)) return;
    field = checked ? 1 : 0;
    WriteDwordSetting(name, DWORD(field));
}

void Commit(HWND dialog) {
    SettingsBlock& block = *optionsBlock;
    CommitFlag(block.EnableHotKey, Checked(dialog, IDC_ENABLE_HOTKEY), u"EnableHotKey");
    int key = Selection(keyList);
    if (key >= 0 && key < kHotKeyCount && HotKeyTable[key].code != block.HotkeyValue) {
        block.HotkeyValue = HotKeyTable[key].code;
        WriteDwordSetting(u"HotkeyValue", DWORD(block.HotkeyValue));
    }
    if (systemVersion52) {
        CommitFlag(block.EnableAutoLock, Checked(dialog, IDC_AUTO_LOCK), u"EnableAutoLock");
        // In hot-key mode the list's one entry is no delay: there is nothing
        // to take from it.
        int delay = optionsHotkeyMode ? -1 : Selection(delayList);
        if (delay >= 0 && DWORD(delay & 0xFF) != block.LockTime) {
            block.LockTime = DWORD(delay & 0xFF);
            WriteDwordSetting(u"LockTime", block.LockTime);
        }
    }
    CommitFlag(block.HotTimer12, Checked(dialog, IDC_HOT_TIMER12), u"HotTimer12");
    CommitFlag(block.AutoStart, Checked(dialog, IDC_AUTO_START), u"AutoStart");
}

BOOL OnInitDialog(HWND dialog) {
    delayList = nullptr;
    keyList = nullptr;
    menuBar = InitFullScreenDialog(dialog, IDMB_DONE_CANCEL);
    if (!menuBar || !optionsBlock) return FALSE;
    Build(dialog);
    return TRUE;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code) {
    switch (id) {
        case IDC_AUTO_LOCK:
            if (code != BN_CLICKED) return FALSE;
            if (delayList) EnableWindow(delayList, Checked(dialog, IDC_AUTO_LOCK));
            return TRUE;
        case IDC_ENABLE_HOTKEY:
            if (code != BN_CLICKED) return FALSE;
            // The held key of hot-key mode is not the list's to choose.
            if (!optionsHotkeyMode && keyList)
                EnableWindow(keyList, Checked(dialog, IDC_ENABLE_HOTKEY));
            return TRUE;
        case IDOK:
            if (optionsBlock && keyList) Commit(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(dialog);
        case WM_COMMAND:
            return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        case WM_DESTROY:
            if (menuBar) DestroyWindow(menuBar);
            menuBar = nullptr;
            return FALSE;
    }
    return FALSE;
}
