// What the option pages share: their layout values, making their controls,
// and reading and setting them. Each page lives in a file of its own.
#pragma once

#include "dialog_frame.h"
#include "task_editor.h"
#include "windows.h"

// The screen values of the editor, and two of the pages' own: q when the screen
// is wide or the user interface Chinese, and e the row the announcement and
// screening pages start below (one row lower on a small screen that has q).
struct PageValues {
    ScreenValues s;
    int q;
    int e;
};
PageValues CurrentPageValues();

// The styles the pages' controls share; every one is made hidden.
inline constexpr DWORD kCheckBoxStyle = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
inline constexpr DWORD kEditStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kListStyle =
    WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS;

// String `id` of the language module, in textBuffer.
LPCWSTR LibraryString(UINT id);
// A hidden control of the page.
HWND CreatePageControl(HWND dialog, LPCWSTR className, LPCWSTR text, DWORD style, int x, int y,
                       int width, int height, WORD id);
// Shows or hides the controls `ids` (those not built yet are passed over).
void ShowPageControls(HWND dialog, const WORD* ids, int count, bool show);
void EnableControl(HWND dialog, WORD id, bool enable);
void SetChecked(HWND dialog, WORD id, bool checked);
bool IsChecked(HWND dialog, WORD id);
// The control's text as a new task text, or none when it is empty.
WCHAR* ControlTextOrNone(HWND dialog, WORD id);
// Selects the first entry of list `id` that begins with `text`; entry 0 when
// there is no text.
void SelectEntryFor(HWND dialog, WORD id, const WCHAR* text);
// The record of `slot` in the working table.
TaskRecord& PageRecord(int slot);

// The pages, each in its own file.
void BuildPinRow(HWND dialog);
void ShowPinRow(HWND dialog, int kind);
void OnPinBoxClicked(HWND dialog);

void BuildAlarmPage(HWND dialog);
void ShowAlarmPage(HWND dialog, int slot, int kind);
void ReadAlarmPageBack(HWND dialog, int slot);
void PlaySlotSound(HWND dialog, int slot);

void BuildLevelRow(HWND dialog);
void ShowAnnouncementPage(HWND dialog, int slot, int kind);
void ReadAnnouncementPageBack(HWND dialog, int slot);

void ShowForwardingPage(HWND dialog, int slot, int kind);
void ReadForwardingPageBack(HWND dialog, int slot);

void ShowOpenFilePage(HWND dialog, int slot, int kind);

void BuildScreeningModeList(HWND dialog);
void ShowScreeningPage(HWND dialog, int slot, int kind);
void ReadScreeningPageBack(HWND dialog, int slot);
void OnScreeningModeChanged(HWND dialog, int slot);
void OnSmsBoxClicked(HWND dialog, int slot);
void OnNumbersButton(HWND dialog, int slot);

// The list of `kind`'s files (9 announcement, 10 alarm, 11 open-a-file): its id.
WORD FileListOf(int kind);
// The entry selected in list `id` becomes the slot's text1, unless it is empty.
void TakeListEntry(HWND dialog, int slot, WORD id, int index);
