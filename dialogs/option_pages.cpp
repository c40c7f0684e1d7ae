// The option pages as the task editor sees them: building, showing, reading
// back and the pages' control events, each handed to the page it belongs to.
#include "option_pages.h"

#include "option_page_ids.h"
#include "option_page_parts.h"
#include "task_kinds.h"

// Only these controls are made at open; the announcement, forwarding and open-file pages finish
// building when first shown.
void BuildOptionPages(HWND dialog) {
    BuildPinRow(dialog);
    BuildAlarmPage(dialog);
    BuildLevelRow(dialog);
    BuildScreeningModeList(dialog);
}

// Every page is told the kind, and each hides itself unless the kind is its own, so switching
// kinds hides the previous page.
void ShowOptionPages(HWND dialog, int slot, int kind) {
    ShowPinRow(dialog, kind);
    ShowAnnouncementPage(dialog, slot, kind);
    ShowAlarmPage(dialog, slot, kind);
    ShowForwardingPage(dialog, slot, kind);
    ShowOpenFilePage(dialog, slot, kind);
    ShowScreeningPage(dialog, slot, kind);
}

// Dispatches on the kind stored in the record, not on a passed kind. Power-off and reset clear
// text2, open-file always stores "RUN" in text2, and kinds without a page leave the record alone.
void ReadOptionPageBack(HWND dialog, int slot) {
    TaskRecord& record = PageRecord(slot);
    switch (record.kind) {
        case TaskKindPowerOff:
        case TaskKindReset:
            ReplaceTaskText(&record.text2, nullptr);
            break;
        case TaskKindForwarding:
            ReadForwardingPageBack(dialog, slot);
            break;
        case TaskKindAnnouncement:
            ReadAnnouncementPageBack(dialog, slot);
            break;
        case TaskKindAlarm:
            ReadAlarmPageBack(dialog, slot);
            break;
        case TaskKindOpenFile:
            ReplaceTaskText(&record.text2, CopyTaskText(u"RUN"));
            break;
        case TaskKindScreening:
            ReadScreeningPageBack(dialog, slot);
            break;
        default:
            break;
    }
}

// Returns 0 for kinds without a file list; TakeFirstListEntry reads 0 as "nothing to take".
WORD FileListOf(int kind) {
    switch (kind) {
        case TaskKindAnnouncement:
            return IDC_PRELUDE_SOUNDS;
        case TaskKindAlarm:
            return IDC_ALARM_SOUNDS;
        case TaskKindOpenFile:
            return IDC_FILES;
    }
    return 0;
}

// Each guard leaves text1 unchanged: a missing list, a negative index (CB_GETCURSEL with no
// selection), an empty entry, or one too long for MAX_PATH with its terminator. An entry of 259
// characters still fits.
void TakeListEntry(HWND dialog, int slot, WORD id, int index) {
    HWND list = GetDlgItem(dialog, id);
    if (!list || index < 0) return;
    LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0) return;
    WCHAR entry[MAX_PATH];
    if (length >= MAX_PATH) return;
    SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(entry));
    ReplaceTaskText(&PageRecord(slot).text1, CopyTaskText(entry));
}

void TakeFirstListEntry(HWND dialog, int slot, int kind) {
    if (WORD list = FileListOf(kind)) TakeListEntry(dialog, slot, list, 0);
}

// Clicks are checked first, then selection changes. Any other id and code pair returns FALSE so
// the editor handles it itself.
BOOL HandleOptionPageCommand(HWND dialog, int slot, WORD id, WORD code) {
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_PIN_BOX:
                OnPinBoxClicked(dialog);
                return TRUE;
            case IDC_PLAY_SOUND:
                PlaySlotSound(dialog, slot);
                return TRUE;
            case IDC_NUMBERS_BUTTON:
                OnNumbersButton(dialog, slot);
                return TRUE;
            case IDC_SMS_BOX:
                OnSmsBoxClicked(dialog, slot);
                return TRUE;
        }
    }
    if (code == CBN_SELCHANGE) {
        // Reads the selection at the moment of the call; -1 when there is none, which
        // TakeListEntry ignores.
        auto selected = [&] { return int(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); };
        switch (id) {
            case IDC_ALARM_SOUNDS:
                TakeListEntry(dialog, slot, id, selected());
                // Unlike the prelude list, a new alarm sound also runs ReadAlarmPageBack for the
                // slot.
                ReadAlarmPageBack(dialog, slot);
                return TRUE;
            case IDC_PRELUDE_SOUNDS:
                TakeListEntry(dialog, slot, id, selected());
                return TRUE;
            case IDC_FILES:
                TakeListEntry(dialog, slot, id, selected());
                // Sets the same "RUN" that ReadOptionPageBack stores for an open-file task.
                ReplaceTaskText(&PageRecord(slot).text2, CopyTaskText(u"RUN"));
                return TRUE;
            case IDC_SCREENING_MODE:
                OnScreeningModeChanged(dialog, slot);
                return TRUE;
        }
    }
    return FALSE;
}
