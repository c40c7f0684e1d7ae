// The call screening page: which callers are rejected (the mode, low 16 bits
// of extra), the list of numbers (text1, edited in the caller-number dialog),
// and the SMS reply (its switch in the high 16 bits of extra, its text in
// text2). The mode list is built with the editor; the rest when the page is
// first shown.
#include <cstdlib>

#include "caller_numbers.h"
#include "dialog_frame.h"
#include "option_page_ids.h"
#include "option_page_parts.h"
#include "push_button.h"
#include "string_ids.h"
#include "task_kinds.h"

namespace {

constexpr WORD kPage[] = {IDC_SCREENING_MODE, IDC_NUMBERS_BUTTON, IDC_SMS_BOX, IDC_SMS_TEXT};
constexpr int kPageCount = sizeof kPage / sizeof kPage[0];

// Only the modes that look at the list have numbers to edit: 0 rejects the
// listed callers, 2 every caller not listed.
bool ModeUsesList(DWORD mode) {
    return mode == 0 || mode == 2;
}

void BuildPage(HWND dialog) {
    PageValues v = CurrentPageValues();
    int W = v.s.W, h = v.s.h, w = v.s.w, e = v.e;
    lstrcpynW(pendingButtonLabel, LibraryString(IDS_SCREEN_LISTED), 50);
    pendingButtonId = IDC_NUMBERS_BUTTON;
    CreatePageControl(dialog, u"MyButton", pendingButtonLabel, WS_CHILD | WS_TABSTOP, 3,
                      22 * (e + 1) + 5 * w + 7, W - 8, int(1.15 * h), IDC_NUMBERS_BUTTON);
    CreatePageControl(dialog, u"button", LibraryString(IDS_SMS_REPLY), kCheckBoxStyle, 3,
                      22 * (e + 2) + 5 * w + 9, W - 8, h, IDC_SMS_BOX);
    CreatePageControl(dialog, u"Edit", u"", kEditStyle, 3, 22 * (e + 3) + 5 * w + 9, W - 8, h,
                      IDC_SMS_TEXT);
}

}  // namespace

void BuildScreeningModeList(HWND dialog) {
    PageValues v = CurrentPageValues();
    HWND modes =
        CreatePageControl(dialog, u"combobox", u"", kListStyle, 4, 22 * (6 + v.s.n) + 6 * v.s.w + 4,
                          v.s.W - 8, 4 * v.s.h, IDC_SCREENING_MODE);
    for (UINT id = IDS_SCREEN_LISTED; id <= IDS_SCREEN_ALL; ++id)
        SendMessageW(modes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LibraryString(id)));
    SendMessageW(modes, CB_SETCURSEL, 0, 0);
}

void ShowScreeningPage(HWND dialog, int slot, int kind) {
    if (kind != TaskKindScreening) {
        ShowPageControls(dialog, kPage, kPageCount, false);
        return;
    }
    if (!GetDlgItem(dialog, IDC_NUMBERS_BUTTON)) BuildPage(dialog);
    ShowPageControls(dialog, kPage, kPageCount, true);
    const TaskRecord& record = PageRecord(slot);
    DWORD mode = record.extra & 0xffff;
    DWORD reply = record.extra >> 16;
    SendDlgItemMessageW(dialog, IDC_SCREENING_MODE, CB_SETCURSEL, mode, 0);
    EnableControl(dialog, IDC_NUMBERS_BUTTON, ModeUsesList(mode));
    SetChecked(dialog, IDC_SMS_BOX, reply != 0);
    EnableControl(dialog, IDC_SMS_TEXT, reply != 0);
    if (reply && record.text2) SetDlgItemTextW(dialog, IDC_SMS_TEXT, record.text2);
}

void ReadScreeningPageBack(HWND dialog, int slot) {
    ReplaceTaskText(&PageRecord(slot).text2, ControlTextOrNone(dialog, IDC_SMS_TEXT));
}

void OnScreeningModeChanged(HWND dialog, int slot) {
    auto mode = DWORD(SendDlgItemMessageW(dialog, IDC_SCREENING_MODE, CB_GETCURSEL, 0, 0));
    TaskRecord& record = PageRecord(slot);
    record.extra = (record.extra & 0xffff0000) | (mode & 0xffff);
    EnableControl(dialog, IDC_NUMBERS_BUTTON, ModeUsesList(mode));
}

// The reply's text stays when the reply is switched off; it only cannot be
// edited then.
void OnSmsBoxClicked(HWND dialog, int slot) {
    bool reply = IsChecked(dialog, IDC_SMS_BOX);
    EnableControl(dialog, IDC_SMS_TEXT, reply);
    TaskRecord& record = PageRecord(slot);
    record.extra = (record.extra & 0xffff) | (DWORD(reply ? 1 : 0) << 16);
}

void OnNumbersButton(HWND dialog, int slot) {
    TaskRecord& record = PageRecord(slot);
    free(numbersVariable);
    numbersVariable = CopyTaskText(record.text1);
    if (RunLibraryDialog(dialog, CallerNumbersProc) > 0)
        ReplaceTaskText(&record.text1,
                        HasTaskText(numbersVariable) ? CopyTaskText(numbersVariable) : nullptr);
    free(numbersVariable);
    numbersVariable = nullptr;
}
