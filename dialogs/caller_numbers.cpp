// The caller-number dialog: the numbers of a call-screening task one per line
// in a digits-only edit box filling the screen. A list that exists opens read
// only, so that a stray key changes nothing; the menu's "Edit" makes it
// writable and offers the wildcard, clearing and the last caller's number.
#include "caller_numbers.h"

#include <cstdlib>

#include "caller_number_ids.h"
#include "dialog_frame.h"
#include "library_state.h"
#include "numbers_text.h"
#include "settings.h"
#include "string_ids.h"

WCHAR* numbersVariable;

namespace {

HWND menuBar;
// The text changed since the dialog opened: only then does OK convert it back.
BOOL modified;

HWND NumbersEdit(HWND dialog) {
    return GetDlgItem(dialog, IDC_NUMBERS_EDIT);
}

void InsertMenuItem(HMENU menu, WORD command, UINT stringId) {
    LoadStringW(languageModule, stringId, textBuffer, kTextBufferChars);
    InsertMenuW(menu, IDCANCEL, MF_BYCOMMAND | MF_STRING, command, textBuffer);
}

// Viewing offers only "Edit"; editing offers the last caller, the wildcard and
// clearing. Cancel stays last in both.
void SwitchMenu(bool editing) {
    auto menu =
        reinterpret_cast<HMENU>(SendMessageW(menuBar, SHCMBM_GETSUBMENU, 0, IDM_NUMBERS_MENU));
    if (!menu) return;
    if (editing) {
        DeleteMenu(menu, IDM_EDIT_NUMBERS, MF_BYCOMMAND);
        InsertMenuItem(menu, IDM_APPEND_LAST_CALLER, IDS_APPEND_LAST_CALLER);
        InsertMenuItem(menu, IDM_INSERT_WILDCARD, IDS_INSERT_WILDCARD);
        InsertMenuItem(menu, IDM_CLEAR_NUMBERS, IDS_CLEAR_NUMBERS);
    } else {
        InsertMenuItem(menu, IDM_EDIT_NUMBERS, IDS_EDIT_NUMBERS);
        DeleteMenu(menu, IDM_APPEND_LAST_CALLER, MF_BYCOMMAND);
        DeleteMenu(menu, IDM_INSERT_WILDCARD, MF_BYCOMMAND);
        DeleteMenu(menu, IDM_CLEAR_NUMBERS, MF_BYCOMMAND);
    }
}

// No list yet: an empty box to type in, with the menu as the resource has it
// (the editing commands). A list: one number per line, read only.
void FillNumbers(HWND dialog) {
    if (!numbersVariable) return;
    WCHAR* lines = NumbersAsLines(numbersVariable);
    if (!lines) return;
    SetWindowTextW(NumbersEdit(dialog), lines);
    free(lines);
    SendMessageW(NumbersEdit(dialog), EM_SETREADONLY, TRUE, 0);
    SwitchMenu(false);
}

// The edit box's whole text as a new text, or nullptr when memory runs out.
WCHAR* EditText(HWND dialog) {
    HWND edit = NumbersEdit(dialog);
    int length = GetWindowTextLengthW(edit);
    auto* text = static_cast<WCHAR*>(malloc((length + 1) * sizeof(WCHAR)));
    if (text) GetWindowTextW(edit, text, length + 1);
    return text;
}

void ReplaceText(HWND dialog, WCHAR* text, int caret) {
    HWND edit = NumbersEdit(dialog);
    SetWindowTextW(edit, text);
    SendMessageW(edit, EM_SETSEL, caret, caret);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    free(text);
    modified = TRUE;
}

void InsertWildcard(HWND dialog) {
    DWORD start = 0;
    SendMessageW(NumbersEdit(dialog), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    WCHAR* text = EditText(dialog);
    if (!text) return;
    WCHAR* changed = WithCharacterAt(text, int(start), u'*');
    free(text);
    if (changed) ReplaceText(dialog, changed, int(start) + 1);
}

void AppendLastCaller(HWND dialog) {
    HKEY phone;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", 0, 0, &phone) != ERROR_SUCCESS)
        return;
    WCHAR* caller = ReadStringSetting(phone, u"Last Incoming Caller Number");
    RegCloseKey(phone);
    if (!caller) return;
    WCHAR* digits = DigitsOf(caller);
    free(caller);
    // A withheld caller leaves the number empty: there is nothing to append.
    WCHAR* text = digits && digits[0] ? EditText(dialog) : nullptr;
    WCHAR* changed = text ? WithNumberLine(text, digits) : nullptr;
    free(digits);
    free(text);
    if (changed) ReplaceText(dialog, changed, int(wcslen(changed)));
}

void Confirm(HWND dialog) {
    if (modified) {
        WCHAR* text = EditText(dialog);
        WCHAR* numbers = text ? LinesAsNumbers(text) : nullptr;
        free(text);
        // Out of memory the list stays as it was.
        if (numbers) {
            free(numbersVariable);
            numbersVariable = numbers;
        }
    }
    EndDialog(dialog, 1);
}

BOOL OnInitDialog(HWND dialog) {
    menuBar = InitFullScreenDialog(dialog, IDMB_CALLER_NUMBERS);
    if (!menuBar) return FALSE;
    SetTitleFromResource(dialog, IDS_CALLER_NUMBERS_TITLE);
    RECT client;
    GetClientRect(dialog, &client);
    CreateWindowExW(0, u"Edit", u"",
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_NUMBER | ES_WANTRETURN |
                        ES_AUTOVSCROLL | ES_MULTILINE,
                    0, 0, client.right, client.bottom, dialog,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_NUMBERS_EDIT)),
                    libraryInstance, nullptr);
    FillNumbers(dialog);
    // Cleared after the filling, so that showing the list never counts as a
    // change, whatever the edit box reports for it.
    modified = FALSE;
    return TRUE;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code) {
    if (code == EN_SETFOCUS) {
        SendMessageW(NumbersEdit(dialog), EM_SETSEL, 0, 0);
        return TRUE;
    }
    if (code == EN_CHANGE) {
        modified = TRUE;
        return TRUE;
    }
    switch (id) {
        case IDOK:
            Confirm(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDM_INSERT_WILDCARD:
            InsertWildcard(dialog);
            return TRUE;
        case IDM_CLEAR_NUMBERS: {
            auto* empty = static_cast<WCHAR*>(calloc(1, sizeof(WCHAR)));
            if (empty) ReplaceText(dialog, empty, 0);
            return TRUE;
        }
        case IDM_EDIT_NUMBERS:
            SendMessageW(NumbersEdit(dialog), EM_SETREADONLY, FALSE, 0);
            SwitchMenu(true);
            return TRUE;
        case IDM_APPEND_LAST_CALLER:
            AppendLastCaller(dialog);
            return FALSE;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK CallerNumbersProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(dialog);
        case WM_COMMAND:
            return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        case WM_DESTROY:
            if (menuBar) DestroyWindow(menuBar);
            menuBar = nullptr;
            return TRUE;
    }
    return FALSE;
}
