// The call forwarding page: the number calls are forwarded to, in text2. Built
// when first shown. A slot without a number shows the one last shown, and
// reading the page back gives it to the slot.
#include "option_page_ids.h"
#include "option_page_parts.h"
#include "string_ids.h"
#include "task_kinds.h"

namespace {

constexpr WORD kPage[] = {IDC_FORWARD_LABEL, IDC_FORWARD_NUMBER};

void BuildPage(HWND dialog) {
    PageValues v = CurrentPageValues();
    int W = v.s.W, h = v.s.h, w = v.s.w;
    int narrow = v.s.S > 240 ? 0 : 1;
    CreatePageControl(dialog, u"static", LibraryString(IDS_FORWARD_TO), WS_CHILD, 4,
                      22 * (6 + v.s.n) + 6 * w + 8, W - 8, h, IDC_FORWARD_LABEL);
    CreatePageControl(dialog, u"Edit", u"", kEditStyle | ES_NUMBER, 4,
                      22 * (7 + narrow) + 6 * w + 8, W - 8, h, IDC_FORWARD_NUMBER);
}

}  // namespace

void ShowForwardingPage(HWND dialog, int slot, int kind) {
    if (kind != TaskKindForwarding) {
        ShowPageControls(dialog, kPage, 2, false);
        return;
    }
    if (!GetDlgItem(dialog, IDC_FORWARD_NUMBER)) BuildPage(dialog);
    ShowPageControls(dialog, kPage, 2, true);
    if (const WCHAR* number = PageRecord(slot).text2)
        SetDlgItemTextW(dialog, IDC_FORWARD_NUMBER, number);
}

void ReadForwardingPageBack(HWND dialog, int slot) {
    ReplaceTaskText(&PageRecord(slot).text2, ControlTextOrNone(dialog, IDC_FORWARD_NUMBER));
}
