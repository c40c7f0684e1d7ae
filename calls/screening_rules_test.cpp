#include "screening_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::u16string Text(const WCHAR* text) {
    return text ? std::u16string(text) : u"(none)";
}

TaskRecord Screening(int mode, bool smsReply, WCHAR* numbers, WCHAR* smsText) {
    TaskRecord task{};
    task.kind = 14;
    task.extra = DWORD(mode) | (smsReply ? 0x10000u : 0u);
    task.text1 = numbers;
    task.text2 = smsText;
    return task;
}

std::vector<int> Slots(const ScreeningRuleList& list) {
    std::vector<int> slots;
    for (const ScreeningRule* r = list.head; r; r = r->next) slots.push_back(r->slot);
    return slots;
}

TEST(ScreeningRules, NewRulesGoAtTheEndAndAnUpdateKeepsItsPlace) {
    WCHAR numbers[] = u"1234", sms[] = u"Busy";
    ScreeningRuleList list;
    AddScreeningRule(list, 5, Screening(ScreenListed, false, numbers, nullptr));
    AddScreeningRule(list, 2, Screening(ScreenAll, true, nullptr, sms));
    AddScreeningRule(list, 9, Screening(ScreenNoName, false, nullptr, nullptr));
    EXPECT_EQ(Slots(list), (std::vector<int>{5, 2, 9}));

    AddScreeningRule(list, 5, Screening(ScreenAll, true, numbers, sms));
    EXPECT_EQ(Slots(list), (std::vector<int>{5, 2, 9}));
    EXPECT_EQ(list.head->mode, ScreenAll);
    EXPECT_EQ(list.head->smsReply, 1);
    EXPECT_EQ(Text(list.head->smsText), u"Busy");

    RemoveScreeningRule(list, 2);
    EXPECT_EQ(Slots(list), (std::vector<int>{5, 9}));
    RemoveScreeningRule(list, 2);  // no rule: nothing changes
    RemoveScreeningRule(list, 5);
    EXPECT_EQ(Slots(list), (std::vector<int>{9}));
    ClearScreeningRules(list);
    EXPECT_EQ(list.head, nullptr);
}

TEST(ScreeningRules, TextsAreCopiedOnlyWhereTheModeUsesThem) {
    WCHAR numbers[] = u"1234", sms[] = u"Busy";
    struct Case {
        int mode;
        bool smsReply;
        bool keepsNumbers;
        bool keepsSms;
    } cases[] = {
        {ScreenListed, false, true, false}, {ScreenListed, true, true, true},
        {ScreenNoName, true, false, true},  {ScreenUnlisted, false, true, false},
        {ScreenAll, false, false, false},   {ScreenAll, true, false, true},
    };
    for (const Case& c : cases) {
        ScreeningRuleList list;
        AddScreeningRule(list, 0, Screening(c.mode, c.smsReply, numbers, sms));
        EXPECT_EQ(list.head->mode, c.mode);
        EXPECT_EQ(Text(list.head->numbers), c.keepsNumbers ? u"1234" : u"(none)") << c.mode;
        EXPECT_EQ(Text(list.head->smsText), c.keepsSms ? u"Busy" : u"(none)") << c.mode;
        // The rule's own copies, never the slot's texts.
        EXPECT_NE(list.head->numbers, numbers);
        EXPECT_NE(list.head->smsText, sms);
        ClearScreeningRules(list);
    }
}

// The calendar task's hourly refresh frees and replaces slot 23's subject, and
// taking back the edited table replaces the texts of every slot: a running rule
// still rejects the same callers afterwards.
TEST(ScreeningRules, ARuleOutlivesTheTextsItWasMadeFrom) {
    TaskTable table;
    memset(&table, 0, sizeof table);
    ResetTaskTable(table);
    TaskRecord& calendar = table.slots[kCalendarSlot];
    calendar.kind = 14;  // "xp": reject the numbers in the subject, no reply
    calendar.text1 = CopyTaskText(u"5551234,xp");
    TaskRecord& edited = table.slots[4];
    edited.kind = 14;
    edited.extra = ScreenUnlisted | 0x10000u;
    edited.text1 = CopyTaskText(u"0171*,0301234");
    edited.text2 = CopyTaskText(u"In a meeting");
    ScreeningRuleList list;
    AddScreeningRule(list, kCalendarSlot, calendar);
    AddScreeningRule(list, 4, edited);

    // Fresh copies of the same texts take the old ones' places, which are freed.
    ReplaceTaskText(&calendar.text1, CopyTaskText(u"5551234,xp"));
    ReplaceTaskText(&edited.text1, CopyTaskText(u"0171*,0301234"));
    ReplaceTaskText(&edited.text2, CopyTaskText(u"In a meeting"));
    // Memory handed out now may reuse what was freed.
    WCHAR* reused[3] = {CopyTaskText(u"9999999999"), CopyTaskText(u"88888888888888"),
                        CopyTaskText(u"777777777777")};

    ASSERT_NE(list.head, nullptr);
    EXPECT_EQ(Text(list.head->numbers), u"5551234,xp");
    ASSERT_NE(list.head->next, nullptr);
    EXPECT_EQ(Text(list.head->next->numbers), u"0171*,0301234");
    EXPECT_EQ(Text(list.head->next->smsText), u"In a meeting");

    for (WCHAR* text : reused) free(text);
    ClearScreeningRules(list);
    ResetTaskTable(table);
}

// A text line left empty in a schedule file reads back as an empty text: the
// rule takes it as none, so an empty reply is never sent.
TEST(ScreeningRules, AnEmptyTextIsNone) {
    WCHAR empty[] = u"";
    ScreeningRuleList list;
    AddScreeningRule(list, 0, Screening(ScreenListed, true, empty, empty));
    EXPECT_EQ(list.head->numbers, nullptr);
    EXPECT_EQ(list.head->smsReply, 1);
    EXPECT_EQ(list.head->smsText, nullptr);
    ClearScreeningRules(list);
}

}  // namespace
