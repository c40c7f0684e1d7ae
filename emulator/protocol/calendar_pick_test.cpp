// The choice of a series' occurrence for one moment among those of its day.
#include "calendar_pick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hw::proto::CalendarInstance;

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

// A live occurrence whose other two times lie one and two hours after its original start.
CalendarInstance At(std::int64_t originalMs, const char16_t* subject) {
    return CalendarInstance{originalMs, false, subject, originalMs + kHour, originalMs + 2 * kHour};
}
CalendarInstance Deleted(std::int64_t originalMs) {
    return CalendarInstance{originalMs, true, u"", 0, 0};
}

TEST(PickInstance, TakesTheOneAskedForElseTheNearestThatIsLeft) {
    // A day with occurrences at 08:00 (deleted), 12:00 and 17:00, by original start.
    const std::vector<CalendarInstance> day = {Deleted(8 * kHour), At(12 * kHour, u"noon"),
                                               At(17 * kHour, u"evening")};
    // Traces on that day: 14:30 is 2.5 hours from both noon and evening and gets noon; 15:00 is
    // two hours from evening and three from noon; 08:00:30 floors onto the deleted 08:00; -59999
    // ms floors to -60000, where noon is nearest.
    const struct {
        const char* what;
        std::int64_t wanted;
        const char16_t* subject;  // nullptr: none
    } cases[] = {
        {"the one at the time asked for", 17 * kHour, u"evening"},
        {"compared to the minute", 12 * kHour + 59'999, u"noon"},
        {"the nearest original start", 15 * kHour, u"evening"},
        {"the earlier of two as near", 14 * kHour + 30 * kMinute, u"noon"},
        {"a deleted one at the time asked for is none", 8 * kHour + 30'000, nullptr},
        {"a deleted one elsewhere is passed over", 7 * kHour, u"noon"},
        {"before 1970 too", -kMinute + 1, u"noon"},
    };
    // SCOPED_TRACE puts the case's name on any failure inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CalendarInstance* found = hw::proto::PickInstance(day, c.wanted);
        if (!c.subject) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->subject, c.subject);
    }
    // An empty day and a day with only deleted occurrences both give nothing.
    EXPECT_EQ(hw::proto::PickInstance({}, 12 * kHour), nullptr) << "a day without occurrences";
    const std::vector<CalendarInstance> allDeleted = {Deleted(9 * kHour)};
    EXPECT_EQ(hw::proto::PickInstance(allDeleted, 10 * kHour), nullptr);
}

// 90000 ms floors to 60000; -1 floors down to -60000, not up to 0; an exact minute stays.
TEST(PickInstance, FloorsToTheMinuteOnBothSidesOfTheEpoch) {
    EXPECT_EQ(hw::proto::FloorToMinute(90'000), kMinute);
    EXPECT_EQ(hw::proto::FloorToMinute(-1), -kMinute);
    EXPECT_EQ(hw::proto::FloorToMinute(-kMinute), -kMinute);
    EXPECT_EQ(hw::proto::FloorToMinute(0), 0);
}

}  // namespace
