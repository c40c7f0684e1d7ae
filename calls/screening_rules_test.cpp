#include "screening_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
    EXPECT_EQ(list.head->smsText, sms);

    RemoveScreeningRule(list, 2);
    EXPECT_EQ(Slots(list), (std::vector<int>{5, 9}));
    RemoveScreeningRule(list, 2);  // no rule: nothing changes
    RemoveScreeningRule(list, 5);
    EXPECT_EQ(Slots(list), (std::vector<int>{9}));
    ClearScreeningRules(list);
    EXPECT_EQ(list.head, nullptr);
}

TEST(ScreeningRules, TextsAreBorrowedOnlyWhereTheModeUsesThem) {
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
        EXPECT_EQ(list.head->numbers, c.keepsNumbers ? numbers : nullptr) << "mode " << c.mode;
        EXPECT_EQ(list.head->smsText, c.keepsSms ? sms : nullptr) << "mode " << c.mode;
        ClearScreeningRules(list);
    }
}

}  // namespace
