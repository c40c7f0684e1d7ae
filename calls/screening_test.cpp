// Which rule screens a caller: the first rule that matches, and what a caller
// who withholds the number meets.
#include "screening.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TaskRecord Screening(int mode, const char16_t* numbers) {
    TaskRecord task{};
    task.kind = 14;
    task.extra = DWORD(mode);
    task.text1 = const_cast<WCHAR*>(numbers);
    return task;
}

struct CallerCase {
    int mode;
    const char16_t* numbers;  // null: the rule has no list
    const char16_t* number;   // as published; empty when withheld
    bool hasContactName;
    bool rejected;
};

// A withheld number has nothing to compare with a list: the list rules let it
// ring whatever the list holds, a star that takes every number included. The
// rules that look at no number take it as any other caller: it has no contact
// name, and it is a call.
const CallerCase kCallerCases[] = {
    {ScreenListed, u"5551234", u"+1 555 1234", false, true},
    {ScreenListed, u"5551234", u"", false, false},
    {ScreenListed, u"*", u"+1 555 1234", false, true},
    {ScreenListed, u"*", u"", false, false},
    {ScreenListed, nullptr, u"", false, false},
    {ScreenUnlisted, u"5551234", u"0301234", false, true},
    {ScreenUnlisted, u"5551234", u"", false, false},
    {ScreenUnlisted, nullptr, u"0301234", false, true},
    {ScreenUnlisted, nullptr, u"", false, false},
    {ScreenNoName, nullptr, u"", false, true},
    {ScreenNoName, nullptr, u"0301234", true, false},
    {ScreenAll, nullptr, u"", false, true},
    {ScreenAll, nullptr, u"0301234", true, true},
};

TEST(Screening, EachModeDecidesOnItsCallersAWithheldNumberOnNoList) {
    for (const CallerCase& c : kCallerCases) {
        SCOPED_TRACE(
            "mode " + std::to_string(c.mode) + ", number \"" +
            std::string(c.number, c.number + std::char_traits<char16_t>::length(c.number)) + "\"");
        ScreeningRuleList rules;
        AddScreeningRule(rules, 2, Screening(c.mode, c.numbers));
        const ScreeningRule* rule =
            FindScreeningRule(rules, IncomingCaller{c.number, c.hasContactName});
        EXPECT_EQ(rule != nullptr, c.rejected);
        ClearScreeningRules(rules);
    }
}

TEST(Screening, TheFirstMatchingRuleDecidesAndAWithheldNumberPassesTheLists) {
    ScreeningRuleList rules;
    AddScreeningRule(rules, 5, Screening(ScreenListed, u"*"));
    AddScreeningRule(rules, 1, Screening(ScreenUnlisted, u"0301234"));
    AddScreeningRule(rules, 9, Screening(ScreenAll, nullptr));
    const ScreeningRule* rule = FindScreeningRule(rules, IncomingCaller{u"0301234", true});
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->slot, 5);
    rule = FindScreeningRule(rules, IncomingCaller{u"", false});
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->slot, 9) << "past both list rules to the rule for every call";
    ClearScreeningRules(rules);
}

TEST(Screening, OnlyAnEmptyNumberIsWithheld) {
    EXPECT_TRUE(IsWithheldNumber(u""));
    EXPECT_TRUE(IsWithheldNumber(nullptr));
    EXPECT_FALSE(IsWithheldNumber(u"0"));
    EXPECT_FALSE(IsWithheldNumber(u"+"));
}

}  // namespace
