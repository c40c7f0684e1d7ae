// What the task editor's OK does: the working table goes into the live table
// slot by slot, each slot marked changed when something the schedule acts on
// differs, and the active schedule file is written when anything did.
#pragma once

#include "task_table.h"
#include "windows.h"

// What the user last did with schedule files since the editor opened.
enum FileAction {
    FileActionNone = 0,
    FileActionNew = 1,
    FileActionLoaded = 2,
    FileActionSaved = 3,
    FileActionDeleteShown = 4,
};
extern FileAction fileAction;
// The schedule's name as the editor's title shows it (a file name with its
// extension); nullptr for a schedule without a file.
extern WCHAR* titleName;

// The name a schedule gets when it is saved without ever having had one.
inline constexpr const WCHAR* kDefaultScheduleName = u"Schedule.set";

// Copies `working` into `live` and says whether they differed. The end kind
// is copied but never counts; `extra` counts only for a repeating task or a
// screening window; the date fields count as the date rule uses them; texts
// compare as strings (none and an empty text differ). The live record gets
// its own copies of the texts.
bool CommitSlot(TaskRecord& live, const TaskRecord& working);

// The whole of OK after the pages were read back: every slot committed and
// flagged, the active schedule file written when a slot differed. TRUE when the
// new-schedule command still needs its file name asked for.
BOOL CommitWorkingTable(HWND dialog);

// Makes the title name the active schedule name and the "Schedule" setting.
void StoreTitleName();
