// A whole-device story of a calendar kept in UTC: a daily appointment tagged for
// flight mode, written at 19:00 UTC in summer, runs at 21:00 on the device's
// clock in summer and at 20:00 in winter, when the series' first time of day
// (21:00) holds no occurrence.
#include "program_fixture.h"

namespace {

using hw::test::ProgramTest;

struct Day {
    const char* name;
    const char* date;
    const char* before;  // a minute before the flight
    const char* start;
    const char* end;
};

void PrintTo(const Day& d, std::ostream* os) {
    *os << d.name;
}

class CalendarZoneStory : public ProgramTest, public ::testing::WithParamInterface<Day> {};

TEST_P(CalendarZoneStory, AFlightKeptInUtcRunsAtItsLocalTime) {
    const Day& d = GetParam();
    WriteSchedule({});
    Emuctl({"calendar", "import", std::string(HW_FIXTURE_DIR) + "/calendar/utc_flight.ics"});
    std::string day = Emuctl({"calendar", "list", "--day", d.date});
    EXPECT_NE(day.find(std::string(d.date) + " " + d.start + "  " + d.date + " " + d.end +
                       "  Night flight #f#  [recurring]"),
              std::string::npos)
        << day;
    SetTime(std::string(d.date) + " " + d.before + ":00");
    StartProgram();
    // Event 46 (the calendar task's begin) and 47 (its end) with kind 1.
    const std::string begin = std::to_string(46 * 16 + 1), end = std::to_string(47 * 16 + 1);
    ASSERT_TRUE(Notified(begin, std::string(d.date) + " " + d.start + ":00"));
    EXPECT_TRUE(Notified(end, std::string(d.date) + " " + d.end + ":00"));
    SetRate("20");
    EXPECT_TRUE(Logged("radio.state", "Phone off"));
}

INSTANTIATE_TEST_SUITE_P(Days, CalendarZoneStory,
                         ::testing::Values(Day{"winter", "2026-12-16", "19:59", "20:00", "22:00"},
                                           Day{"summer", "2027-06-16", "20:59", "21:00", "23:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
