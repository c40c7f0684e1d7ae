// The alarm page: the alarm's text, its sound (with a button that plays it)
// and its options, which the clock alarm passes on as the platform's
// notification flags in endMinute.
#include "file_lists.h"
#include "library_state.h"
#include "notify.h"
#include "option_page_ids.h"
#include "option_page_parts.h"
#include "prefixed_names.h"
#include "string_ids.h"
#include "task_kinds.h"

namespace {

// The page's nine controls, hidden or shown together by ShowAlarmPage.
constexpr WORD kPage[] = {IDC_ALARM_TEXT,        IDC_ALARM_TEXT_LABEL, IDC_ALARM_SOUND_BOX,
                          IDC_ALARM_VIBRATE_BOX, IDC_ALARM_REPEAT_BOX, IDC_ALARM_BOX_BOX,
                          IDC_ALARM_SOUND_LABEL, IDC_ALARM_SOUNDS,     IDC_PLAY_SOUND};
constexpr int kPageCount = sizeof kPage / sizeof kPage[0];

// A new alarm's text: the kind's name, short enough for the alarm box.
constexpr int kNewAlarmTextChars = 5;

}  // namespace

void BuildAlarmPage(HWND dialog) {
    PageValues v = CurrentPageValues();
    int W = v.s.W, h = v.s.h, w = v.s.w;
    int r = 6 + v.q - (v.s.S > 240 ? 1 : 0);
    // a(k) is the top of row k, with rows 22 px apart starting at row r. With q = 0, S = 240 and w
    // = 0, r is 6 and row 0 starts at 140. On a wider screen r is 5 and it starts at 118.
    auto a = [&](int k) { return 22 * (r + k) + 6 * w + 8; };
    // With q set the text label starts at the left edge; otherwise it sits 112 px from the
    // screen's right edge.
    int x0 = v.q ? 4 : v.s.S - 112;

    CreatePageControl(dialog, u"static", LibraryString(IDS_ALARM_TEXT_LABEL), WS_CHILD, x0, a(0),
                      20 * w + 40, h, IDC_ALARM_TEXT_LABEL);
    // The edit fills the width after the label, less a 4 px margin.
    CreatePageControl(dialog, u"Edit", u"", kEditStyle, x0 + 20 * w + 40, a(0),
                      W - x0 - 20 * w - 44, h, IDC_ALARM_TEXT);
    // The sound box is the sound label without its colon.
    LPCWSTR sound = LibraryString(IDS_ALARM_SOUND);
    if (size_t length = wcslen(sound)) textBuffer[length - 1] = 0;
    CreatePageControl(dialog, u"button", sound, kCheckBoxStyle, 4, a(1), W / 2 - 4, h,
                      IDC_ALARM_SOUND_BOX);
    CreatePageControl(dialog, u"button", LibraryString(IDS_VIBRATE), kCheckBoxStyle, W / 2 + 4,
                      a(1), W / 2 - 4, h, IDC_ALARM_VIBRATE_BOX);
    CreatePageControl(dialog, u"button", LibraryString(IDS_REPEAT), kCheckBoxStyle, 4, a(2),
                      W / 2 - 4, h, IDC_ALARM_REPEAT_BOX);
    // The alarm box always shows: its box is checked and cannot be changed.
    CreatePageControl(dialog, u"button", LibraryString(IDS_SHOW_ALARM),
                      kCheckBoxStyle | WS_DISABLED, W / 2 + 4, a(2), W / 2 - 4, h,
                      IDC_ALARM_BOX_BOX);
    CreatePageControl(dialog, u"static", LibraryString(IDS_ALARM_SOUND), WS_CHILD, 4, a(3),
                      20 * w + 40, h, IDC_ALARM_SOUND_LABEL);
    // Made 14 rows high so the dropped-down list shows several sounds.
    CreatePageControl(dialog, u"combobox", u"", kListStyle, 20 * w + 46, a(3), W - 20 * w - 50,
                      14 * h, IDC_ALARM_SOUNDS);
    BuildFileList(dialog, kListAlarmSounds);
    // A check box that acts as a button: a click plays the sound and the box
    // is unchecked again.
    CreatePageControl(dialog, u"button", LibraryString(IDS_PLAY_SOUND), kCheckBoxStyle, 4,
                      22 * (r + 4) + 6 * w + 5, W - 8, h, IDC_PLAY_SOUND);
}

void ShowAlarmPage(HWND dialog, int slot, int kind) {
    bool shown = kind == TaskKindAlarm;
    // For every other kind, the page's controls are hidden and the record is left alone.
    if (!shown) {
        ShowPageControls(dialog, kPage, kPageCount, false);
        return;
    }
    TaskRecord& record = PageRecord(slot);
    // A stored sound marks an existing alarm, whose options come from the notification flags in
    // endMinute.
    if (record.text1) {
        SetChecked(dialog, IDC_ALARM_SOUND_BOX, record.endMinute & PUN_SOUND);
        SetChecked(dialog, IDC_ALARM_VIBRATE_BOX, record.endMinute & PUN_VIBRATE);
        SetChecked(dialog, IDC_ALARM_REPEAT_BOX, record.endMinute & PUN_REPEAT);
        SetChecked(dialog, IDC_ALARM_BOX_BOX, true);
        SelectEntryFor(dialog, IDC_ALARM_SOUNDS, record.text1);
        SetDlgItemTextW(dialog, IDC_ALARM_TEXT, record.text2 ? record.text2 : u"");
    } else {
        // A new alarm: sound and repeat on, the first sound, the kind's name.
        SetChecked(dialog, IDC_ALARM_SOUND_BOX, true);
        SetChecked(dialog, IDC_ALARM_VIBRATE_BOX, false);
        SetChecked(dialog, IDC_ALARM_REPEAT_BOX, true);
        SetChecked(dialog, IDC_ALARM_BOX_BOX, true);
        SendDlgItemMessageW(dialog, IDC_ALARM_SOUNDS, CB_SETCURSEL, 0, 0);
        // The record's flags are cleared here; ReadAlarmPageBack writes the checked ones back.
        record.endMinute = 0;
        LPCWSTR name = LibraryString(IDS_ALARM_TEXT);
        if (wcslen(name) > kNewAlarmTextChars) textBuffer[kNewAlarmTextChars] = 0;
        SetDlgItemTextW(dialog, IDC_ALARM_TEXT, name);
    }
    ShowPageControls(dialog, kPage, kPageCount, true);
    static constexpr WORD kEnabled[] = {IDC_ALARM_SOUND_LABEL, IDC_ALARM_SOUNDS, IDC_PLAY_SOUND,
                                        IDC_ALARM_REPEAT_BOX};
    // These four are enabled each time the page is shown, whatever state they were left in.
    for (WORD id : kEnabled) EnableControl(dialog, id, true);
}

void ReadAlarmPageBack(HWND dialog, int slot) {
    TaskRecord& record = PageRecord(slot);
    // PUN_DIALOG is always set, since the disabled box stays checked. For example, sound and
    // repeat on give PUN_SOUND | PUN_REPEAT | PUN_DIALOG.
    record.endMinute = WORD((IsChecked(dialog, IDC_ALARM_SOUND_BOX) ? PUN_SOUND : 0) |
                            (IsChecked(dialog, IDC_ALARM_VIBRATE_BOX) ? PUN_VIBRATE : 0) |
                            (IsChecked(dialog, IDC_ALARM_REPEAT_BOX) ? PUN_REPEAT : 0) |
                            (IsChecked(dialog, IDC_ALARM_BOX_BOX) ? PUN_DIALOG : 0));
    ReplaceTaskText(&record.text2, ControlTextOrNone(dialog, IDC_ALARM_TEXT));
}

void PlaySlotSound(HWND dialog, int slot) {
    // The sound played is the one stored in the record, not the list's current selection.
    const WCHAR* sound = PageRecord(slot).text1;
    WCHAR path[MAX_PATH] = {};
    // A name that cannot be resolved to a path plays nothing; the box is unchecked all the same.
    if (sound && ResolvePrefixedName(sound, path, programFolder, storageCardFolder)) {
        SHELLEXECUTEINFO info{};
        info.cbSize = sizeof info;
        // The process handle is requested only to be closed at once, and the shell shows no error
        // boxes.
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.hwnd = dialog;
        info.lpVerb = u"open";
        info.lpFile = path;
        info.nShow = SW_SHOW;
        if (ShellExecuteEx(&info) && info.hProcess) CloseHandle(info.hProcess);
    }
    SetChecked(dialog, IDC_PLAY_SOUND, false);
}
