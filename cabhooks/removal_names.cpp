/*
 * Builds the paths and keys the removal looks for, into MAX_PATH buffers.
 */
#include "removal_names.h"

BOOL JoinPath(WCHAR* out, const WCHAR* folder, const WCHAR* name) {
    size_t length = wcslen(folder) + 1 + wcslen(name);
    // The count includes the backslash: 254 + 1 + 4 = 259 fits with its end, and 260 does not.
    if (length >= MAX_PATH) {
        out[0] = 0;
        return FALSE;
    }
    wsprintfW(out, u"%s\\%s", folder, name);
    return TRUE;
}

void ClockEntryKey(int number, WCHAR* out) {
    wsprintfW(out, u"SOFTWARE\\Microsoft\\Clock\\%d", number);
}

void AlarmSoundPath(int number, WCHAR* out) {
    wsprintfW(out, u"\\Windows\\Alarm%d.wav", number);
}
