/*
 * Checks the schedule rules against fixed local times built by At, which computes the day of the
 * week. The weekday cases therefore rest on real dates: 14 December 2026 is a Monday. Most tests
 * run a table of cases in a loop, and each failure names its case through the streamed message.
 */
#include "schedule_rules.h"

#include <gtest/gtest.h>

#include "test_times.h"

namespace {

// Builds a record of kind 1 whose flags are the given rule bits. The start is packed as hour << 8
// | minute, so 8:00 becomes 0x0800, while the end stays in its own two fields.
TaskRecord Task(BYTE rule, int startHour, int startMinute, int endHour = 0, int endMinute = 0) {
    TaskRecord task{};
    task.kind = 1;
    task.flags = rule;
    task.startTime = WORD(startHour << 8 | startMinute);
    task.endHour = WORD(endHour);
    task.endMinute = WORD(endMinute);
    return task;
}

TEST(ScheduleRulesTest, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2028));
    EXPECT_FALSE(IsLeapYear(2027));
    EXPECT_EQ(DaysInMonth(2027, 2), 28);
    EXPECT_EQ(DaysInMonth(2028, 2), 29);
    EXPECT_EQ(DaysInMonth(2027, 4), 30);
    EXPECT_EQ(DaysInMonth(2027, 12), 31);
}

TEST(ScheduleRulesTest, WeekdayBitsRunFromMondayDown) {
    TaskRecord task = Task(kRuleWeekly, 8, 0);
    // Monday is bit 6 and Friday is bit 2, so in the week from the 14th only the 14th and the 18th
    // match.
    task.weekdays = 0x40 | 0x04;  // Monday and Friday
    // 2026-12-14 is a Monday.
    for (int day = 14; day <= 20; ++day) {
        bool expected = day == 14 || day == 18;
        EXPECT_EQ(IsWeekdaySelected(task, At(2026, 12, day, 9, 0)), expected) << day;
        EXPECT_EQ(MatchesDateRule(task, At(2026, 12, day, 9, 0)), expected) << day;
    }
    task.weekdays = 0;
    EXPECT_FALSE(IsWeekdaySelected(task, At(2026, 12, 14, 9, 0)));
}

TEST(ScheduleRulesTest, DateRulesMatchTheirDays) {
    TaskRecord task = Task(kRuleMonthly, 8, 0);
    task.day = 16;
    task.month = 12;
    // One record holds day 16, month 12 and year 2026, and each case swaps only the rule bits. The
    // monthly case on 15 March fails on the day, and the yearly case in November fails on the
    // month. A flags value of 0 matches no rule.
    task.year = 2026;
    struct Case {
        BYTE rule;
        SYSTEMTIME date;
        bool matches;
    };
    const Case cases[] = {
        {kRuleDaily, At(2027, 3, 1, 0, 0), true},     {kRuleMonthly, At(2027, 3, 16, 0, 0), true},
        {kRuleMonthly, At(2027, 3, 15, 0, 0), false}, {kRuleYearly, At(2027, 12, 16, 0, 0), true},
        {kRuleYearly, At(2027, 11, 16, 0, 0), false}, {kRuleOnce, At(2026, 12, 16, 0, 0), true},
        {kRuleOnce, At(2027, 12, 16, 0, 0), false},   {0, At(2026, 12, 16, 0, 0), false},
    };
    for (const Case& c : cases) {
        task.flags = c.rule;
        EXPECT_EQ(MatchesDateRule(task, c.date), c.matches) << int(c.rule);
    }
}

TEST(ScheduleRulesTest, WindowsTakeTheEndMinuteAndNotTheStart) {
    struct Case {
        int sh, sm, eh, em, nh, nm;
        bool inside;
    };
    // The 23:59 to 0:01 case has start 1439, end 1 and length 2; at 0:00 the minute is 1 past the
    // start, so it is inside. 7:00 is the end minute of 22:00 to 7:00 and counts, but 7:01 does
    // not.
    const Case cases[] = {
        {22, 0, 7, 0, 23, 0, true}, {22, 0, 7, 0, 14, 0, false}, {22, 0, 7, 0, 22, 0, false},
        {22, 0, 7, 0, 7, 0, true},  {22, 0, 7, 0, 7, 1, false},  {8, 0, 17, 0, 12, 30, true},
        {8, 0, 8, 0, 8, 0, false},  {8, 0, 8, 0, 20, 0, false},  {23, 59, 0, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        TaskRecord task = Task(kRuleDaily, c.sh, c.sm, c.eh, c.em);
        EXPECT_EQ(IsInsideWindow(task, At(2026, 12, 16, c.nh, c.nm)), c.inside)
            << c.sh << ":" << c.sm << "-" << c.eh << ":" << c.em << " at " << c.nh << ":" << c.nm;
    }
}

TEST(ScheduleRulesTest, TargetPastAllowsLessThanTwoSeconds) {
    TaskRecord task = Task(kRuleOnce, 7, 0, 8, 0);
    task.year = 2026;
    task.month = 12;
    task.day = 16;
    // The start is 7:00. At 6:59:57 it is 3 s ahead, beyond the 1.9 s margin; at 6:59:59 it is
    // only 1 s ahead, so it counts as past.
    EXPECT_FALSE(IsTargetPast(task, At(2026, 12, 16, 6, 59, 57), false));
    EXPECT_TRUE(IsTargetPast(task, At(2026, 12, 16, 6, 59, 59), false));
    // With isEnd the target is 8:00, half an hour after now.
    EXPECT_FALSE(IsTargetPast(task, At(2026, 12, 16, 7, 30), true));  // the end is still ahead
    // Monthly on day 31: in February the target is the last day.
    TaskRecord monthly = Task(kRuleMonthly, 7, 0);
    monthly.day = 31;
    // Day 31 is clamped to 28 February, so the target is that day at 7:00. It is ahead at 6:00 and
    // past at 8:00.
    EXPECT_FALSE(IsTargetPast(monthly, At(2027, 2, 28, 6, 0), false));
    EXPECT_TRUE(IsTargetPast(monthly, At(2027, 2, 28, 8, 0), false));
}

TEST(ScheduleRulesTest, TheAnnouncementTaskCoversWholeHours) {
    TaskTable table{};
    // Every slot is first marked empty so that only slots 2 and 5 carry the announcement kind 9.
    for (TaskRecord& task : table.slots) task.kind = TaskKindEmpty;
    table.slots[2] = Task(kRuleDaily, 22, 30, 6, 0);
    table.slots[2].kind = 9;
    table.slots[5] = Task(kRuleWeekly, 8, 0, 17, 0);
    table.slots[5].kind = 9;
    table.slots[5].weekdays = 0x40;  // Mondays
    struct Case {
        SYSTEMTIME now;
        int slot;
    };
    // Slot 2 runs daily from hour 22 through hour 6. 22:00 falls before its 22:30 start minute yet
    // is found, because only hours are compared. On Monday, 18:00 is past slot 5's end hour of 17.
    const Case cases[] = {
        {At(2026, 12, 16, 22, 0), 2},  // the start hour counts whole
        {At(2026, 12, 16, 6, 59), 2},  // and so does the end hour
        {At(2026, 12, 16, 7, 0), -1},  // Wednesday: slot 5 does not run
        {At(2026, 12, 14, 12, 0), 5},  // Monday
        {At(2026, 12, 14, 18, 0), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindAnnouncementTask(table, c.now), c.slot);
    // Once slot 2 is disabled, nothing is found at 22:00, because slot 5 covers only Mondays from
    // 8 to 17.
    table.slots[2].flags |= kFlagDisabled;
    EXPECT_EQ(FindAnnouncementTask(table, At(2026, 12, 16, 22, 0)), -1);
}

TEST(ScheduleRulesTest, AnnouncementOptionsComeFromTheSecondText) {
    TaskRecord task{};
    // A record with a null text2 gives 0.
    EXPECT_EQ(AnnouncementOptionNumber(task), 0);
    WCHAR text[] = u"350";
    task.text2 = text;
    // 350 / 100 is 3, so the time is spoken; 350 is even, so the radio is not needed.
    EXPECT_EQ(AnnouncementOptionNumber(task), 350);
    EXPECT_TRUE(AnnouncementSpeaksTime(task));
    EXPECT_FALSE(AnnouncementNeedsRadio(task));
    WCHAR odd[] = u"41x";
    task.text2 = odd;
    // Parsing stops at the x and gives 41, which is below 100 and odd.
    EXPECT_FALSE(AnnouncementSpeaksTime(task));
    EXPECT_TRUE(AnnouncementNeedsRadio(task));
}

}  // namespace
