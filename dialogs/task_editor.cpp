// The task editor's dialog procedure: opening, showing a slot, the controls'
// events, the schedule-file commands and OK and Cancel.
#include "task_editor.h"

#include <cstdlib>

#include "caller_numbers.h"
#include "dialog_frame.h"
#include "dialogs_exports.h"
#include "editor_commit.h"
#include "editor_layout.h"
#include "ids.h"
#include "library_state.h"
#include "option_pages.h"
#include "picture_ids.h"
#include "repeat_dialog.h"
#include "schedule_dialogs.h"
#include "settings.h"
#include "string_ids.h"
#include "task_kind_list.h"

namespace {

// The library's own picture beside the announcement's level list.
constexpr WORD kLevelBitmapId = 144;

HWND editorMenuBar;
HBITMAP slotPictures[kSlotPictures];

TaskRecord& Current() {
    return workingTable.slots[currentSlot];
}

bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The title: the schedule's file name without its extension, or the words
// for a schedule that has no file.
void SetEditorTitle(HWND dialog) {
    if (!titleName) {
        SetTitleFromResource(dialog, IDS_UNNAMED_SCHEDULE);
        return;
    }
    lstrcpynW(textBuffer, titleName, kTextBufferChars);
    if (WCHAR* dot = wcsrchr(textBuffer, u'.')) *dot = 0;
    SetWindowTextW(dialog, textBuffer);
}

void ReadScheduleSetting() {
    free(activeScheduleName);
    activeScheduleName = nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    activeScheduleName = ReadStringSetting(key, u"Schedule");
    RegCloseKey(key);
}

// The folder of the running program and the storage card, which the pages'
// file lists search.
void NoteFolders() {
    free(programFolder);
    programFolder = nullptr;
    WCHAR path[MAX_PATH];
    if (GetModuleFileNameW(nullptr, path, MAX_PATH)) {
        if (WCHAR* slash = wcsrchr(path, u'\\')) *slash = 0;
        programFolder = _wcsdup(path);
    }
    IsThereCard(storageCardFolder);
}

void LoadPictures() {
    levelBitmap = LoadBitmapW(libraryInstance, MAKEINTRESOURCEW(kLevelBitmapId));
    for (int n = 0; n < kSlotPictures; ++n)
        slotPictures[n] = LoadBitmapW(programModule, MAKEINTRESOURCEW(IDB_TASK_ICON_FIRST + n));
}

void ReleaseEditor() {
    for (HBITMAP& picture : slotPictures) {
        if (picture) DeleteObject(picture);
        picture = nullptr;
    }
    if (levelBitmap) DeleteObject(levelBitmap);
    levelBitmap = nullptr;
    free(activeScheduleName);
    activeScheduleName = nullptr;
    free(titleName);
    titleName = nullptr;
    free(programFolder);
    programFolder = nullptr;
    free(numbersVariable);
    numbersVariable = nullptr;
    // The working copy's texts are the editor's own; the live table keeps its.
    for (int slot = 0; slot < kUserTaskSlots; ++slot) ReleaseTaskTexts(workingTable.slots[slot]);
    if (editorMenuBar) DestroyWindow(editorMenuBar);
    editorMenuBar = nullptr;
}

// One side of the time row: its picture and its time picker, both hidden when
// the kind has no picture there (so a kind without an end shows no end time).
void ShowSide(HWND dialog, int pictureId, int pickerId, int picture) {
    HWND shown = GetDlgItem(dialog, pictureId);
    HWND picker = GetDlgItem(dialog, pickerId);
    if (picture == kNoPicture) {
        ShowWindow(shown, SW_HIDE);
        ShowWindow(picker, SW_HIDE);
        EnableWindow(picker, FALSE);
        return;
    }
    SendMessageW(shown, STM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(slotPictures[picture]));
    if (!IsWindowVisible(shown)) {
        ShowWindow(shown, SW_SHOW);
        ShowWindow(picker, SW_SHOW);
        EnableWindow(picker, TRUE);
    }
}

// What depends on the slot's kind: pictures and times shown, the date rule
// and its area, the repeat box and the kind's option page.
void ShowKindRows(HWND dialog, int slot) {
    const TaskRecord& record = workingTable.slots[slot];
    SlotPictures pictures = PicturesOfSlot(record, bluetoothPresent, wifiPresent);
    ShowSide(dialog, IDC_START_PICTURE, IDC_START_TIME, pictures.start);
    ShowSide(dialog, IDC_END_PICTURE, IDC_END_TIME, pictures.end);
    SendDlgItemMessageW(dialog, IDC_RULE_LIST, CB_SETCURSEL, DateRuleIndex(record.flags), 0);
    LayOutDateRuleArea(dialog, slot, false);
    HWND repeat = GetDlgItem(dialog, IDC_REPEAT_BOX);
    if (record.kind == TaskKindOpenFile) {
        ShowWindow(repeat, SW_SHOW);
        CheckDlgButton(dialog, IDC_REPEAT_BOX,
                       (record.flags & kFlagRepeat) ? BST_CHECKED : BST_UNCHECKED);
    } else {
        ShowWindow(repeat, SW_HIDE);
    }
    ShowOptionPages(dialog, slot, int(record.kind));
}

void SetPickerTime(HWND dialog, int id, int hour, int minute) {
    HWND picker = GetDlgItem(dialog, id);
    SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"HH:mm"));
    // Only hour and minute matter; the date is today's.
    SYSTEMTIME time{};
    GetLocalTime(&time);
    time.wHour = WORD(hour);
    time.wMinute = WORD(minute);
    time.wSecond = 0;
    time.wMilliseconds = 0;
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void ShowSlot(HWND dialog, int slot) {
    const TaskRecord& record = workingTable.slots[slot];
    CheckDlgButton(dialog, IDC_DISABLED_BOX,
                   (record.flags & kFlagDisabled) ? BST_CHECKED : BST_UNCHECKED);
    ShowKindRows(dialog, slot);
    SetPickerTime(dialog, IDC_START_TIME, record.startTime >> 8, record.startTime & 0xff);
    SetPickerTime(dialog, IDC_END_TIME, record.endHour, record.endMinute);
}

// Slot 0 in front after the table was replaced, the whole window painted anew.
void ShowFirstSlotAgain(HWND dialog) {
    currentSlot = 0;
    SendDlgItemMessageW(dialog, IDC_SLOT_LIST, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageW(dialog, IDC_KIND_LIST, CB_SETCURSEL, KindEntryFromKind(Current().kind), 0);
    ShowSlot(dialog, 0);
    ShowWindow(dialog, SW_HIDE);
    ShowWindow(dialog, SW_SHOW);
}

BOOL OnInitDialog(HWND dialog) {
    currentSlot = initialSlot;
    editorMenuBar = InitFullScreenDialog(dialog, IDMB_TASK_EDITOR);
    if (!editorMenuBar) return FALSE;
    fileAction = FileActionNone;
    CopyTaskSlots(workingTable, liveTable);
    ReadScheduleSetting();
    NoteFolders();
    titleName = nullptr;
    if (activeScheduleName) {
        titleName = CopyTaskText(activeScheduleName);
        if (!titleName) return FALSE;
    }
    SetEditorTitle(dialog);
    LoadPictures();
    CreateEditorControls(dialog);
    ShowSlot(dialog, currentSlot);
    return TRUE;
}

void OnKindChange(HWND dialog) {
    LRESULT entry = SendDlgItemMessageW(dialog, IDC_KIND_LIST, CB_GETCURSEL, 0, 0);
    if (entry == CB_ERR) return;
    LONG kind = KindFromKindEntry(int(entry));
    TaskRecord& record = Current();
    // The texts of a kind with files or numbers mean nothing to another kind.
    if (record.kind == TaskKindAnnouncement || record.kind == TaskKindAlarm ||
        record.kind == TaskKindOpenFile || record.kind == TaskKindScreening)
        ReleaseTaskTexts(record);
    record.kind = kind;
    record.endKind = TaskKindNormal;
    ShowKindRows(dialog, currentSlot);
    if (kind == TaskKindAnnouncement || kind == TaskKindAlarm || kind == TaskKindOpenFile)
        TakeFirstListEntry(dialog, currentSlot, int(kind));
}

void OnSlotChange(HWND dialog) {
    LRESULT slot = SendDlgItemMessageW(dialog, IDC_SLOT_LIST, CB_GETCURSEL, 0, 0);
    if (slot == CB_ERR || slot >= kUserTaskSlots) return;
    ReadOptionPageBack(dialog, currentSlot);
    currentSlot = int(slot);
    SendDlgItemMessageW(dialog, IDC_KIND_LIST, CB_SETCURSEL, KindEntryFromKind(Current().kind), 0);
    ShowSlot(dialog, currentSlot);
}

void OnRuleChange(HWND dialog) {
    LRESULT rule = SendDlgItemMessageW(dialog, IDC_RULE_LIST, CB_GETCURSEL, 0, 0);
    if (rule == CB_ERR || rule >= kDateRules) return;
    // The repeat option, bit 6 and the disabled mark stay.
    Current().flags = BYTE((Current().flags & 0xE0) | (1 << rule));
    LayOutDateRuleArea(dialog, currentSlot, true);
}

void OnRepeatBox(HWND dialog) {
    if (!IsChecked(dialog, IDC_REPEAT_BOX)) {
        Current().flags &= BYTE(~kFlagRepeat);
        return;
    }
    repeatSlot = currentSlot;
    if (RunLibraryDialog(dialog, RepeatDialogProc) > 0) {
        Current().flags |= kFlagRepeat;
    } else {
        // A cancelled repetition leaves the box as the flag is, unticked.
        CheckDlgButton(dialog, IDC_REPEAT_BOX, BST_UNCHECKED);
    }
}

void OnNewSchedule(HWND dialog) {
    fileAction = FileActionNew;
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        TaskRecord& record = workingTable.slots[slot];
        // The date fields are left as they were.
        record.kind = TaskKindEmpty;
        record.endKind = TaskKindEmpty;
        record.startTime = 0;
        record.endHour = 0;
        record.endMinute = 0;
        record.flags = kRuleDaily;
        record.weekdays = 127;
        record.extra = 0;
        ReleaseTaskTexts(record);
    }
    free(titleName);
    titleName = nullptr;
    SetEditorTitle(dialog);
    ShowFirstSlotAgain(dialog);
}

// Opens a schedule file into the live table; when one was chosen the editor
// shows it from slot 0 under its name. A cancelled choice leaves the slot
// shown as it was.
void OnLoadSchedule(HWND dialog) {
    fileAction = FileActionLoaded;
    if (RunLibraryDialog(dialog, OpenScheduleProc) != 1) return;
    CopyTaskSlots(workingTable, liveTable);
    SetEditorTitle(dialog);
    ShowFirstSlotAgain(dialog);
}

void OnSaveScheduleAs(HWND dialog) {
    fileAction = FileActionSaved;
    // What the shown slot's page holds goes into the file too.
    ReadOptionPageBack(dialog, currentSlot);
    if (RunLibraryDialog(dialog, SaveScheduleAsProc) != 1) return;
    SetEditorTitle(dialog);
    ShowWindow(dialog, SW_HIDE);
    ShowWindow(dialog, SW_SHOW);
}

void OnCommit(HWND dialog) {
    ReadOptionPageBack(dialog, currentSlot);
    SaveSimPinSettings(dialog);
    // A new schedule has no file yet: the person names it now. Cancelling
    // that still keeps the new table for the program, in no file.
    if (CommitWorkingTable(dialog)) RunLibraryDialog(dialog, SaveScheduleAsProc);
    EndDialog(dialog, 1);
}

BOOL OnCommand(HWND dialog, WORD id, WORD code) {
    switch (id) {
        case IDOK:
            OnCommit(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDM_NEW_SCHEDULE:
            OnNewSchedule(dialog);
            return TRUE;
        case IDM_LOAD_SCHEDULE:
            OnLoadSchedule(dialog);
            return TRUE;
        case IDM_SAVE_SCHEDULE_AS:
            OnSaveScheduleAs(dialog);
            return TRUE;
        case IDM_DELETE_SCHEDULE:
            fileAction = FileActionDeleteShown;
            RunLibraryDialog(dialog, DeleteScheduleProc);
            return TRUE;
        default:
            break;
    }
    if (code == CBN_SELCHANGE) {
        switch (id) {
            case IDC_KIND_LIST:
                OnKindChange(dialog);
                return TRUE;
            case IDC_SLOT_LIST:
                OnSlotChange(dialog);
                return TRUE;
            case IDC_RULE_LIST:
                OnRuleChange(dialog);
                return TRUE;
            default:
                break;
        }
    }
    if (code == BN_CLICKED) {
        if (id >= IDC_FIRST_WEEKDAY && id <= IDC_LAST_WEEKDAY) {
            BYTE bit = BYTE(1 << (IDC_LAST_WEEKDAY - id));
            if (IsChecked(dialog, id))
                Current().weekdays |= bit;
            else
                Current().weekdays &= BYTE(~bit);
            return TRUE;
        }
        if (id == IDC_DISABLED_BOX) {
            if (IsChecked(dialog, id))
                Current().flags |= kFlagDisabled;
            else
                Current().flags &= BYTE(~kFlagDisabled);
            return TRUE;
        }
        if (id == IDC_REPEAT_BOX) {
            OnRepeatBox(dialog);
            return TRUE;
        }
    }
    return HandleOptionPageCommand(dialog, currentSlot, id, code);
}

BOOL OnDateTimeChange(const NMDATETIMECHANGE& change) {
    TaskRecord& record = Current();
    const SYSTEMTIME& t = change.st;
    switch (change.nmhdr.idFrom) {
        case IDC_START_TIME:
            record.startTime = WORD(((t.wHour & 0xff) << 8) | (t.wMinute & 0xff));
            return TRUE;
        case IDC_END_TIME:
            record.endHour = t.wHour;
            record.endMinute = t.wMinute;
            return TRUE;
        case IDC_DATE:
            if (record.flags & kRuleOnce) {
                record.year = t.wYear;
                record.month = BYTE(t.wMonth);
                record.day = BYTE(t.wDay);
            } else if (record.flags & kRuleYearly) {
                record.month = BYTE(t.wMonth);
                record.day = BYTE(t.wDay);
            } else if (record.flags & kRuleMonthly) {
                record.day = BYTE(t.wDay);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK TaskEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(dialog);
        case WM_COMMAND:
            return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header || header->code != DTN_DATETIMECHANGE) return FALSE;
            return OnDateTimeChange(*reinterpret_cast<const NMDATETIMECHANGE*>(lParam));
        }
        case WM_DESTROY:
            ReleaseEditor();
            return TRUE;
        default:
            return FALSE;
    }
}
