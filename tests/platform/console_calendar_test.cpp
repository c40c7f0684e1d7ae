// The console's calendar panel: the occurrences of one day, as emuctl lists
// them, from the running device's calendar.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "test_device.h"

namespace {

using hw::test::TestDevice;
using nlohmann::json;

TEST(ConsoleCalendarTest, ShowsTheOccurrencesOfADay) {
    TestDevice device;
    device.StartHost();
    std::string out;
    ASSERT_EQ(
        device.Emuctl(
            {"calendar", "import", std::string(HW_FIXTURE_DIR) + "/calendar/utc_series.ics"}, &out),
        0)
        << out;
    std::string address;
    // The host writes the console's address just after it starts listening.
    for (int i = 0; i < 500 && address.empty(); ++i) {
        std::ifstream in(device.Layout().Run() / "console.url");
        std::getline(in, address);
        if (address.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    size_t portStart = std::string("http://127.0.0.1:").size();
    size_t slash = address.find('/', portStart);
    httplib::Client client("127.0.0.1", std::stoi(address.substr(portStart, slash - portStart)));
    const std::string base = address.substr(slash) + "api/calendar-day?day=";

    const struct {
        const char* day;
        const char* start;  // nullptr: the day holds nothing
    } cases[] = {
        {"2026-08-03", "2026-08-03 21:00"},
        {"2026-12-15", "2026-12-15 20:00"},  // winter: an hour earlier on the device's clock
        {"2026-08-02", nullptr},
    };
    for (const auto& c : cases) {
        auto r = client.Get((base + c.day).c_str());
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        json day = json::parse(r->body);
        ASSERT_EQ(day.size(), c.start ? 1u : 0u) << r->body;
        if (!c.start) continue;
        EXPECT_EQ(day[0]["start"], c.start);
        EXPECT_EQ(day[0]["subject"], "Evening call");
        EXPECT_EQ(day[0]["recurring"], true);
    }
    auto bad = client.Get((base + "yesterday").c_str());
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    auto page = client.Get(address.substr(slash).c_str());
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("id=\"calendarDay\""), std::string::npos);
}

}  // namespace
