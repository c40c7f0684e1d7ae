#include "removal_names.h"

bool IsProgramNotification(const WCHAR* application) {
    if (!application) return false;
    WCHAR lower[MAX_PATH];
    lstrcpynW(lower, application, MAX_PATH);
    _wcslwr(lower);
    return wcsstr(lower, u"hushwarden.exe") != nullptr;
}

BOOL JoinPath(WCHAR* out, const WCHAR* folder, const WCHAR* name) {
    size_t length = wcslen(folder) + 1 + wcslen(name);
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
