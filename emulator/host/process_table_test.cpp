// The threads that wait for a process to end, kept by the process table: the
// end of the process answers them, their time runs out, or they go themselves.
#include "process_table.h"

#include <gtest/gtest.h>

#include <climits>

namespace hw::host {
namespace {

// Keeps only the request ids, so the tests compare which waits came out and in what order.
std::vector<std::uint32_t> Requests(const std::vector<ProcessWait>& waits) {
    std::vector<std::uint32_t> requests;
    for (const ProcessWait& w : waits) requests.push_back(w.request);
    return requests;
}

TEST(ProcessTableWaits, TheEndOfAProcessAnswersItsWaitersInTheOrderTheyCame) {
    ProcessTable table;
    // The fields are connection, request, pid and deadline, in that order; LLONG_MAX means no
    // deadline.
    table.AddWait({20, 1, 100, LLONG_MAX});
    table.AddWait({21, 2, 200, 5000});
    table.AddWait({22, 3, 100, 7000});
    EXPECT_EQ(Requests(table.TakeWaits(100)), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_TRUE(table.TakeWaits(100).empty()) << "answered once";
    EXPECT_TRUE(table.TakeWaits(300).empty());
    EXPECT_EQ(Requests(table.TakeWaits(200)), (std::vector<std::uint32_t>{2}));
    // Every wait has been taken, so no deadline is left at all.
    EXPECT_FALSE(table.NextWaitDeadline());
}

TEST(ProcessTableWaits, WaitsTimeOutAtTheirDeadlineAndAWaitWithoutOneWaitsOn) {
    ProcessTable table;
    EXPECT_FALSE(table.NextWaitDeadline());
    table.AddWait({20, 1, 100, LLONG_MAX});
    table.AddWait({21, 2, 100, 5000});
    table.AddWait({22, 3, 200, 3000});
    EXPECT_EQ(table.NextWaitDeadline(), 3000);
    EXPECT_TRUE(table.ExpireWaits(2999).empty());
    // A deadline equal to the time counts as up; requests 2 and 3 come out in the order they were
    // added, not by deadline.
    EXPECT_EQ(Requests(table.ExpireWaits(5000)), (std::vector<std::uint32_t>{2, 3}));
    // Only the wait without a deadline remains, and its LLONG_MAX is still reported.
    EXPECT_EQ(table.NextWaitDeadline(), LLONG_MAX);
    EXPECT_EQ(Requests(table.TakeWaits(100)), (std::vector<std::uint32_t>{1}));
}

TEST(ProcessTableWaits, AThreadThatGoesTakesItsWaitsWithIt) {
    ProcessTable table;
    table.AddWait({20, 1, 100, 5000});
    table.AddWait({21, 2, 100, 5000});
    table.AddWait({20, 3, 200, 4000});
    // Drops requests 1 and 3, which wait on different pids; the earlier 4000 deadline goes with
    // request 3.
    table.DropWaitsOf(20);
    EXPECT_EQ(table.NextWaitDeadline(), 5000);
    EXPECT_EQ(Requests(table.TakeWaits(100)), (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(table.TakeWaits(200).empty());
}

}  // namespace
}  // namespace hw::host
