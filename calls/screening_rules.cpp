#include "screening_rules.h"

namespace {

void Fill(ScreeningRule& rule, int slot, const TaskRecord& task) {
    rule.slot = slot;
    rule.smsReply = int(task.extra >> 16);
    rule.mode = int(task.extra & 0xFFFF);
    rule.numbers = rule.mode == ScreenListed || rule.mode == ScreenUnlisted ? task.text1 : nullptr;
    rule.smsText = rule.smsReply ? task.text2 : nullptr;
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
    auto* rule = new ScreeningRule{};
    Fill(*rule, slot, task);
    *link = rule;
}

void RemoveScreeningRule(ScreeningRuleList& list, int slot) {
    for (ScreeningRule** link = &list.head; *link; link = &(*link)->next) {
        if ((*link)->slot == slot) {
            ScreeningRule* gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
    }
}

void ClearScreeningRules(ScreeningRuleList& list) {
    while (list.head) {
        ScreeningRule* gone = list.head;
        list.head = gone->next;
        delete gone;
    }
}
