// The calendar's request for a day's occurrences of every series: a bad day is
// refused, an empty calendar has none, and a day too large for one message is
// answered in pages that together hold every series once.
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "client/host_call.h"
#include "status_codes.h"
#include "test_device.h"

namespace {

using hw::test::TestDevice;

constexpr std::int64_t kDayMs = 86'400'000;

std::int64_t Midnight(int y, int mo, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    return std::int64_t(timegm(&t)) * 1000;
}

TEST(CalendarDayRequest, ABadDayIsRefusedAndAnEmptyCalendarHasNoSeries) {
    TestDevice device;
    device.StartHost();
    const std::int64_t day = Midnight(2026, 10, 25);
    const struct {
        const char* what;
        std::int64_t dayMs;
        std::uint32_t status;
    } cases[] = {
        {"a midnight", day, hw::kOk},
        {"no midnight", day + 3'600'000, hw::kInvalidParameter},
        {"a minute before one", day - 60'000, hw::kInvalidParameter},
        {"before 1601", Midnight(1600, 12, 31), hw::kInvalidParameter},
        {"the first day of 1601", Midnight(1601, 1, 1), hw::kOk},
        {"after 9999", Midnight(9999, 12, 31) + kDayMs, hw::kInvalidParameter},
        {"the last day of 9999", Midnight(9999, 12, 31), hw::kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = platform::CallHost(hw::proto::CalendarDayInstances{c.dayMs, 0});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_TRUE(reply->series.empty()) << "the device has no calendar";
        EXPECT_FALSE(reply->more);
    }
}

// Sixty series that meet every minute: a day of them is over ten megabytes,
// more than a message holds.
TEST(CalendarDayRequest, ADayLargerThanAMessageComesInPages) {
    TestDevice device;
    device.StartHost();
    const int kSeries = 60;
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//pages//EN\r\n";
    for (int i = 0; i < kSeries; ++i)
        ics += "BEGIN:VEVENT\r\nUID:minutes-" + std::to_string(i) +
               "\r\nSUMMARY:A reminder that comes every single minute, number " +
               std::to_string(i) +
               "\r\nDTSTART:20261020T000000\r\nDURATION:PT1M\r\nRRULE:FREQ=MINUTELY\r\n"
               "END:VEVENT\r\n";
    // A single appointment between them is no series.
    ics +=
        "BEGIN:VEVENT\r\nUID:single\r\nSUMMARY:Once\r\nDTSTART:20261025T100000\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    auto imported = platform::CallHost(hw::proto::CalendarImport{ics});
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->status, hw::kOk) << imported->error;

    // The day the clocks go back: a series on the wall clock still meets each
    // of its minutes once.
    const std::int64_t day = Midnight(2026, 10, 25);
    std::set<std::string> seen;
    std::uint32_t from = 0;
    int pages = 0;
    for (bool more = true; more && pages < 100; ++pages) {
        auto reply = platform::CallHost(hw::proto::CalendarDayInstances{day, from});
        ASSERT_TRUE(reply) << "page " << pages << " did not come";
        ASSERT_EQ(reply->status, hw::kOk);
        for (const hw::proto::CalendarSeriesDay& s : reply->series) {
            EXPECT_TRUE(seen.insert(s.uid).second) << s.uid << " twice";
            ASSERT_EQ(s.instances.size(), 24u * 60u) << s.uid;
            EXPECT_EQ(s.instances.front().originalMs, day);
            EXPECT_EQ(s.instances.back().originalMs, day + kDayMs - 60'000);
        }
        EXPECT_GT(reply->next, from);
        from = reply->next;
        more = reply->more;
    }
    EXPECT_GT(pages, 2);
    EXPECT_EQ(seen.size(), std::size_t(kSeries));
    EXPECT_EQ(seen.count("single"), 0u);

    // Past the last appointment there is nothing more.
    auto past = platform::CallHost(hw::proto::CalendarDayInstances{day, 1000});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->status, hw::kOk);
    EXPECT_TRUE(past->series.empty());
    EXPECT_FALSE(past->more);
}

}  // namespace
