/*
 * Closes the program by posting IDM_EXIT to its main window and watching that window go, and
 * starts it by path without keeping its handles.
 */
#include "program_window.h"

#include "ids.h"
#include "removal_names.h"

BOOL CloseProgram(DWORD waitMs) {
    HWND main = FindWindowW(kMainWindowClass, nullptr);
    if (!main) return FALSE;
    PostMessageW(main, WM_COMMAND, IDM_EXIT, 0);
    // The window goes at the end of the program's closing work.
    for (DWORD waited = 0; waited < waitMs && IsWindow(main); waited += kCloseCheckMs)
        Sleep(kCloseCheckMs);
    return TRUE;
}

void StartProgramIn(const WCHAR* folder) {
    WCHAR program[MAX_PATH];
    if (!folder || !JoinPath(program, folder, kProgramFile)) return;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &started))
        return;
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
}
