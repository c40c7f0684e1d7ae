/*
 * Owned-text helpers and the reset of a schedule table; every text comes from malloc and goes back
 * through free.
 */
#include "task_table.h"

#include <cstdlib>
#include <cstring>

WCHAR* CopyTaskText(const WCHAR* text) {
    if (!text) return nullptr;
    size_t bytes = (wcslen(text) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<WCHAR*>(malloc(bytes));
    if (copy) memcpy(copy, text, bytes);
    return copy;
}

void ReplaceTaskText(WCHAR** field, WCHAR* text) {
    free(*field);
    *field = text;
}

void ReleaseTaskTexts(TaskRecord& record) {
    ReplaceTaskText(&record.text1, nullptr);
    ReplaceTaskText(&record.text2, nullptr);
}

void ResetTaskTable(TaskTable& table) {
    for (TaskRecord& record : table.slots) ReleaseTaskTexts(record);
    // Texts are released before the zeroing, which would otherwise lose the pointers and leak
    // them.
    memset(&table, 0, sizeof table);
    for (TaskRecord& record : table.slots) {
        record.kind = TaskKindEmpty;
        record.flags = kRuleDaily;
    }
}
