// The helpers the option pages share.
#include "option_page_parts.h"

#include "library_state.h"

// q is 1 when either w or z is nonzero. e is 7 only when q is set and S is at most 240, so S = 320
// with q set still gives 6.
PageValues CurrentPageValues() {
    PageValues v{};
    v.s = CurrentScreenValues();
    v.q = v.s.w || v.s.z ? 1 : 0;
    v.e = v.q && v.s.S <= 240 ? 7 : 6;
    return v;
}

// The result lives in the shared textBuffer, so the next string load overwrites it; use or copy it
// first. A failed load gives an empty string rather than stale text.
LPCWSTR LibraryString(UINT id) {
    if (LoadStringW(languageModule, id, textBuffer, kTextBufferChars) <= 0) textBuffer[0] = 0;
    return textBuffer;
}

HWND CreatePageControl(HWND dialog, LPCWSTR className, LPCWSTR text, DWORD style, int x, int y,
                       int width, int height, WORD id) {
    return CreateWindowExW(0, className, text, style, x, y, width, height, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), libraryInstance,
                           nullptr);
}

// Reads the visible style first so ShowWindow is called only when the state must change; ids
// without a window are skipped.
void ShowPageControls(HWND dialog, const WORD* ids, int count, bool show) {
    for (int i = 0; i < count; ++i) {
        HWND control = GetDlgItem(dialog, ids[i]);
        if (!control) continue;
        bool shown = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown != show) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    }
}

void EnableControl(HWND dialog, WORD id, bool enable) {
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enable);
}

void SetChecked(HWND dialog, WORD id, bool checked) {
    SendDlgItemMessageW(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool IsChecked(HWND dialog, WORD id) {
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Longer text is cut to the buffer's 259 characters; an empty or unreadable control gives nullptr.
WCHAR* ControlTextOrNone(HWND dialog, WORD id) {
    WCHAR text[kTextBufferChars];
    if (GetDlgItemTextW(dialog, id, text, kTextBufferChars) <= 0) return nullptr;
    return CopyTaskText(text);
}

// CB_SELECTSTRING with -1 searches from the top of the list, and when nothing matches the current
// selection stays as it was.
void SelectEntryFor(HWND dialog, WORD id, const WCHAR* text) {
    if (text)
        SendDlgItemMessageW(dialog, id, CB_SELECTSTRING, WPARAM(-1),
                            reinterpret_cast<LPARAM>(text));
    else
        SendDlgItemMessageW(dialog, id, CB_SETCURSEL, 0, 0);
}

// Indexes workingTable.slots directly, so the caller must pass a valid slot.
TaskRecord& PageRecord(int slot) {
    return workingTable.slots[slot];
}
