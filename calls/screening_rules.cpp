/*
 * Keeps the screening rules as a singly linked list in insertion order, one node per slot, built
 * from task records. Add walks a pointer to the link field, so one loop both finds a slot's rule
 * to refill in place and reaches the tail to append. Remove uses the same walk to unlink. Each
 * rule owns copies of its texts, released before the node is deleted.
 */
#include "screening_rules.h"

namespace {

// A copy of `text` for the rule to own, none for a missing or empty text.
WCHAR* RuleText(const WCHAR* text) {
    return HasTaskText(text) ? CopyTaskText(text) : nullptr;
}

void Fill(ScreeningRule& rule, int slot, const TaskRecord& task) {
    rule.slot = slot;
    // The high word of extra is the reply flag and the low word is the mode: 0x10002 gives
    // smsReply 1 and ScreenUnlisted.
    rule.smsReply = int(task.extra >> 16);
    rule.mode = int(task.extra & 0xFFFF);
    bool listed = rule.mode == ScreenListed || rule.mode == ScreenUnlisted;
    // A mode that uses no list gets null, so an update from a list mode frees the old copy.
    ReplaceTaskText(&rule.numbers, listed ? RuleText(task.text1) : nullptr);
    ReplaceTaskText(&rule.smsText, rule.smsReply ? RuleText(task.text2) : nullptr);
}

void FreeRule(ScreeningRule* rule) {
    ReplaceTaskText(&rule->numbers, nullptr);
    ReplaceTaskText(&rule->smsText, nullptr);
    delete rule;
}

}  // namespace

void AddScreeningRule(ScreeningRuleList& list, int slot, const TaskRecord& task) {
    ScreeningRule** link = &list.head;
    for (; *link; link = &(*link)->next) {
        if ((*link)->slot == slot) {
            Fill(**link, slot, task);
            return;
        }
    }
    // The new rule starts with null texts and a null next, so Fill has nothing to replace and the
    // node ends the list.
    auto* rule = new ScreeningRule{};
    Fill(*rule, slot, task);
    *link = rule;
}

void RemoveScreeningRule(ScreeningRuleList& list, int slot) {
    for (ScreeningRule** link = &list.head; *link; link = &(*link)->next) {
        if ((*link)->slot == slot) {
            ScreeningRule* gone = *link;
            *link = gone->next;
            FreeRule(gone);
            return;
        }
    }
}

void ClearScreeningRules(ScreeningRuleList& list) {
    while (list.head) {
        ScreeningRule* gone = list.head;
        list.head = gone->next;
        FreeRule(gone);
    }
}
