// The active call-screening rules: one per task slot whose screening window is
// running, in the order they were added. A rule keeps its own copies of the
// slot's texts: the slot's texts are freed and replaced while the rule stays
// on (the calendar task's refresh replaces slot 23's subject every hour, and
// taking back the edited table replaces the texts of every slot, changed or
// not), so a rule that pointed at them would read freed memory.
#pragma once

#include "task_table.h"
#include "windows.h"

// What a rule rejects (the low word of the slot's `extra`).
enum ScreeningMode {
    ScreenListed = 0,    // numbers on the list
    ScreenNoName = 1,    // callers without a contact name
    ScreenUnlisted = 2,  // numbers not on the list
    ScreenAll = 3,       // every call
};

struct ScreeningRule {
    int slot;
    int smsReply;    // send smsText to a rejected caller
    int mode;        // ScreeningMode
    WCHAR* numbers;  // comma-separated patterns; for modes 0 and 2 only; owned
    WCHAR* smsText;  // the reply; only when smsReply is set and the slot has one; owned
    ScreeningRule* next;
};

struct ScreeningRuleList {
    ScreeningRule* head = nullptr;
};

// Adds the rule of `slot` from its task record at the end of the list, or
// updates the slot's rule in its place when it has one. The rule copies the
// texts it needs; an empty text counts as none.
void AddScreeningRule(ScreeningRuleList& list, int slot, const TaskRecord& task);
// Removes and frees the rule of `slot`, if any.
void RemoveScreeningRule(ScreeningRuleList& list, int slot);
// Frees every rule.
void ClearScreeningRules(ScreeningRuleList& list);
