/*
 * Moves schedule files under My Documents for the install hooks, with every path built by
 * MyDocumentsPath and SchedulePath from the header's folder names and bounded by JoinPath.
 * ParkSampleSchedule and RestoreSampleSchedule pass "Sample.set" through My Documents itself
 * between the two hooks of an update. StageProfiles places the package's profiles, and
 * RemoveSampleSchedule clears up after removal.
 */
#include "profile_files.h"

#include "removal.h"
#include "removal_names.h"

namespace {

// "<My Documents>\Hushwarden\<name>".
BOOL SchedulePath(HWND parent, const WCHAR* name, WCHAR* out) {
    WCHAR folder[MAX_PATH];
    return MyDocumentsPath(parent, kScheduleFolder, folder) && JoinPath(out, folder, name);
}

}  // namespace

BOOL MyDocumentsPath(HWND parent, const WCHAR* name, WCHAR* out) {
    WCHAR documents[MAX_PATH];
    if (!SHGetSpecialFolderPath(parent, documents, CSIDL_PERSONAL, FALSE)) return FALSE;
    return JoinPath(out, documents, name);
}

void ParkSampleSchedule(HWND parent) {
    WCHAR schedule[MAX_PATH], parked[MAX_PATH];
    // CopyFileW may overwrite here, so an earlier parked copy is replaced; without a "Sample.set"
    // the copy fails and nothing is parked.
    if (SchedulePath(parent, kSampleSchedule, schedule) &&
        MyDocumentsPath(parent, kSampleSchedule, parked))
        CopyFileW(schedule, parked, FALSE);
}

void RestoreSampleSchedule(HWND parent) {
    WCHAR schedule[MAX_PATH], parked[MAX_PATH];
    if (!SchedulePath(parent, kSampleSchedule, schedule) ||
        !MyDocumentsPath(parent, kSampleSchedule, parked))
        return;
    // The parked copy goes once it is back: left behind, it would come back
    // over a fresh "Sample.set" at some later first installation.
    if (CopyFileW(parked, schedule, FALSE)) DeleteFileW(parked);
}

void StageProfiles(HWND parent) {
    WCHAR staging[MAX_PATH], folder[MAX_PATH], pattern[MAX_PATH];
    if (!MyDocumentsPath(parent, kStagingFolder, staging) ||
        !MyDocumentsPath(parent, kScheduleFolder, folder) || !JoinPath(pattern, staging, u"*.set"))
        return;
    DWORD attributes = GetFileAttributesW(staging);
    // Without a staging folder nothing is made, not even the schedule folder.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    // Its result is ignored: the folder may already exist.
    CreateDirectoryW(folder, nullptr);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            WCHAR from[MAX_PATH], to[MAX_PATH];
            // A schedule the user already has under this name is theirs: it
            // stays as it is.
            if (JoinPath(from, staging, found.cFileName) && JoinPath(to, folder, found.cFileName))
                CopyFileW(from, to, TRUE);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    // The staging folder goes whatever the copies did; DeleteTree empties it first, as
    // RemoveDirectoryW only takes an empty folder.
    DeleteTree(staging, u"*");
    RemoveDirectoryW(staging);
}

void RemoveSampleSchedule(HWND parent) {
    WCHAR schedule[MAX_PATH], folder[MAX_PATH];
    if (!SchedulePath(parent, kSampleSchedule, schedule) ||
        !MyDocumentsPath(parent, kScheduleFolder, folder))
        return;
    DeleteFileW(schedule);
    // RemoveDirectoryW fails while other schedules remain, which is how they stay.
    RemoveDirectoryW(folder);
}
