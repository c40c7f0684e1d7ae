// The warp's bookkeeping without a host: when a thread counts as idle, and
// where the clock may jump.
#include "time_warp.h"

#include <gtest/gtest.h>

namespace hw::host {
namespace {

// Tick and device times in these tests are nanoseconds.
constexpr std::int64_t kSecond = 1'000'000'000;

TEST(TimeWarpTest, AThreadIsIdleOnlyWithEveryEventReadAndItsDeadlineAhead) {
    struct Case {
        const char* what;
        int eventsSentBefore;   // before the report
        int eventsSeen;         // what the report says it has read
        int eventsSentAfter;    // after the report
        std::int64_t deadline;  // tick ns; -1 for none
        // A deadline exactly at 10 s is busy, because IsIdle needs the deadline strictly after the
        // tick.
        bool idle;              // at tick 10 s
    } cases[] = {
        {"blocked for ever", 0, 0, 0, -1, true},
        {"blocked until later", 2, 2, 0, 20 * kSecond, true},
        {"its deadline came: it wakes", 0, 0, 0, 10 * kSecond, false},
        {"its deadline passed", 0, 0, 0, 5 * kSecond, false},
        {"an event crossed the report", 3, 2, 0, -1, false},
        {"an event came after the report", 1, 1, 1, 20 * kSecond, false},
    };
    // Each case uses a fresh TimeWarp on connection 7. Events are sent both before and after the
    // report, so eventsSeen is compared with eventsSent from either side.
    for (const Case& c : cases) {
        TimeWarp warp;
        for (int i = 0; i < c.eventsSentBefore; ++i) warp.EventSent(7);
        warp.Idle(7, c.deadline, std::uint64_t(c.eventsSeen));
        for (int i = 0; i < c.eventsSentAfter; ++i) warp.EventSent(7);
        EXPECT_EQ(warp.IsIdle(7, 10 * kSecond), c.idle) << c.what;
    }
}

TEST(TimeWarpTest, AThreadNeverHeardOfOrForgottenIsBusyAndABeginForgetsOldReports) {
    TimeWarp warp;
    // Connection 7 has no record yet, so the lookup in IsIdle fails and it returns false.
    EXPECT_FALSE(warp.IsIdle(7, 0)) << "a thread that has not reported";
    warp.Idle(7, -1, 0);
    warp.Forget(7);
    EXPECT_FALSE(warp.IsIdle(7, 0)) << "a connection that closed";

    warp.Idle(8, 50 * kSecond, 0);
    EXPECT_EQ(warp.Deadline(8), 50 * kSecond);
    // Begin clears connection 8's idle flag, so both IsIdle and Deadline ignore its report of a 50
    // s deadline.
    warp.Begin(100 * kSecond, {9, 1}, kSecond, 0);
    EXPECT_FALSE(warp.IsIdle(8, 0)) << "it may have woken since without a word";
    EXPECT_FALSE(warp.Deadline(8));
}

TEST(TimeWarpTest, AThreadWaitingForAnotherNamesItsConnectionWhileItsReportStands) {
    TimeWarp warp;
    EXPECT_EQ(warp.WaitsFor(7), 0u) << "a thread that has not reported";
    // Connection 7 waits on connection 12 with a 30 s timeout. WaitsFor returns 12 only while that
    // report stands.
    warp.Idle(7, 30 * kSecond, 0, 12);
    EXPECT_TRUE(warp.IsIdle(7, 10 * kSecond));
    EXPECT_EQ(warp.WaitsFor(7), 12u);
    EXPECT_EQ(warp.Deadline(7), 30 * kSecond) << "its timeout is due like any deadline";
    // Each report overwrites the whole record, so leaving out waitsFor resets it to 0.
    warp.Idle(7, -1, 0);
    EXPECT_EQ(warp.WaitsFor(7), 0u) << "a later report in its message loop";
    warp.Idle(7, -1, 0, 12);
    warp.Begin(100 * kSecond, {9, 1}, kSecond, 0);
    EXPECT_EQ(warp.WaitsFor(7), 0u) << "a report from before the warp";
}

TEST(TimeWarpTest, TheWarpGivesUpABusyLimitAfterEveryProgramWasLastIdle) {
    TimeWarp warp;
    EXPECT_FALSE(warp.GiveUpAt()) << "no warp, no limit";
    // Begin sets the last idle time to 1000, so GiveUpAt is 1000 + 2 s until AllIdle moves the
    // start to 5000.
    warp.Begin(100 * kSecond, {9, 4}, 2 * kSecond, 1000);
    EXPECT_EQ(warp.GiveUpAt(), 1000 + 2 * kSecond);
    warp.AllIdle(5000);
    EXPECT_EQ(warp.GiveUpAt(), 5000 + 2 * kSecond);
    TimeWarp::Waiter waiter = warp.End();
    EXPECT_EQ(waiter.connection, 9u);
    EXPECT_EQ(waiter.request, 4u);
    EXPECT_FALSE(warp.Active());
    EXPECT_FALSE(warp.GiveUpAt());
}

TEST(TimeWarpTest, TheClockJumpsToTheEarliestOfTheTargetAndWhatIsDue) {
    using Dues = std::vector<std::optional<std::int64_t>>;
    struct Case {
        const char* what;
        Dues dues;
        std::optional<std::int64_t> target;  // now is 100, the warp's end 500
    } cases[] = {
        {"nothing due", {}, 500},
        {"the earliest due", {300, 200, std::nullopt, 400}, 200},
        {"due after the end", {900}, 500},
        {"due now: no jump", {100, 300}, std::nullopt},
        {"overdue: no jump", {50}, std::nullopt},
    };
    // With now 100 and end 500, nullopt entries are skipped. Example: {300, 200, nullopt, 400}
    // gives 200.
    for (const Case& c : cases) EXPECT_EQ(JumpTarget(100, 500, c.dues), c.target) << c.what;
    // Now equal to the end leaves a target of 500, which is not ahead of 500, so no jump is made.
    EXPECT_FALSE(JumpTarget(500, 500, {})) << "at the end already";
}

}  // namespace
}  // namespace hw::host
