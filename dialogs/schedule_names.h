// The names a person types for a schedule in the save-as dialog. A schedule is
// a file directly in the schedule folder, so its name must be a plain file
// name: nothing that leads into another folder, no device name, none of the
// characters the file system refuses.
#pragma once

#include "windows.h"

// What is wrong with a typed name, each with its own message for the person.
enum ScheduleNameProblem {
    ScheduleNameFine = 0,
    ScheduleNameEmpty,         // nothing, or only spaces and dots
    ScheduleNameLeavesFolder,  // "\", "/" or ".."
    ScheduleNameDevice,        // CON, PRN, AUX, NUL, COM1-9, LPT1-9 (any extension)
    ScheduleNameRefused,       // < > : " | ? * or a control character
};

ScheduleNameProblem CheckScheduleName(const WCHAR* name);

// The string of the language file that tells the person what is wrong; 0 for
// a fine name.
UINT ScheduleNameMessage(ScheduleNameProblem problem);

// The schedule file's name for a typed name: the name with ".set" appended,
// unless it already ends in ".set" (in any case of letters). FALSE when it does
// not fit in `count` characters.
BOOL ScheduleFileName(const WCHAR* name, WCHAR* out, int count);
