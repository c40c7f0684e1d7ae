// The drop-down lists of files: each list kind walks its folders in a fixed
// order, subfolders first and depth first, and adds the files of its extension
// as the system returns them. Sound entries carry the one-character prefix of
// their folder, which the engine resolves back into the folder.
#include "file_lists.h"

#include <cstdlib>

#include "library_state.h"
#include "option_page_ids.h"

namespace {

// The code of each list kind, which chooses its extension and entry form.
constexpr int kAnnouncementSoundList = 1004;
constexpr int kAlarmSoundList = 1003;
constexpr int kProgramList = 1005;
constexpr int kScheduleList = 1006;
// The schedule-file list of the dialog that deletes schedule files.
constexpr int kScheduleFilesControl = 1102;

// The drop-down list each code fills: on the editor's pages, or in the
// schedule-file dialog.
int TargetList(int listCode) {
    switch (listCode) {
        case kAnnouncementSoundList:
            return IDC_PRELUDE_SOUNDS;
        case kAlarmSoundList:
            return IDC_ALARM_SOUNDS;
        case kProgramList:
            return IDC_FILES;
        case kScheduleList:
            return kScheduleFilesControl;
    }
    return 0;
}

int ListCode(int kind) {
    switch (kind) {
        case kListAnnouncementSounds:
            return kAnnouncementSoundList;
        case kListAlarmSounds:
            return kAlarmSoundList;
        case kListProgramsAndSchedules:
            return kProgramList;
        case kListScheduleFiles:
            return kScheduleList;
    }
    return 0;
}

const WCHAR* Extension(int listCode) {
    switch (listCode) {
        case kProgramList:
            return u".*";
        case kScheduleList:
            return u".set";
    }
    return u".wav";
}

WCHAR* NewPath() {
    return static_cast<WCHAR*>(calloc(MAX_PATH, sizeof(WCHAR)));
}

// Formats into a path buffer; false when the result does not fit.
template <class... Args>
bool Format(WCHAR* path, const WCHAR* format, Args... args) {
    int n = _snwprintf(path, MAX_PATH, format, args...);
    return n >= 0 && n < MAX_PATH;
}

bool IsDirectory(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsDotEntry(const WCHAR* name) {
    return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}

bool EndsExactlyIn(const WCHAR* name, const WCHAR* end) {
    size_t n = wcslen(name), e = wcslen(end);
    return n >= e && wcscmp(name + n - e, end) == 0;
}

// The folder of a special folder id with `tail` appended ("%s" + tail).
bool SpecialFolder(HWND dialog, int id, const WCHAR* tail, WCHAR* path) {
    WCHAR folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPath(dialog, folder, id, FALSE)) return false;
    return Format(path, u"%s%s", folder, tail);
}

}  // namespace

int FillFileList(HWND dialog, const WCHAR* folder, WCHAR prefix, int listCode) {
    WCHAR* path = NewPath();
    if (!path) return 0;
    int searched = 0;
    WIN32_FIND_DATAW entry;

    // Subfolders first ("$", the Windows folder, is searched alone).
    if (prefix != u'$' && Format(path, u"%s\\*.*", folder)) {
        HANDLE find = FindFirstFileW(path, &entry);
        if (find != INVALID_HANDLE_VALUE) {
            searched = 1;
            do {
                if (!IsDirectory(entry) || IsDotEntry(entry.cFileName)) continue;
                if (Format(path, u"%s\\%s", folder, entry.cFileName))
                    FillFileList(dialog, path, prefix, listCode);
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
    }

    const WCHAR* extension = Extension(listCode);
    if (Format(path, u"%s\\*%s", folder, extension)) {
        HANDLE find = FindFirstFileW(path, &entry);
        if (find != INVALID_HANDLE_VALUE) {
            searched = 1;
            bool first = true;
            do {
                if (IsDirectory(entry)) continue;
                // On the storage card the first file found must carry the
                // extension in exactly its letters; later ones are not tested.
                bool skip = prefix == u'#' && first && !EndsExactlyIn(entry.cFileName, extension);
                first = false;
                if (skip) continue;
                bool bare = listCode == kProgramList || listCode == kScheduleList;
                bool fits = bare ? Format(path, u"%s", entry.cFileName)
                                 : Format(path, u"%c%s", prefix, entry.cFileName);
                if (fits)
                    SendDlgItemMessageW(dialog, TargetList(listCode), CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(path));
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
    }
    free(path);
    return searched;
}

int BuildFileList(HWND dialog, int kind) {
    int listCode = ListCode(kind);
    if (!listCode) return 0;
    WCHAR* path = NewPath();
    if (!path) return 0;
    int searched = 0;
    auto fill = [&](WCHAR prefix) { searched |= FillFileList(dialog, path, prefix, listCode); };

    if (kind == kListAnnouncementSounds || kind == kListAlarmSounds) {
        // The folders the task editor noted when it opened; the program's
        // folder is also the block's FilePath.
        const WCHAR* program = programFolder ? programFolder
                               : editorBlock ? editorBlock->FilePath
                                             : nullptr;
        if (program && Format(path, u"%s\\Alarms", program)) fill(u'@');
        if (Format(path, u"\\windows")) fill(u'$');
        if (SpecialFolder(dialog, CSIDL_PERSONAL, u"", path)) fill(u'*');
        if (SpecialFolder(dialog, CSIDL_APPDATA, u"", path)) fill(u'!');
        if (storageCardFolder[0] && Format(path, u"\\%s\\My Documents", storageCardFolder))
            fill(u'#');
    } else {
        if (kind == kListProgramsAndSchedules && SpecialFolder(dialog, CSIDL_STARTMENU, u"", path))
            fill(0);
        if (SpecialFolder(dialog, CSIDL_PERSONAL, u"\\Hushwarden", path)) fill(0);
    }
    free(path);
    return searched;
}
