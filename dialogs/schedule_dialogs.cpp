// The schedule-file dialogs. Opening and saving act at once: the live table,
// the title name and "Schedule" stay changed even if the editor is then
// cancelled.
#include "schedule_dialogs.h"

#include <cstdlib>

#include "dialog_frame.h"
#include "dialogs_exports.h"
#include "editor_commit.h"
#include "file_lists.h"
#include "library_state.h"
#include "schedule_file.h"
#include "schedule_names.h"
#include "string_ids.h"
#include "task_editor.h"

namespace {

constexpr LPCWSTR kCaption = u"Hushwarden";
constexpr DWORD kList =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS;
// A typed name that long cannot make a path in the schedule folder anyway.
constexpr int kLongestName = 100;

// Only one of the dialogs is open at a time.
HWND fileMenuBar;

// The layout's values: V the usable width (a scroll bar's room off a screen
// wider than 240), w for a wide screen, and r the row height.
struct Rows {
    int V;
    int w;
    int r;
};
Rows CurrentRows() {
    ScreenValues v = CurrentScreenValues();
    return {v.S <= 240 ? v.S : v.S - 12, v.w, 4 * v.w + 17};
}

LPCWSTR Text(UINT id) {
    textBuffer[0] = 0;
    LoadStringW(languageModule, id, textBuffer, kTextBufferChars);
    return textBuffer;
}

HWND Create(HWND dialog, int id, LPCWSTR className, LPCWSTR text, DWORD style, int x, int y,
            int width, int height) {
    return CreateWindowExW(0, className, text, style, x, y, width, height, dialog,
                           reinterpret_cast<HMENU>(INT_PTR(id)), libraryInstance, nullptr);
}

// The title, the full-screen frame and the menu bar, then the label over the
// dialog's one field; FALSE (and nothing built) when the menu bar could not be
// made.
BOOL BeginFileDialog(HWND dialog, UINT title, UINT menuBar, int labelId) {
    SetTitleFromResource(dialog, title);
    fileMenuBar = InitFullScreenDialog(dialog, menuBar);
    if (!fileMenuBar) return FALSE;
    Rows l = CurrentRows();
    Create(dialog, labelId, u"static", Text(IDS_SCHEDULE_NAME_LABEL), WS_CHILD | WS_VISIBLE, 4,
           8 * l.w + 25, l.V - 8, l.r);
    return TRUE;
}

void EndFileDialog() {
    if (fileMenuBar) DestroyWindow(fileMenuBar);
    fileMenuBar = nullptr;
}

void Tell(HWND parent, UINT text, UINT type) {
    MessageBoxW(parent, Text(text), kCaption, type);
}

// The chosen entry of the file list into `name`; FALSE when none is chosen.
BOOL ChosenFile(HWND dialog, WCHAR* name, int count) {
    LRESULT chosen = SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR) return FALSE;
    LRESULT length = SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_GETLBTEXTLEN, chosen, 0);
    if (length == CB_ERR || length >= count) return FALSE;
    SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_GETLBTEXT, chosen,
                        reinterpret_cast<LPARAM>(name));
    return TRUE;
}

// Makes `name` the title name and the active schedule; FALSE without memory.
BOOL TakeTitleName(const WCHAR* name) {
    WCHAR* copy = CopyTaskText(name);
    if (!copy) return FALSE;
    free(titleName);
    titleName = copy;
    StoreTitleName();
    return TRUE;
}

// The "*.set" files directly in the schedule folder, in the order the file
// search gives them.
void ListScheduleFolder(HWND dialog) {
    WCHAR* pattern = ScheduleFilePath(dialog, u"*.set");
    if (!pattern) return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    free(pattern);
    if (search == INVALID_HANDLE_VALUE) return;
    HWND list = GetDlgItem(dialog, IDC_SCHEDULE_FILES);
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void OnOpenDone(HWND dialog) {
    WCHAR name[MAX_PATH];
    // Nothing chosen (an empty folder): nothing is loaded, yet the dialog
    // counts as confirmed.
    if (ChosenFile(dialog, name, MAX_PATH) && TakeTitleName(name))
        LoadScheduleFile(dialog, liveTable, titleName);
    EndDialog(dialog, 1);
}

// Creates the schedule folder (an existing one is fine).
void CreateScheduleFolder(HWND dialog) {
    WCHAR documents[MAX_PATH];
    if (!SHGetSpecialFolderPath(dialog, documents, CSIDL_PERSONAL, FALSE)) return;
    WCHAR folder[MAX_PATH];
    if (_snwprintf(folder, MAX_PATH, u"%s\\Hushwarden", documents) < 0) return;
    CreateDirectoryW(folder, nullptr);
}

// Writes the working table as the file `fileName` of the schedule folder,
// asking first when a file of that name is there. FALSE when nothing was
// written (the answer No included).
BOOL WriteAs(HWND dialog, const WCHAR* fileName) {
    CreateScheduleFolder(dialog);
    WCHAR* path = ScheduleFilePath(dialog, fileName);
    if (!path) return FALSE;
    ScheduleFile* file = OpenScheduleFile(path, GENERIC_WRITE, CREATE_NEW);
    free(path);
    if (!file) return FALSE;
    CopyTaskSlots(liveTable, workingTable);
    WriteScheduleRecords(file);
    CloseScheduleFile(file);
    return TRUE;
}

void OnSaveDone(HWND dialog) {
    WCHAR name[kLongestName + 2] = {};
    GetDlgItemTextW(dialog, IDC_SAVE_NAME, name, kLongestName + 1);
    // A name that would leave the schedule folder or that the file system
    // refuses is not tried: the person is told why and can type another.
    if (UINT problem = ScheduleNameMessage(CheckScheduleName(name))) {
        Tell(dialog, problem, MB_OK);
        return;
    }
    WCHAR fileName[kLongestName + 8];
    if (!ScheduleFileName(name, fileName, kLongestName + 8) || !WriteAs(dialog, fileName)) {
        EndDialog(dialog, 0);
        return;
    }
    if (!TakeTitleName(fileName)) Tell(nullptr, IDS_NO_MEMORY_FOR_NAME, MB_OK);
    EndDialog(dialog, 1);
}

// The Delete button (a check box that acts as a push button): the chosen file
// goes, after the question, unless it is the schedule being edited.
void OnDeleteButton(HWND dialog) {
    WCHAR name[MAX_PATH];
    CheckDlgButton(dialog, IDC_DELETE_BUTTON, BST_UNCHECKED);
    if (!ChosenFile(dialog, name, MAX_PATH)) return;
    // File names match whatever the case of their letters, as the file
    // system finds them.
    if (titleName && !_wcsicmp(name, titleName)) {
        Tell(dialog, IDS_DELETE_OPEN_SCHEDULE, MB_OK);
        return;
    }
    WCHAR question[kTextBufferChars + MAX_PATH];
    _snwprintf(question, kTextBufferChars + MAX_PATH, u"%s%s?", Text(IDS_DELETE_QUESTION), name);
    if (MessageBoxW(dialog, question, kCaption, MB_YESNO) != IDYES) return;
    HWND list = GetDlgItem(dialog, IDC_SCHEDULE_FILES);
    LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    LRESULT left = SendMessageW(list, CB_DELETESTRING, index, 0);
    if (left > 0) SendMessageW(list, CB_SETCURSEL, index < left ? index : left - 1, 0);
    WCHAR* path = ScheduleFilePath(dialog, name);
    if (path) DeleteFileW(path);
    free(path);
}

}  // namespace

INT_PTR CALLBACK OpenScheduleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            if (!BeginFileDialog(dialog, IDS_OPEN_SCHEDULE_TITLE, IDMB_DONE_CANCEL, IDC_OPEN_LABEL))
                return FALSE;
            Rows l = CurrentRows();
            Create(dialog, IDC_SCHEDULE_FILES, u"combobox", u"", kList, 4, 16 * l.w + 46, l.V - 8,
                   36 * l.w + 153);
            ListScheduleFolder(dialog);
            SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_SETCURSEL, 0, 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                OnOpenDone(dialog);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            EndFileDialog();
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CALLBACK SaveScheduleAsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            if (!BeginFileDialog(dialog, IDS_SAVE_SCHEDULE_TITLE, IDMB_SAVE_SCHEDULE,
                                 IDC_SAVE_LABEL))
                return FALSE;
            Rows l = CurrentRows();
            HWND name = Create(dialog, IDC_SAVE_NAME, u"edit", u"",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4,
                               16 * l.w + 46, l.V - 8, l.r);
            SendMessageW(name, EM_LIMITTEXT, kLongestName, 0);
            SetFocus(name);
            // The focus is set here, so the dialog manager must not move it.
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                OnSaveDone(dialog);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            EndFileDialog();
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CALLBACK DeleteScheduleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            if (!BeginFileDialog(dialog, IDS_DELETE_SCHEDULE_TITLE, IDMB_DELETE_SCHEDULE,
                                 IDC_DELETE_LABEL))
                return FALSE;
            Rows l = CurrentRows();
            Create(dialog, IDC_SCHEDULE_FILES, u"combobox", u"", kList, 4, 16 * l.w + 46, l.V - 8,
                   9 * l.r);
            BuildFileList(dialog, kListScheduleFiles);
            SendDlgItemMessageW(dialog, IDC_SCHEDULE_FILES, CB_SETCURSEL, 0, 0);
            Create(dialog, IDC_DELETE_BUTTON, u"button", Text(IDS_DELETE_BUTTON),
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 24 * l.w + 67, l.V - 8,
                   l.r);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_DELETE_BUTTON && HIWORD(wParam) == BN_CLICKED) {
                OnDeleteButton(dialog);
                return TRUE;
            }
            if (LOWORD(wParam) == IDOK) {
                EndDialog(dialog, 1);
                return TRUE;
            }
            // Only Done closes it.
            return TRUE;
        case WM_DESTROY:
            EndFileDialog();
            return TRUE;
        default:
            return FALSE;
    }
}
