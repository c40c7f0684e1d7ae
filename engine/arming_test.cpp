#include "arming.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "test_times.h"

namespace {

std::string Text(const SYSTEMTIME& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

// Runs the tests in a zone with summer time, so that both changes of the
// clocks can be tried.
class ArmingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        saved_ = old ? old : "";
        had_ = old != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The universal time of a local time, as the device clock would give it.
    static FILETIME Universal(const SYSTEMTIME& local, int utcOffsetHours) {
        FILETIME file{};
        SystemTimeToFileTime(&local, &file);
        ULONGLONG ticks = (ULONGLONG(file.dwHighDateTime) << 32 | file.dwLowDateTime) -
                          ULONGLONG(utcOffsetHours) * 36000000000ULL;
        return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
    }

    // The next moment of `event` armed at local `now` (UTC offset `offset`).
    static std::string Next(const TaskRecord& task, int event, int counter, const SYSTEMTIME& now,
                            int offset = 1, int* nextCounter = nullptr) {
        SYSTEMTIME moment{};
        int next = -1;
        if (!NextEventMoment(task, event, counter, now, Universal(now, offset), moment, next))
            return "none";
        if (nextCounter) *nextCounter = next;
        return Text(moment);
    }

private:
    std::string saved_;
    bool had_ = false;
};

TaskRecord Task(LONG kind, BYTE rule, int hour, int minute, int endHour = 0, int endMinute = 0) {
    TaskRecord task{};
    task.kind = kind;
    task.flags = rule;
    task.startTime = WORD(hour << 8 | minute);
    task.endHour = WORD(endHour);
    task.endMinute = WORD(endMinute);
    return task;
}

TEST_F(ArmingTest, DailyTimesLookOnlyForward) {
    TaskRecord flight = Task(1, kRuleDaily, 23, 0, 7, 0);
    struct Case {
        int event;
        SYSTEMTIME now;
        const char* next;
    };
    const Case cases[] = {
        {0, At(2026, 12, 16, 12, 0, 30), "2026-12-16 23:00:00.020"},
        {1, At(2026, 12, 16, 12, 0, 30), "2026-12-17 07:00:00.020"},
        {0, At(2026, 12, 16, 23, 0, 5), "2026-12-17 23:00:00.020"},  // its own minute has passed
        {0, At(2026, 12, 31, 23, 30), "2027-01-01 23:00:00.020"},
        {44, At(2026, 12, 16, 7, 0, 30), "2026-12-16 23:00:00.460"},  // slot 22: 460 ms
    };
    for (const Case& c : cases) EXPECT_EQ(Next(flight, c.event, 0, c.now), c.next) << c.event;
    TaskRecord morning = Task(3, kRuleDaily, 7, 0, 8, 0);
    EXPECT_EQ(Next(morning, 0, 0, At(2026, 12, 16, 7, 0, 30)), "2026-12-17 07:00:00.020");
}

TEST_F(ArmingTest, NothingIsArmedForEmptyDisabledOrAnnouncementSlots) {
    TaskRecord task = Task(1, kRuleDaily, 8, 0, 9, 0);
    SYSTEMTIME now = At(2026, 12, 16, 6, 0);
    task.kind = TaskKindEmpty;
    EXPECT_EQ(Next(task, 0, 0, now), "none");
    task.kind = 9;
    EXPECT_EQ(Next(task, 0, 0, now), "none");
    task.kind = 1;
    task.flags |= kFlagDisabled;
    EXPECT_EQ(Next(task, 0, 0, now), "none");
    for (LONG kind : {0, 8, 10, 11}) {
        TaskRecord single = Task(kind, kRuleDaily, 8, 0, 9, 0);
        EXPECT_NE(Next(single, 0, 0, now), "none") << kind;
        EXPECT_EQ(Next(single, 1, 0, now), "none") << kind;
    }
}

TEST_F(ArmingTest, AlarmsAreArmedElevenSecondsEarly) {
    TaskRecord alarm = Task(10, kRuleDaily, 7, 0);
    EXPECT_EQ(Next(alarm, 0, 0, At(2026, 12, 16, 6, 0)), "2026-12-16 06:59:49.000");
    EXPECT_EQ(Next(alarm, 0, 0, At(2026, 12, 16, 6, 59, 55)), "2026-12-17 06:59:49.000");
    TaskRecord midnight = Task(10, kRuleDaily, 0, 0);
    EXPECT_EQ(Next(midnight, 0, 0, At(2026, 12, 16, 10, 0)), "2026-12-16 23:59:49.000");
    TaskRecord monthly = Task(10, kRuleMonthly, 7, 0);
    monthly.day = 20;
    EXPECT_EQ(Next(monthly, 0, 0, At(2026, 12, 16, 10, 0)), "2026-12-20 06:59:49.000");
}

// Armed again as its own event runs (11 s before the alarm), a dated alarm is
// armed for its next date, not for the moment that is running.
TEST_F(ArmingTest, ADatedAlarmArmedAsItsEventRunsTakesItsNextDate) {
    struct Case {
        BYTE rule;
        int month, day;
        SYSTEMTIME now;
        const char* next;
    };
    const Case cases[] = {
        {kRuleMonthly, 0, 16, At(2026, 12, 16, 7, 59, 49), "2027-01-16 07:59:49.000"},
        {kRuleMonthly, 0, 16, At(2026, 12, 16, 7, 59, 50), "2027-01-16 07:59:49.000"},
        {kRuleMonthly, 0, 16, At(2026, 12, 16, 7, 59, 45), "2026-12-16 07:59:49.000"},
        {kRuleYearly, 12, 16, At(2026, 12, 16, 7, 59, 49), "2027-12-16 07:59:49.000"},
        {kRuleOnce, 12, 16, At(2026, 12, 16, 7, 59, 49), "none"},
        {kRuleOnce, 12, 16, At(2026, 12, 16, 7, 59, 45), "2026-12-16 07:59:49.000"},
    };
    for (const Case& c : cases) {
        TaskRecord alarm = Task(10, c.rule, 8, 0);
        alarm.year = 2026;
        alarm.month = BYTE(c.month);
        alarm.day = BYTE(c.day);
        EXPECT_EQ(Next(alarm, 0, 0, c.now), c.next) << int(c.rule) << " " << c.now.wSecond;
    }
    // A monthly alarm at midnight on the 1st runs on the last evening of the
    // month before and is then armed for the next month's.
    TaskRecord first = Task(10, kRuleMonthly, 0, 0);
    first.day = 1;
    EXPECT_EQ(Next(first, 0, 0, At(2027, 1, 31, 23, 59, 49)), "2027-02-28 23:59:49.000");
}

TEST_F(ArmingTest, KindsOutsideTheDefinedSetAreNeverArmed) {
    SYSTEMTIME now = At(2026, 12, 16, 6, 0);
    for (LONG kind : {-1L, 16L, 1000L})
        EXPECT_EQ(Next(Task(kind, kRuleDaily, 8, 0, 9, 0), 0, 0, now), "none") << kind;
    for (LONG kind = 0; kind < TaskKindEmpty; ++kind) {
        if (kind == 9) continue;  // announcement windows are never armed
        EXPECT_NE(Next(Task(kind, kRuleDaily, 8, 0, 9, 0), 0, 0, now), "none") << kind;
    }
}

TEST_F(ArmingTest, MonthlyYearlyAndOnceDates) {
    TaskRecord monthly = Task(3, kRuleMonthly, 7, 0, 8, 0);
    monthly.day = 31;
    struct Case {
        SYSTEMTIME now;
        const char* next;
    };
    const Case cases[] = {
        {At(2027, 4, 10, 12, 0), "2027-04-30 07:00:00.020"},
        {At(2027, 1, 31, 8, 0), "2027-02-28 07:00:00.020"},   // passed in January: February
        {At(2028, 2, 1, 8, 0), "2028-02-29 07:00:00.020"},    // a leap year
        {At(2026, 12, 31, 9, 0), "2027-01-31 07:00:00.020"},  // December moves to January
    };
    for (const Case& c : cases) EXPECT_EQ(Next(monthly, 0, 0, c.now), c.next);

    TaskRecord yearly = Task(3, kRuleYearly, 7, 0, 8, 0);
    yearly.month = 2;
    yearly.day = 29;
    EXPECT_EQ(Next(yearly, 0, 0, At(2027, 3, 1, 0, 0)), "2028-02-29 07:00:00.020");
    EXPECT_EQ(Next(yearly, 0, 0, At(2026, 12, 16, 0, 0)), "2027-02-28 07:00:00.020");

    TaskRecord once = Task(3, kRuleOnce, 7, 0, 8, 0);
    once.year = 2026;
    once.month = 12;
    once.day = 20;
    EXPECT_EQ(Next(once, 0, 0, At(2026, 12, 16, 0, 0)), "2026-12-20 07:00:00.020");
    EXPECT_EQ(Next(once, 0, 0, At(2026, 12, 21, 0, 0)), "none");
    EXPECT_EQ(Next(once, 1, 0, At(2026, 12, 20, 7, 30)), "2026-12-20 08:00:00.020");
}

TEST_F(ArmingTest, RepetitionRunsAFullCycleEveryDay) {
    TaskRecord task = Task(11, kRuleDaily, 8, 0);
    task.flags |= kFlagRepeat;
    task.extra = (3u << 8) | 5u;  // N = 3, every 0 h 5 min
    struct Step {
        int counter;
        SYSTEMTIME now;
        const char* next;
        int nextCounter;
    };
    const Step steps[] = {
        {0, At(2026, 12, 16, 7, 0), "2026-12-16 08:00:00.020", 1},
        {1, At(2026, 12, 16, 8, 0, 1), "2026-12-16 08:05:01.020", 2},
        {2, At(2026, 12, 16, 8, 5, 1), "2026-12-16 08:10:01.020", 3},
        {3, At(2026, 12, 16, 8, 10, 1), "2026-12-17 08:00:00.020", 1},
    };
    for (const Step& s : steps) {
        int next = -1;
        EXPECT_EQ(Next(task, 0, s.counter, s.now, 1, &next), s.next) << s.counter;
        EXPECT_EQ(next, s.nextCounter) << s.counter;
    }
}

TEST_F(ArmingTest, EachTaskRunsOnceADayAcrossTheChangesOfTheClocks) {
    TaskRecord task = Task(3, kRuleDaily, 2, 30, 7, 0);
    // Autumn: on 2026-10-25 the clocks go back from 03:00 summer time to 02:00.
    // At 02:05 of the second run of the hour, 02:30 was already due in the first.
    EXPECT_EQ(Next(task, 0, 0, At(2026, 10, 25, 2, 5), 1), "2026-10-26 02:30:00.020");
    // During the first run of the hour it is still ahead.
    EXPECT_EQ(Next(task, 0, 0, At(2026, 10, 25, 2, 5), 2), "2026-10-25 02:30:00.020");
    // Spring: on 2027-03-28 02:00 becomes 03:00. A task in the skipped hour is
    // armed for it (the device runs it at 03:30, once), and the day after at 02:30.
    EXPECT_EQ(Next(task, 0, 0, At(2027, 3, 28, 1, 0), 1), "2027-03-28 02:30:00.020");
    EXPECT_EQ(Next(task, 0, 0, At(2027, 3, 28, 3, 30, 6), 2), "2027-03-29 02:30:00.020");
    // A daily task the day after a change keeps its wall-clock time.
    TaskRecord morning = Task(3, kRuleDaily, 7, 0, 8, 0);
    EXPECT_EQ(Next(morning, 0, 0, At(2026, 10, 24, 23, 0), 2), "2026-10-25 07:00:00.020");
    EXPECT_EQ(Next(morning, 0, 0, At(2027, 3, 27, 23, 0), 1), "2027-03-28 07:00:00.020");
}

// Ten seconds past each full hour the clock shows, across both changes of the
// clocks in zones that shift by an hour, either way, and by half an hour.
TEST_F(ArmingTest, HourlyTriggersFallOnEveryShownHourOnce) {
    struct Case {
        const char* zone;
        SYSTEMTIME now;
        const char* first;   // the first trigger
        const char* around;  // the triggers of the change, in order
        const char* last;    // the 24th
    };
    const Case cases[] = {
        // The repeated 02:00-03:00 gets one trigger, in its first run.
        {"Europe/Berlin", At(2026, 10, 24, 23, 30), "2026-10-25 00:00:10",
         "01:00:10 02:00:10 03:00:10", "2026-10-25 23:00:10"},
        // 02:00-03:00 does not occur: no trigger, and the 24th moves an hour on.
        {"Europe/Berlin", At(2027, 3, 27, 23, 30), "2027-03-28 00:00:10", "01:00:10 03:00:10",
         "2027-03-29 00:00:10"},
        {"America/New_York", At(2026, 10, 31, 23, 30), "2026-11-01 00:00:10",
         "01:00:10 02:00:10 03:00:10", "2026-11-01 23:00:10"},
        {"America/New_York", At(2027, 3, 13, 23, 30), "2027-03-14 00:00:10", "01:00:10 03:00:10",
         "2027-03-15 00:00:10"},
        // Half-hour shifts: 02:00 becomes 01:30 in April and 02:30 in October;
        // the triggers stay on the full hours.
        {"Australia/Lord_Howe", At(2027, 4, 3, 23, 30), "2027-04-04 00:00:10",
         "01:00:10 02:00:10 03:00:10", "2027-04-04 23:00:10"},
        {"Australia/Lord_Howe", At(2026, 10, 3, 23, 30), "2026-10-04 00:00:10", "01:00:10 03:00:10",
         "2026-10-05 00:00:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        SYSTEMTIME moments[kHourlyTriggers];
        ASSERT_EQ(HourlyTriggerMoments(c.now, moments), kHourlyTriggers);
        EXPECT_EQ(Text(moments[0]), std::string(c.first) + ".000");
        EXPECT_EQ(Text(moments[kHourlyTriggers - 1]), std::string(c.last) + ".000");
        std::string day = std::string(c.first).substr(0, 10), around;
        for (const SYSTEMTIME& m : moments) {
            std::string text = Text(m);
            EXPECT_EQ(text.substr(13, 10), ":00:10.000") << text;
            if (text.substr(0, 10) == day && m.wHour >= 1 && m.wHour <= 3)
                around += (around.empty() ? "" : " ") + text.substr(11, 8);
        }
        EXPECT_EQ(around, c.around);
        for (int i = 1; i < kHourlyTriggers; ++i)
            EXPECT_LT(Text(moments[i - 1]), Text(moments[i])) << i;
    }
}

}  // namespace
