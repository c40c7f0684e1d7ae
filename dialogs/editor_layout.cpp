/*
 * Creates the task editor's controls at the rectangles EditorControlRect gives, fills its three
 * drop-down lists from the language module, and lays out the date-rule area for a slot.
 * CreateEditorControls creates the controls in the order they paint and take focus, then selects
 * the current slot and its kind from liveTable. LayOutDateRuleArea works on workingTable. Daily
 * and weekly rules show the seven weekday boxes and hide the date picker; other rules do the
 * reverse and give the picker its format. Text and the list fillers share textBuffer, so each
 * string must be used before the next one is loaded.
 */
#include "editor_layout.h"

#include <cstdlib>

#include "library_state.h"
#include "option_pages.h"
#include "string_ids.h"
#include "task_editor.h"
#include "task_kind_list.h"

namespace {

// kCheckBox lacks WS_VISIBLE, so check boxes start hidden unless the caller adds it.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kList =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS;
constexpr DWORD kPicker = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | DTS_UPDOWN;
constexpr DWORD kCheckBox = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;

// The id doubles as the menu handle, so GetDlgItem finds the control by id later.
HWND Create(HWND dialog, const ScreenValues& v, int id, LPCWSTR className, LPCWSTR text,
            DWORD style) {
    ControlRect r = EditorControlRect(v, id);
    return CreateWindowExW(0, className, text, style, r.x, r.y, r.width, r.height, dialog,
                           reinterpret_cast<HMENU>(INT_PTR(id)), libraryInstance, nullptr);
}

// A string of the language file, in textBuffer.
LPCWSTR Text(UINT id) {
    // Cleared first, so a string that fails to load reads as empty rather than as the previous
    // text.
    textBuffer[0] = 0;
    LoadStringW(languageModule, id, textBuffer, kTextBufferChars);
    // The result points into the shared textBuffer and is overwritten by the next load.
    return textBuffer;
}

void AddListString(HWND list, LPCWSTR text) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Entry i is the prefix followed by i+1, so a list index equals a slot index; the selection at the
// end of CreateEditorControls relies on this.
void FillSlotList(HWND list) {
    WCHAR prefix[64] = {};
    LoadStringW(languageModule, IDS_SLOT_PREFIX, prefix, 64);
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        // The prefix has its own buffer because textBuffer is the output here.
        wsprintfW(textBuffer, u"%s%d", prefix, slot + 1);
        AddListString(list, textBuffer);
    }
}

void FillKindList(HWND list) {
    for (int entry = 0; entry < kKindEntries; ++entry) {
        LONG kind = KindFromKindEntry(entry);
        Text(KindEntryTextId(entry));
        // A radio the device lacks is still offered, marked as not available.
        if ((kind == TaskKindBluetooth && !bluetoothPresent) ||
            (kind == TaskKindWifi && !wifiPresent)) {
            // The text is copied out first, because _snwprintf writes into textBuffer and must not
            // read from it too.
            WCHAR name[kTextBufferChars];
            wsprintfW(name, u"%s", textBuffer);
            _snwprintf(textBuffer, kTextBufferChars, u"%s=n/a", name);
        }
        AddListString(list, textBuffer);
    }
}

void FillRuleList(HWND list) {
    // Rule strings are consecutive from IDS_RULE_DAILY, so a list index equals the DateRuleIndex
    // value.
    for (int rule = 0; rule < kDateRules; ++rule) AddListString(list, Text(IDS_RULE_DAILY + rule));
}

void SetPickerDate(HWND picker, const SYSTEMTIME& date) {
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
}

}  // namespace

void CreateEditorControls(HWND dialog) {
    // Read once, so every control is placed with the same screen values.
    ScreenValues v = CurrentScreenValues();
    Create(dialog, v, IDC_SLOT_LABEL, u"static", Text(IDS_SLOT_LABEL), kChild);
    HWND slots = Create(dialog, v, IDC_SLOT_LIST, u"combobox", u"", kList);
    FillSlotList(slots);
    // This is the only check box created visible.
    Create(dialog, v, IDC_DISABLED_BOX, u"button", u"X", kCheckBox | WS_VISIBLE);
    Create(dialog, v, IDC_KIND_LABEL, u"static", Text(IDS_KIND_LABEL), kChild);
    HWND kinds = Create(dialog, v, IDC_KIND_LIST, u"combobox", u"", kList);
    FillKindList(kinds);
    Create(dialog, v, IDC_START_PICTURE, u"static", u"", kChild | SS_BITMAP);
    Create(dialog, v, IDC_END_PICTURE, u"static", u"", kChild | SS_BITMAP);
    Create(dialog, v, IDC_START_TIME, DATETIMEPICK_CLASSW, u"", kPicker);
    Create(dialog, v, IDC_END_TIME, DATETIMEPICK_CLASSW, u"", kPicker);
    // The repeat box starts hidden, as kCheckBox has no WS_VISIBLE.
    Create(dialog, v, IDC_REPEAT_BOX, u"button", Text(IDS_REPEAT), kCheckBox);
    // The date frame comes before the controls it holds: our group box paints
    // its whole rectangle, so they must paint after it. It is no tab stop, so
    // the focus order stays as it was.
    Create(dialog, v, IDC_DATE_FRAME, u"button", u"", kChild | BS_GROUPBOX);
    HWND rules = Create(dialog, v, IDC_RULE_LIST, u"combobox", u"", kList);
    FillRuleList(rules);
    // The boxes use WeekdayBoxRect and consecutive ids and strings from Monday. They start hidden
    // until LayOutDateRuleArea shows them.
    for (int i = 0; i < kWeekdayBoxes; ++i) {
        ControlRect r = WeekdayBoxRect(v, i);
        CreateWindowExW(0, u"button", Text(IDS_MONDAY + i), kCheckBox, r.x, r.y, r.width, r.height,
                        dialog, reinterpret_cast<HMENU>(INT_PTR(IDC_FIRST_WEEKDAY + i)),
                        libraryInstance, nullptr);
    }
    // The picker starts hidden; LayOutDateRuleArea chooses between it and the boxes.
    Create(dialog, v, IDC_DATE, DATETIMEPICK_CLASSW, u"", kPicker & ~WS_VISIBLE);
    BuildOptionPages(dialog);
    Create(dialog, v, IDC_SCROLL_MARK, u"static", u" ", kChild);

    SendMessageW(slots, CB_SETCURSEL, currentSlot, 0);
    // The kind comes from liveTable, mapped back to its list entry with KindEntryFromKind.
    SendMessageW(kinds, CB_SETCURSEL, KindEntryFromKind(liveTable.slots[currentSlot].kind), 0);
}

void LayOutDateRuleArea(HWND dialog, int slot, bool resetDate) {
    // Taken by reference, so resetDate stores today's date into workingTable.
    TaskRecord& record = workingTable.slots[slot];
    EnableWindow(GetDlgItem(dialog, IDC_RULE_LIST),
                 !IsInactiveSlot(record, bluetoothPresent, wifiPresent));
    // The rule becomes a single bit. Flags 0x05 give index 2 and rule 0x04, and flags with no rule
    // bit give 0x01.
    BYTE rule = BYTE(1 << DateRuleIndex(record.flags));
    HWND date = GetDlgItem(dialog, IDC_DATE);
    if (rule & (kRuleDaily | kRuleWeekly)) {
        ShowWindow(date, SW_HIDE);
        // Only a weekly task that acts on its days offers them; the days a
        // power-off task keeps are shown unticked and left as they are.
        bool offered =
            rule == kRuleWeekly && record.kind != TaskKindPowerOff && record.kind != TaskKindEmpty;
        for (int i = 0; i < kWeekdayBoxes; ++i) {
            HWND box = GetDlgItem(dialog, IDC_FIRST_WEEKDAY + i);
            ShowWindow(box, SW_SHOW);
            // Monday (i=0) reads bit 6 (0x40) and Sunday bit 0. When the days are not offered, the
            // boxes are unticked, but record.weekdays stays unchanged.
            bool ticked = offered && (record.weekdays & (1 << (6 - i)));
            SendMessageW(box, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
            EnableWindow(box, offered);
        }
        // Returning here leaves the picker's format and the record's date untouched.
        return;
    }
    for (int i = 0; i < kWeekdayBoxes; ++i)
        ShowWindow(GetDlgItem(dialog, IDC_FIRST_WEEKDAY + i), SW_HIDE);
    ShowWindow(date, SW_SHOW);
    SYSTEMTIME today{};
    GetLocalTime(&today);
    if (resetDate) {
        record.year = today.wYear;
        record.month = BYTE(today.wMonth);
        record.day = BYTE(today.wDay);
    } else {
        // Only the date is replaced; the time fields stay those of GetLocalTime.
        today.wYear = record.year;
        today.wMonth = record.month;
        today.wDay = record.day;
    }
    WCHAR format[64];
    // The format is built after any reset, so its fixed year and month match the date stored in
    // the record.
    DateFormatForRule(rule, record, format, 64);
    SendMessageW(date, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format));
    SetPickerDate(date, today);
}
