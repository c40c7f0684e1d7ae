// SHInitDialog: a dialog made full screen, which then scrolls when its controls
// reach below it (see dialog.cpp). The phone has no input panel and
// no title-bar buttons, so the "Done" button and "input panel down" flags ask
// for nothing more here.
#include "device_config.h"
#include "shell.h"
#include "user/dialog_class.h"
#include "windows.h"

BOOL SHInitDialog(PSHINITDLGINFO info) {
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD sizing = SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR;
    if (info->dwFlags & sizing) {
        int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        int bar = hw::BarHeight(width, height);
        // Below the status bar; above the soft-key bar unless there is none.
        int bottom = (info->dwFlags & SHIDIF_FULLSCREENNOMENUBAR) ? height : height - bar;
        if (!MoveWindow(info->hDlg, 0, bar, width, bottom - bar, TRUE)) return FALSE;
        platform::user::LetDialogScroll(info->hDlg);
    }
    return TRUE;
}
