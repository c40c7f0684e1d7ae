// The open-a-file page: the program, document or schedule file a kind-11 task
// opens, picked from the files of the Start Menu and the schedule folder.
// Built when first shown, under the wait cursor, since filling its list walks
// folder trees.
#include "file_lists.h"
#include "option_page_ids.h"
#include "option_page_parts.h"
#include "string_ids.h"
#include "task_kinds.h"

namespace {

constexpr WORD kPage[] = {IDC_FILES, IDC_FILE_LABEL};

void BuildPage(HWND dialog) {
    HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    PageValues v = CurrentPageValues();
    int W = v.s.W, h = v.s.h, w = v.s.w;
    int narrow = v.s.S > 240 ? 0 : 1;
    CreatePageControl(dialog, u"static", LibraryString(IDS_FILE_TO_OPEN), WS_CHILD, 4,
                      22 * (6 + v.s.n) + 6 * w + 8, W - 8, h, IDC_FILE_LABEL);
    CreatePageControl(dialog, u"combobox", u"", kListStyle | CBS_SORT, 4,
                      22 * (7 + narrow) + 6 * w + 8, W - 8, 14 * h, IDC_FILES);
    BuildFileList(dialog, kListProgramsAndSchedules);
    SetCursor(before);
}

}  // namespace

void ShowOpenFilePage(HWND dialog, int slot, int kind) {
    if (kind != TaskKindOpenFile) {
        ShowPageControls(dialog, kPage, 2, false);
        return;
    }
    if (!GetDlgItem(dialog, IDC_FILES)) BuildPage(dialog);
    ShowPageControls(dialog, kPage, 2, true);
    SelectEntryFor(dialog, IDC_FILES, PageRecord(slot).text1);
}
