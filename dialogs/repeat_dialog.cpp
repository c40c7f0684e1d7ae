// The repeat dialog: the count and the interval of an open-a-file task's
// repetitions, each in a field with arrow buttons.
#include "repeat_dialog.h"

#include <algorithm>

#include "dialog_frame.h"
#include "library_state.h"
#include "string_ids.h"
#include "task_editor.h"

// Index into workingTable.slots whose extra the dialog shows when built and rewrites on Done.
int repeatSlot;

namespace {

constexpr int IDC_COUNT_LABEL = 1113;
constexpr int IDC_COUNT = 1114;
constexpr int IDC_COUNT_ARROWS = 1115;
constexpr int IDC_HOURS = 1117;
constexpr int IDC_HOURS_ARROWS = 1118;
constexpr int IDC_HOURS_LABEL = 1119;
constexpr int IDC_MINUTES_LABEL = 1120;
constexpr int IDC_MINUTES = 1121;
constexpr int IDC_MINUTES_ARROWS = 1122;

// UDS_SETBUDDYINT keeps the buddy field's text and the arrows' position in step, and
// UDS_NOTHOUSANDS keeps separators out of a field that takes digits only.
constexpr DWORD kArrows = WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                          UDS_HORZ | UDS_NOTHOUSANDS;
constexpr DWORD kField =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;

// The one menu bar of an open repeat dialog, destroyed with the dialog.
HWND repeatMenuBar;

HWND Create(HWND dialog, int id, LPCWSTR className, LPCWSTR text, DWORD style, int x, int y,
            int width, int height) {
    return CreateWindowExW(0, className, text, style, x, y, width, height, dialog,
                           reinterpret_cast<HMENU>(INT_PTR(id)), libraryInstance, nullptr);
}

// Loads into the shared textBuffer, so each result must be passed on before the next call; a
// missing string gives an empty text.
LPCWSTR Text(UINT id) {
    textBuffer[0] = 0;
    LoadStringW(languageModule, id, textBuffer, kTextBufferChars);
    return textBuffer;
}

void CreateControls(HWND dialog) {
    const int S = GetSystemMetrics(SM_CXSCREEN);
    // A screen wider than 240 loses 12 pixels: S 480 gives V 468.
    const int V = S > 240 ? S - 12 : S;
    const int w = wideScreen ? 1 : 0;
    const int z = chineseUi ? 1 : 0;
    // Row height r is 17, 4 more on a wide screen and 2 less for the Chinese UI; u adds a 2-pixel
    // gap and 4 more when wide. Wide and not Chinese: r 21, u 27.
    const int r = 17 + 4 * w - 2 * z;
    const int u = r + 2 + 4 * w;
    RepeatNumbers shown = RepeatNumbersShown(workingTable.slots[repeatSlot].extra);

    // The frame round the interval comes first: our group box paints its
    // whole rectangle, so the fields inside must paint after it.
    // On a landscape screen 240 pixels high five rows of the frame reach past
    // the bottom of the dialog; the frame stops one pixel above it there, still
    // round both fields.
    int frameTop = 2 * u + 2;
    int frameHeight = V <= 240 ? 6 * u : 5 * u;
    RECT client{};
    // Example: r 17 gives u 19, frameTop 40 and frameHeight 114 at V 240; a client 140 high cuts
    // it to 140 - 40 - 1 = 99.
    if (GetClientRect(dialog, &client) && client.bottom > 0)
        frameHeight = std::min(frameHeight, int(client.bottom) - frameTop - 1);
    Create(dialog, -1, u"button", Text(IDS_REPEAT_INTERVAL), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 2,
           frameTop, V - 6, frameHeight);
    Create(dialog, IDC_COUNT_LABEL, u"static", Text(IDS_REPEAT_COUNT), WS_CHILD | WS_VISIBLE, 10, 5,
           V - 20, r);
    // The count is changed with the arrows only.
    HWND count =
        Create(dialog, IDC_COUNT, u"Edit", u"", kField | ES_READONLY, 10, r + 5, V - 20, r);
    // The limits come upper first, so the count runs from 2 to 255, the most its 8 packed bits
    // hold.
    CreateUpDownControl(kArrows, V - 13, 5 * r + 5, 9, r, dialog, IDC_COUNT_ARROWS, libraryInstance,
                        count, 255, 2, shown.count);
    Create(dialog, IDC_HOURS_LABEL, u"static", Text(IDS_REPEAT_HOURS), WS_CHILD | WS_VISIBLE, 10,
           int(3.5 * r + 5), V - 20, r);
    HWND hours = Create(dialog, IDC_HOURS, u"Edit", u"", kField, 10, int(4.5 * r + 5), V - 20, r);
    // Hours run from 0 to 32767, inside their 16 packed bits; minutes, like the count, stop at
    // 255.
    CreateUpDownControl(kArrows, V - 10, 4 * r + 5, 10, r, dialog, IDC_HOURS_ARROWS,
                        libraryInstance, hours, 32767, 0, shown.hours);
    Create(dialog, IDC_MINUTES_LABEL, u"static", Text(IDS_REPEAT_MINUTES), WS_CHILD | WS_VISIBLE,
           10, 6 * r + 6, V - 20, r);
    HWND minutes = Create(dialog, IDC_MINUTES, u"Edit", u"", kField, 10, 7 * r + 6, V - 20, r);
    CreateUpDownControl(kArrows, V - 10, 6 * r + 6, 10, r, dialog, IDC_MINUTES_ARROWS,
                        libraryInstance, minutes, 255, 1, shown.minutes);
}

// With UDS_SETBUDDYINT the up-down takes its position from the buddy's text on UDM_GETPOS, so
// typed hours and minutes are read too.
int Position(HWND dialog, int id) {
    return int(SendDlgItemMessageW(dialog, id, UDM_GETPOS, 0, 0));
}

}  // namespace

INT_PTR CALLBACK RepeatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SetTitleFromResource(dialog, IDS_REPEAT_TITLE);
            repeatMenuBar = InitFullScreenDialog(dialog, IDMB_DONE_CANCEL);
            // FALSE without a menu bar, before any control is made.
            if (!repeatMenuBar) return FALSE;
            CreateControls(dialog);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                RepeatNumbers numbers{Position(dialog, IDC_COUNT_ARROWS),
                                      Position(dialog, IDC_HOURS_ARROWS),
                                      Position(dialog, IDC_MINUTES_ARROWS)};
                // Only Done writes the slot; Cancel leaves extra unchanged. Count 3, hours 1 and
                // minutes 30 pack to 0x1031E.
                workingTable.slots[repeatSlot].extra = PackRepeatNumbers(numbers);
                EndDialog(dialog, 1);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            // Cleared so that a later repeat dialog does not destroy a stale handle.
            if (repeatMenuBar) DestroyWindow(repeatMenuBar);
            repeatMenuBar = nullptr;
            return TRUE;
        default:
            return FALSE;
    }
}
