/*
 * Copies the user slots of one task table into another, numbers field by field and texts as fresh
 * copies, so the destination holds its own texts; slots from kUserTaskSlots on are left untouched.
 */
#include <cstdlib>

#include "dialogs_exports.h"

void CopyTaskSlots(TaskTable& destination, const TaskTable& source) {
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        TaskRecord& to = destination.slots[slot];
        const TaskRecord& from = source.slots[slot];
        to.kind = from.kind;
        to.endKind = from.endKind;
        to.startTime = from.startTime;
        to.endHour = from.endHour;
        to.endMinute = from.endMinute;
        to.flags = from.flags;
        to.weekdays = from.weekdays;
        to.year = from.year;
        to.month = from.month;
        to.day = from.day;
        to.extra = from.extra;
        ReplaceTaskText(&to.text1, CopyTaskText(from.text1));
        ReplaceTaskText(&to.text2, CopyTaskText(from.text2));
    }
}
