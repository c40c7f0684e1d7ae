// The time announcement page: whether the time is spoken (rather than the bell
// rung), the volume, whether the phone must be on, and the prelude sound. Its
// three choices travel as the digits of one option number in text2: hundreds
// speak, tens the level, units the phone. The level row is built with the
// editor; the rest when the page is first shown, under the wait cursor, since
// filling its sound list walks folder trees.
#include <cstdlib>

#include "file_lists.h"
#include "library_state.h"
#include "option_page_ids.h"
#include "option_page_parts.h"
#include "string_ids.h"
#include "task_kinds.h"

namespace {

constexpr WORD kPage[] = {IDC_SPEAK_TIME_BOX, IDC_NEEDS_PHONE_BOX, IDC_PRELUDE_SOUNDS,
                          IDC_PRELUDE_LABEL,  IDC_LEVEL_PICTURE,   IDC_LEVEL};
constexpr int kPageCount = sizeof kPage / sizeof kPage[0];

// The option number of a task without one: speak, level 4, phone on.
constexpr int kDefaultOption = 141;
constexpr int kLevels = 5;

void BuildPage(HWND dialog) {
    HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    PageValues v = CurrentPageValues();
    int W = v.s.W, h = v.s.h, w = v.s.w, e = v.e;
    auto row = [&](int k) { return 22 * (e + k) + 6 * w + 8; };
    CreatePageControl(dialog, u"button", LibraryString(IDS_SPEAK_TIME), kCheckBoxStyle, 4, row(1),
                      W - 8, h, IDC_SPEAK_TIME_BOX);
    CreatePageControl(dialog, u"button", LibraryString(IDS_NEEDS_PHONE), kCheckBoxStyle, 4, row(2),
                      W - 8, h, IDC_NEEDS_PHONE_BOX);
    CreatePageControl(dialog, u"static", LibraryString(IDS_PRELUDE), WS_CHILD, 4, row(3),
                      30 * w + 50, h, IDC_PRELUDE_LABEL);
    CreatePageControl(dialog, u"combobox", u"", kListStyle, 30 * w + 56, row(3), W - 30 * w - 60,
                      16 * h, IDC_PRELUDE_SOUNDS);
    BuildFileList(dialog, kListAnnouncementSounds);
    SetCursor(before);
}

}  // namespace

void BuildLevelRow(HWND dialog) {
    PageValues v = CurrentPageValues();
    int W = v.s.W, h = v.s.h, w = v.s.w;
    int y = 22 * (6 + v.s.n) + 6 * w + 6;
    HWND picture = CreatePageControl(dialog, u"static", u"", WS_CHILD | SS_BITMAP, 8, y,
                                     30 * w + 30, h, IDC_LEVEL_PICTURE);
    if (levelBitmap)
        SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(levelBitmap));
    int f = v.s.S > 240 ? 30 * w + 34 : 24;
    HWND level =
        CreatePageControl(dialog, u"combobox", u"", kListStyle, f, y, W - f - 8, 7 * h, IDC_LEVEL);
    SendMessageW(level, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LibraryString(IDS_LEVEL_AS_SET)));
    WCHAR entry[kTextBufferChars];
    LibraryString(IDS_LEVEL);
    for (int i = 1; i <= kLevels; ++i) {
        _snwprintf(entry, kTextBufferChars, u"%s %d", textBuffer, i);
        SendMessageW(level, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
}

void ShowAnnouncementPage(HWND dialog, int slot, int kind) {
    if (kind != TaskKindAnnouncement) {
        ShowPageControls(dialog, kPage, kPageCount, false);
        return;
    }
    if (!GetDlgItem(dialog, IDC_SPEAK_TIME_BOX)) BuildPage(dialog);
    ShowPageControls(dialog, kPage, kPageCount, true);
    TaskRecord& record = PageRecord(slot);
    // An empty option text is no option number either: it takes the default.
    int option = HasTaskText(record.text2) ? _wtoi(record.text2) : kDefaultOption;
    SetChecked(dialog, IDC_SPEAK_TIME_BOX, option / 100);
    SendDlgItemMessageW(dialog, IDC_LEVEL, CB_SETCURSEL, (option % 100) / 10, 0);
    SetChecked(dialog, IDC_NEEDS_PHONE_BOX, option % 2);
    SelectEntryFor(dialog, IDC_PRELUDE_SOUNDS, record.text1);
}

void ReadAnnouncementPageBack(HWND dialog, int slot) {
    int level = int(SendDlgItemMessageW(dialog, IDC_LEVEL, CB_GETCURSEL, 0, 0));
    if (level < 0) level = 0;
    int option = (IsChecked(dialog, IDC_NEEDS_PHONE_BOX) ? 1 : 0) + 10 * level +
                 (IsChecked(dialog, IDC_SPEAK_TIME_BOX) ? 100 : 0);
    WCHAR text[8];
    wsprintfW(text, u"%d", option);
    ReplaceTaskText(&PageRecord(slot).text2, CopyTaskText(text));
}
