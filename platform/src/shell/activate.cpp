// The shell's activation bookkeeping. The phone keeps, per window, where the
// focus was and whether the input panel was up; this device has no input
// panel, so all there is to keep is the focus and the active state.
#include "shell.h"
#include "windows.h"

BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM, PSHACTIVATEINFO info, DWORD) {
    if (!info || info->cbSize < sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->cbSize < sizeof(SHACTIVATEINFO)) return TRUE;
    bool active = LOWORD(wParam) != WA_INACTIVE;
    info->fActive = active ? 1 : 0;
    if (!active) {
        // Remembers the window's own focus as it loses the foreground.
        HWND focus = GetFocus();
        for (HWND w = focus; w; w = GetParent(w)) {
            if (w == hwnd) {
                info->hwndLastFocus = focus;
                break;
            }
        }
    }
    return TRUE;
}

// Settings changes concern the input panel and the work area only, neither of
// which moves on this device.
BOOL SHHandleWMSettingChange(HWND, WPARAM, LPARAM, PSHACTIVATEINFO info) {
    if (info && info->cbSize < sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
