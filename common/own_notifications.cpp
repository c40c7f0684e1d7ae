/*
 * Finds the program's own user notifications by the application path they start and clears them.
 * ClearOwnNotifications first asks for the handle count, then fetches the handles. It reads each
 * record into a buffer sized by a prior size query and tests the record's application with
 * IsProgramNotification.
 */
#include "own_notifications.h"

#include <stdlib.h>

bool IsProgramNotification(const WCHAR* application) {
    if (!application) return false;
    WCHAR lower[MAX_PATH];
    // The copy is cut to MAX_PATH - 1 characters and terminated before _wcslwr lowercases it, so
    // "HUSHWARDEN.EXE" also matches.
    lstrcpynW(lower, application, MAX_PATH);
    _wcslwr(lower);
    return wcsstr(lower, u"hushwarden.exe") != nullptr;
}

void ClearOwnNotifications() {
    DWORD count = 0;
    CeGetUserNotificationHandles(nullptr, 0, &count);
    if (count == 0) return;
    HANDLE* handles = static_cast<HANDLE*>(malloc(count * sizeof(HANDLE)));
    if (!handles) return;
    DWORD fetched = 0;
    if (CeGetUserNotificationHandles(handles, count, &fetched) && fetched == count) {
        for (DWORD i = 0; i < count; ++i) {
            DWORD size = 0;
            if (!CeGetUserNotification(handles[i], 0, &size, nullptr) && size == 0) break;
            BYTE* record = static_cast<BYTE*>(malloc(size));
            if (!record) break;
            bool read = CeGetUserNotification(handles[i], size, &size, record);
            if (read) {
                auto* header = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(record);
                if (header->pcent && IsProgramNotification(header->pcent->lpszApplication))
                    CeClearUserNotification(handles[i]);
            }
            free(record);
            if (!read) break;
        }
    }
    free(handles);
}
