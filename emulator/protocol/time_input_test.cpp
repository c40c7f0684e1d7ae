/*
 * Tests the three parsers from tables, each case feeding one text and checking either the value or
 * the exact error message. The device-time tests pin the process's zone to Europe/Berlin in a
 * fixture, so local conversion and the daylight-saving gap behave the same on every machine, and
 * the fixture puts the previous TZ back afterwards. Accepted times are checked by formatting them
 * back with FormatLocalTime, which shows the zero padding added to one-digit fields and the
 * shifted spring hour.
 */
#include "time_input.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>

#include "local_time.h"

namespace hw {
namespace {

class TimeInputTest : public ::testing::Test {
protected:
    // Setting TZ is not enough on its own: tzset makes the C library reread it before mktime runs
    // in the test.
    void SetUp() override {
        const char* zone = ::getenv("TZ");
        // Records whether TZ existed at all, so TearDown can remove it again instead of setting a
        // value it never had.
        savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        ::setenv("TZ", ":Europe/Berlin", 1);
        ::tzset();
    }
    void TearDown() override {
        if (savedZone_)
            ::setenv("TZ", savedZone_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Empty means TZ was not set before the test.
    std::optional<std::string> savedZone_;
};

// Covers one-digit fields, the T separator, surrounding blanks, leap days including a century
// year, both ends of the accepted range in Berlin time, and a time inside the spring gap.
TEST_F(TimeInputTest, TimesThatExistAreTaken) {
    struct Case {
        const char* text;
        const char* shown;  // as the device shows it afterwards
    } cases[] = {
        {"2026-12-16 08:30", "2026-12-16 08:30:00.000"},
        {"2026-12-16 08:30:59", "2026-12-16 08:30:59.000"},
        {"2026-12-16T23:59:59", "2026-12-16 23:59:59.000"},
        {"2026-1-5 7:05", "2026-01-05 07:05:00.000"},
        {"  2026-12-16 08:30 ", "2026-12-16 08:30:00.000"},
        {"2028-02-29 12:00", "2028-02-29 12:00:00.000"},  // a leap year
        {"2000-02-29 12:00", "2000-02-29 12:00:00.000"},
        {"1970-01-01 01:00", "1970-01-01 01:00:00.000"},  // the epoch, in Berlin
        {"2200-12-31 23:59:59", "2200-12-31 23:59:59.000"},
        {"2026-03-29 02:30", "2026-03-29 03:30:00.000"},  // the hour skipped in spring
    };
    for (const Case& c : cases) {
        std::string error;
        auto ms = ParseDeviceTime(c.text, error);
        // ASSERT stops at the first refused case, since *ms below would otherwise read an empty
        // optional.
        ASSERT_TRUE(ms) << c.text << ": " << error;
        EXPECT_EQ(FormatLocalTime(*ms), c.shown) << c.text;
    }
}

// Wrongly shaped texts get the shape message, and well-shaped texts with an impossible field or
// year get the range message. Berlin is ahead of UTC, so the first local hour of 1970 gives
// negative milliseconds and is refused by the check after mktime rather than by the year check.
TEST_F(TimeInputTest, TimesThatDoNotExistAreRefusedNotRolledOver) {
    const std::string shape = "expected 'YYYY-MM-DD HH:MM[:SS]', got '";
    const std::string range = "' is not a valid time (years 1970 to 2200)";
    struct Case {
        const char* text;
        std::string error;
    } cases[] = {
        {"tomorrow", shape + "tomorrow'"},
        {"", shape + "'"},
        {"2026-12-16", shape + "2026-12-16'"},
        {"2026-12-16 08", shape + "2026-12-16 08'"},
        {"2026-12-16 08:30:", shape + "2026-12-16 08:30:'"},
        {"2026-12-16 08:30:00.5", shape + "2026-12-16 08:30:00.5'"},
        {"2026-12-16 08:30 tomorrow", shape + "2026-12-16 08:30 tomorrow'"},
        {"2026-12-16_08:30", shape + "2026-12-16_08:30'"},
        {"26-12-16 08:30", shape + "26-12-16 08:30'"},
        {"+2026-12-16 08:30", shape + "+2026-12-16 08:30'"},
        {"2026-123-16 08:30", shape + "2026-123-16 08:30'"},
        {"2026-02-30 10:00", "'2026-02-30 10:00" + range},
        {"2027-02-29 10:00", "'2027-02-29 10:00" + range},
        {"1900-02-29 10:00", "'1900-02-29 10:00" + range},
        {"2026-04-31 10:00", "'2026-04-31 10:00" + range},
        {"2026-13-01 10:00", "'2026-13-01 10:00" + range},
        {"2026-00-01 10:00", "'2026-00-01 10:00" + range},
        {"2026-12-00 10:00", "'2026-12-00 10:00" + range},
        {"2026-12-16 25:00", "'2026-12-16 25:00" + range},
        {"2026-12-16 24:00", "'2026-12-16 24:00" + range},
        {"2026-12-16 10:60", "'2026-12-16 10:60" + range},
        {"2026-12-16 10:00:60", "'2026-12-16 10:00:60" + range},
        {"9999-01-01 00:00", "'9999-01-01 00:00" + range},
        {"2201-01-01 00:00", "'2201-01-01 00:00" + range},
        {"1969-12-31 23:59", "'1969-12-31 23:59" + range},
        {"1970-01-01 00:30", "'1970-01-01 00:30" + range},  // before the epoch, in Berlin
    };
    // A fresh error per case means a message left by an earlier case cannot make a later one pass.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseDeviceTime(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Covers forms strtod takes and the filter keeps (".5", "+2", "1e3"), forms the filter refuses
// ("0x10", "nan", "inf", "Infinity"), an exponent that overflows, and blanks trimmed only at the
// ends.
TEST(ClockRateInputTest, OnlyARateAbove0AndAtMost100000IsTaken) {
    struct Case {
        const char* text;
        std::optional<double> rate;
    } cases[] = {
        {"1", 1.0},         {"600", 600.0}, {"0.5", 0.5}, {" 60 ", 60.0}, {"1e3", 1000.0},
        {"100000", 100000}, {"abc", {}},    {"", {}},     {"0", {}},      {"-5", {}},
        {"100001", {}},     {"60x", {}},    {"nan", {}},  {"inf", {}},    {"1e400", {}},
        {"6 0", {}},        {".5", 0.5},    {"+2", 2.0},  {"0x10", {}},   {"Infinity", {}},
        {"1e", {}},         {".", {}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto rate = ParseClockRate(c.text, error);
        // Comparing optionals checks presence as well as value, so a refused text must give
        // nullopt.
        EXPECT_EQ(rate, c.rate) << "'" << c.text << "'";
        if (!c.rate) {
            EXPECT_EQ(error, "expected a number above 0 and at most 100000, got '" +
                                 std::string(c.text) + "'");
        }
    }
}

// Unlike the rate, a span is not trimmed, so " 7d" is refused; "9999999999d" has ten digits and
// fails the length limit before stoll runs.
TEST(TimeSpanInputTest, AWholeNumberOfMinutesHoursOrDaysIsTaken) {
    constexpr std::int64_t kMinute = 60000, kHour = 60 * kMinute, kDay = 24 * kHour;
    struct Case {
        const char* text;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"7d", 7 * kDay},
        {"12h", 12 * kHour},
        {"90m", 90 * kMinute},
        {"1000d", 1000 * kDay},
        {"1001d", {}},
        {"0d", {}},
        {"d", {}},
        {"7", {}},
        {"7s", {}},
        {"-1d", {}},
        {"1.5h", {}},
        {"", {}},
        {" 7d", {}},
        {"7D", {}},
        {"9999999999d", {}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto ms = ParseTimeSpan(c.text, error);
        EXPECT_EQ(ms, c.ms) << "'" << c.text << "'";
        if (!c.ms) {
            EXPECT_EQ(error, "expected a span such as 90m, 12h or 7d (at most 1000d), got '" +
                                 std::string(c.text) + "'");
        }
    }
}

}  // namespace
}  // namespace hw
