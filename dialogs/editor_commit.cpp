/*
 * Commits the task editor's working table into the live table when OK is pressed.
 * CommitWorkingTable runs CommitSlot over each user slot and sets changedFlags for every slot that
 * differs. After a load or a save it sets the flag for every slot. When a slot differed and the
 * schedule is not a new one, it stores the title name as the active schedule and writes the file.
 * workingTable, fileAction and titleName are the state it reads.
 */
#include "editor_commit.h"

#include <cstdlib>

#include "library_state.h"
#include "schedule_file.h"
#include "settings.h"
#include "task_editor.h"

TaskTable workingTable;
int currentSlot;
FileAction fileAction;
WCHAR* titleName;

namespace {

bool SameText(const WCHAR* a, const WCHAR* b) {
    // Two missing texts are equal. A missing text and a present one differ, even when the present
    // one is empty.
    if (!a || !b) return a == b;
    return wcscmp(a, b) == 0;
}

// Creates "Hushwarden" in the documents folder, where schedule files live; an
// existing folder is fine.
void CreateScheduleFolder(HWND dialog) {
    WCHAR documents[MAX_PATH];
    if (!SHGetSpecialFolderPath(dialog, documents, CSIDL_PERSONAL, FALSE)) return;
    WCHAR folder[MAX_PATH];
    // A negative result means the path did not fit in MAX_PATH. A failure of CreateDirectoryW, for
    // example on an existing folder, is ignored.
    if (_snwprintf(folder, MAX_PATH, u"%s\\Hushwarden", documents) < 0) return;
    CreateDirectoryW(folder, nullptr);
}

}  // namespace

bool CommitSlot(TaskRecord& live, const TaskRecord& working) {
    bool changed = false;
    // Compares before assigning, so `changed` becomes true when any taken field differed; later
    // takes can only add to it, never reset it.
    auto take = [&changed](auto& to, const auto& from) {
        if (to != from) changed = true;
        to = from;
    };
    take(live.kind, working.kind);
    live.endKind = working.endKind;
    take(live.startTime, working.startTime);
    take(live.endHour, working.endHour);
    take(live.endMinute, working.endMinute);
    take(live.flags, working.flags);
    // Tests the live flags and kind, which were already copied above, so the working record's
    // values decide whether extra counts.
    if ((live.flags & kFlagRepeat) || live.kind == TaskKindScreening)
        take(live.extra, working.extra);
    // The low five bits hold the date rule. A rule other than the four named here leaves both
    // weekdays and the date uncopied and uncounted.
    BYTE rule = live.flags & 0x1f;
    if (rule == kRuleWeekly) {
        take(live.weekdays, working.weekdays);
    } else if (rule == kRuleMonthly || rule == kRuleYearly || rule == kRuleOnce) {
        take(live.year, working.year);
        take(live.month, working.month);
        take(live.day, working.day);
    }
    if (!SameText(live.text1, working.text1)) changed = true;
    if (!SameText(live.text2, working.text2)) changed = true;
    ReplaceTaskText(&live.text1, CopyTaskText(working.text1));
    ReplaceTaskText(&live.text2, CopyTaskText(working.text2));
    return changed;
}

void StoreTitleName() {
    // The copy is made before the old name is freed, so the old text is released only once its
    // replacement exists.
    WCHAR* name = CopyTaskText(titleName);
    free(activeScheduleName);
    activeScheduleName = name;
    WriteStringSetting(activeScheduleName, kSettingsKey, u"Schedule");
}

BOOL CommitWorkingTable(HWND dialog) {
    bool anyChanged = false;
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        if (CommitSlot(liveTable.slots[slot], workingTable.slots[slot])) {
            changedFlags[slot] = 1;
            anyChanged = true;
        }
    }
    // After a load or a save, every slot is reported changed, including slots CommitSlot found
    // equal.
    if (fileAction == FileActionLoaded || fileAction == FileActionSaved)
        for (DWORD& flag : changedFlags) flag = 1;
    // A new schedule writes no file here; the TRUE result tells the caller to ask for its name
    // first.
    if (anyChanged && fileAction != FileActionNew) {
        // A schedule that never had a file gets one, so that the change is
        // kept: the next start loads it through "Schedule".
        if (!titleName) titleName = CopyTaskText(kDefaultScheduleName);
        if (titleName) {
            StoreTitleName();
            CreateScheduleFolder(dialog);
            SaveScheduleFile(dialog);
        }
    }
    return fileAction == FileActionNew;
}
