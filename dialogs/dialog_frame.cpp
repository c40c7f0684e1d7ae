// The frame routines every dialog of the library uses: its title and menu bar
// from the language module, the full-screen frame, and the modal run of the
// library's empty template.
#include "dialog_frame.h"

#include "library_resource_ids.h"

void SetTitleFromResource(HWND window, UINT stringId) {
    if (LoadStringW(languageModule, stringId, textBuffer, kTextBufferChars) <= 0) textBuffer[0] = 0;
    SetWindowTextW(window, textBuffer);
}

HWND CreateDialogMenuBar(HWND window, UINT menuBarId) {
    SHMENUBARINFO info{};
    info.cbSize = 36;  // the phone's record size, which stands for the whole record
    info.hwndParent = window;
    info.nToolBarId = menuBarId;
    info.hInstRes = languageModule;
    if (!SHCreateMenuBar(&info)) return nullptr;
    return info.hwndMB;
}

HWND InitFullScreenDialog(HWND dialog, UINT menuBarId) {
    SHINITDLGINFO info{};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog;
    info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    // Without the full-screen frame no menu bar is made either: the dialog
    // builds nothing, and no bar is left that it would not know to destroy.
    if (!SHInitDialog(&info)) return nullptr;
    return CreateDialogMenuBar(dialog, menuBarId);
}

INT_PTR RunLibraryDialog(HWND parent, DLGPROC procedure) {
    HRSRC found = FindResourceW(libraryInstance, MAKEINTRESOURCEW(IDD_LIBRARY_FRAME), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(libraryInstance, found) : nullptr;
    auto frame = loaded ? static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)) : nullptr;
    if (!frame) return -1;
    return DialogBoxIndirectParamW(libraryInstance, frame, parent, procedure, 0);
}
