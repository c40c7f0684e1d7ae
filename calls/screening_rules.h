// The active call-screening rules: one per task slot whose screening window is
// running, in the order they were added. A rule points at its slot's texts; the
// task table keeps them.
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
    int smsReply;          // send smsText to a rejected caller
    int mode;              // ScreeningMode
    const WCHAR* numbers;  // comma-separated patterns; set for modes 0 and 2 only
    const WCHAR* smsText;  // set only when smsReply is non-zero
    ScreeningRule* next;
};

struct ScreeningRuleList {
    ScreeningRule* head = nullptr;
};

// Adds the rule of `slot` from its task record at the end of the list, or
// updates the slot's rule in its place when it has one.
void AddScreeningRule(ScreeningRuleList& list, int slot, const TaskRecord& task);
// Removes and frees the rule of `slot`, if any.
void RemoveScreeningRule(ScreeningRuleList& list, int slot);
// Frees every rule.
void ClearScreeningRules(ScreeningRuleList& list);
